// How the program's own windows look where a definition alone cannot say: the frame's status bar
// (in the frame's face) and Demos menu, icon buttons, the preview's spin boxes, the About box's frame.
#include "samples.h"

#include "runtime/robot/robot.h"
#include "runtime/ui/widgets.h"
#include "runtime/ui/window.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <vector>

using namespace zrt;
using windowstest::Samples;

namespace {

// One of the program's windows with sample values. Runs `job` inside the procedure right after
// opening and `onAccept` on every accepted control, then records the control.
struct Showing {
    // The constructor takes what must be known before the window opens. The event hook is set on
    // the object afterwards, and may be changed while the window is open.
    Showing(std::string m, std::string l, std::function<void()> j = {}) : module(std::move(m)), label(std::move(l)), job(std::move(j)) {}
    std::string module, label;
    std::function<void()> job;
    // Looked up again at each accepted event, so a test can put in a new action between two key
    // presses.
    std::function<void()> onAccept;
    // A control is added after onAccept has returned. A test that waits for this list to grow can
    // therefore rely on the action's changes having been made.
    std::vector<int> accepted;
    void operator()()
    {
        const StructureDef& s = FindDefinition(module, label);
        Samples samples;
        Frame frame;
        frame.run([&] {
            OpenWindow(module, label, samples.bind(s));
            ActivateWindow();
            if (job) job();
            while (EventLoopHead()) {
                if (CurrentEvent() == EventAccepted) {
                    if (onAccept) onAccept();
                    accepted.push_back(CurrentField());
                }
                EventLoopTail(0);
            }
        });
    }
};

// The status texts are set by section number from 1, while statusSections() is indexed from 0, so
// the date put into section 3 is read back at index 2.
TEST(FrameLooks, StatusSectionsKeepTheirWidthsWhateverTheyShow)
{
    robot::Robot robot;
    Showing main{"zelmo003", "MAIN$APPFRAME", [] {
        SetProperty(0, PropStatusText, "A menu message far longer than the first section can ever show", 1);
        SetProperty(0, PropStatusText, "Wednesday, December 23, 2026", 3);
        SetProperty(0, PropStatusText, "10:45PM", 4);
    }};
    // Passed by reference, as a plain argument would be copied into the stored function and the
    // test could not see what the running object records.
    int ctx = robot.start(std::ref(main));
    auto frame = robot.frame();
    robot.settle();
    Window* win = frame.window();
    ASSERT_EQ(win->statusSections().size(), 4u);
    // Dialog units are worked out from the font, so with another face the widths below would come
    // out as other pixel counts.
    EXPECT_EQ(QFontInfo(win->font()).family(), "Liberation Sans") << "dialog units of the wrong face";

    // Widths in dialog units. The first section has no fixed width, shown by -1, so the loop
    // starts at index 1. It checks units to pixels and then pixels back to units, since rounding
    // could spoil either one.
    const int widths[] = {-1, 80, 120, 45};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(win->statusSections()[i]->width(), win->px(widths[i])) << "section " << i + 1;
        EXPECT_EQ(win->dux(win->statusSections()[i]->width()), widths[i]) << "section " << i + 1;
    }
    // Compares neighbours 0 and 1, 1 and 2, 2 and 3. QRect::right() is the last column inside the
    // rectangle, so a section at x 0 with width 100 ends at 99 and the next may start at 100.
    for (int i = 0; i + 1 < 4; ++i) {
        QRect left = win->statusSections()[i]->geometry(), right = win->statusSections()[i + 1]->geometry();
        EXPECT_LT(left.right(), right.left()) << "section " << i + 1 << " runs into section " << i + 2;
    }
    QWidget* bar = win->statusSections()[0]->parentWidget();
    EXPECT_LE(win->statusSections()[3]->geometry().right(), bar->width()) << "the time is pushed off the bar";

    // The longest date and the time fit whole; a message too long for its section is cut short.
    EXPECT_EQ(win->statusSections()[2]->shownText(), "Wednesday, December 23, 2026");
    EXPECT_EQ(win->statusSections()[3]->shownText(), "10:45PM");
    // shownText() is what fits on the bar, here ending in the ellipsis character U+2026. status(1)
    // below must still give the whole message, so shortening affects the display and not the
    // stored text.
    QString message = win->statusSections()[0]->shownText();
    EXPECT_TRUE(message.startsWith("A menu") && message.endsWith(QChar(0x2026))) << message.toStdString();
    EXPECT_EQ(frame.status(1), "A menu message far longer than the first section can ever show");

    frame.close();
    robot.waitEnded(ctx);
}

TEST(FrameLooks, TheNamedSeparatorIsAPlainLineThatKeepsItsNumber)
{
    robot::Robot robot;
    Showing main{"zelmo003", "MAIN$APPFRAME"};
    int ctx = robot.start(std::ref(main));
    auto frame = robot.frame();
    Window* win = frame.window();
    // The actions are keyed by the menu numbers of the definition. The Demos menu is -5, its first
    // item -6 and this separator -7, which puts it at index 1 of the menu. at() throws if the
    // number is not there.
    QAction* item21 = win->menuActions().at(-7);
    EXPECT_TRUE(item21->isSeparator());
    EXPECT_TRUE(item21->text().isEmpty()) << "a separator with text shows as a section heading";
    QMenu* demos = win->menuActions().at(-5)->menu();
    ASSERT_NE(demos, nullptr);
    EXPECT_EQ(demos->actions().indexOf(item21), 1) << "right after Demo Guide";
    frame.close();
    robot.waitEnded(ctx);
}

// A button with an icon shows the icon alone; its text is still its name, tip and hot letter.
TEST(IconButtons, ShowOnlyTheirIconAndKeepTheirText)
{
    // A null icon means the test sets none, so the button must already have one when the window
    // opens.
    struct Case {
        const char *module, *label, *button, *icon, *text, *tip;
        int hotKey;  // 0: none
    };
    const Case cases[] = {
        {"zelmo001", "PEOEDIT$FORMWINDOW", "?NOTESBUTTON", "BOOK01A.ICO", "Notes", "Add miscellaneous notes", KeyAlt | 'N'},
        {"zelmo018", "TIMEDMESSAGE$WINDOW", "?BUTTON1", nullptr, "Button 1", "Button 1", 0},
        {"zelmo_sf", "REPORTPREVIEW$PREVIEWWINDOW", "?FIRSTPAGE", nullptr, "", "First page", 0},
        {"zelmo_sf", "REPORTPREVIEW$PREVIEWWINDOW", "?CLOSE", nullptr, "", "Close the preview without printing", 0},
    };
    robot::Robot robot;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.button);
        const StructureDef& def = FindDefinition(c.module, c.label);
        int number = def.numberOf(c.button);
        Showing proc{c.module, c.label};
        // The lambda holds number and c by reference. That works because the procedure is waited
        // for at the end of the same pass of the loop.
        if (c.icon) proc.job = [&] { SetProperty(number, PropIcon, c.icon); };
        int ctx = robot.start(std::ref(proc));
        auto w = robot.window(c.label);
        robot.settle();
        auto* button = qobject_cast<QPushButton*>(w.control(number)->widget());
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty()) << "shows its text " << button->text().toStdString();
        EXPECT_FALSE(button->icon().isNull());
        // The icon must leave 6 pixels in each direction for the button's border: a button 30
        // pixels wide takes an icon of at most 24.
        EXPECT_LE(button->iconSize().width(), button->width() - 6) << "the icon does not fit";
        EXPECT_LE(button->iconSize().height(), button->height() - 6) << "the icon does not fit";
        EXPECT_EQ(button->accessibleName().toStdString(), c.text);
        EXPECT_EQ(button->toolTip().toStdString(), c.tip);
        EXPECT_EQ(w.text(number), c.text);
        // Pressing the key must lead to exactly one accepted event, for this button, although the
        // letter is no longer to be seen on it.
        if (c.hotKey) {
            w.key(c.hotKey);
            robot.waitFor([&] { return !proc.accepted.empty(); }, "the hot letter to press the button");
            EXPECT_EQ(proc.accepted, std::vector<int>{number});
        }
        w.close();
        robot.waitEnded(ctx);
    }
}

TEST(IconButtons, WithoutItsIconAButtonShowsItsTextAgain)
{
    robot::Robot robot;
    const StructureDef& def = FindDefinition("zelmo001", "PEOEDIT$FORMWINDOW");
    int notes = def.numberOf("?NOTESBUTTON");
    Showing proc{"zelmo001", "PEOEDIT$FORMWINDOW"};
    int ctx = robot.start(std::ref(proc));
    auto w = robot.window("PEOEDIT$FORMWINDOW");
    auto* button = qobject_cast<QPushButton*>(w.control(notes)->widget());
    // The ampersand marks the hot letter in Qt's button text; w.text() gives the text without it.
    EXPECT_EQ(button->text(), "&Notes") << "before the procedure sets its icon";

    // The text is changed while the icon is up. The button must go on showing the icon alone, yet
    // report the new text.
    proc.onAccept = [&] {
        SetProperty(notes, PropIcon, "BOOK01B.ICO");
        SetProperty(notes, PropText, "&Remarks");
    };
    w.key(KeyAlt | 'N');
    robot.waitFor([&] { return proc.accepted.size() == 1; }, "the hot letter to press Notes");
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(w.text(notes), "Remarks");

    // Without the icon the button must show the latest text, "&Remarks", and not the one it had
    // when the icon was set. The tip comes from the definition and stays as it was through both
    // changes.
    proc.onAccept = [&] { SetProperty(notes, PropIcon, ""); };
    w.key(KeyAlt | 'R');  // the hot letter of the text it has now
    robot.waitFor([&] { return proc.accepted.size() == 2; }, "the new hot letter to press the button");
    EXPECT_EQ(button->text(), "&Remarks");
    EXPECT_TRUE(button->icon().isNull());
    EXPECT_EQ(button->toolTip(), "Add miscellaneous notes");
    w.close();
    robot.waitEnded(ctx);
}

// The preview's spin boxes are 22 units wide: the widest value they take fits beside the arrows.
TEST(SpinBoxes, TheirWidestNumberFitsBesideTheArrows)
{
    robot::Robot robot;
    Showing preview{"zelmo_sf", "REPORTPREVIEW$PREVIEWWINDOW"};
    int ctx = robot.start(std::ref(preview));
    auto w = robot.window("REPORTPREVIEW$PREVIEWWINDOW");
    for (const char* name : {"?ZOOMPCTVAL", "?VISIBLEPAGENUMBER"}) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(w.control(name)->widget());
        ASSERT_NE(spin, nullptr) << name;
        // The number is drawn by the line edit inside the spin box, whose width already leaves out
        // the arrows.
        QLineEdit* field = spin->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr) << name;
        // A line edit keeps two pixels clear on either side, and its text margins besides.
        int room = field->width() - 4 - field->textMargins().left() - field->textMargins().right();
        EXPECT_LE(field->fontMetrics().horizontalAdvance("250"), room) << name << " clips its number";
    }
    w.close();
    robot.waitEnded(ctx);
}

TEST(AboutBox, ItsGroupFrameShows)
{
    robot::Robot robot;
    Showing about{"zelmo007", "HELPABOUT$LABEL"};
    int ctx = robot.start(std::ref(about));
    auto w = robot.window("HELPABOUT$LABEL");
    robot.settle();
    Window* win = w.window();
    // Draws the canvas into an image, so the test looks at real pixels and not at the properties
    // of a widget.
    QImage shot = win->canvasWidget()->grab().toImage();
    QColor background = win->canvasWidget()->palette().color(QPalette::Window);
    // Down the frame's left edge (x 4) and along its bottom (y 68), the line is drawn.
    auto darker = [&](int x, int y) { return QColor(shot.pixel(x, y)).lightness() < background.lightness() - 40; };
    // The bottom line is looked for in two rows, py(68) - 2 and py(68) - 1, so a shift of one
    // pixel by rounding does not matter.
    int left = win->px(4), bottom = win->py(68) - 2;
    int edge = 0, foot = 0;
    // Runs from 10 to 60 down and from 20 to 140 across, which keeps both scans away from the
    // frame's corners.
    for (int y = win->py(10); y < win->py(60); ++y) edge += darker(left, y) ? 1 : 0;
    for (int x = win->px(20); x < win->px(140); ++x) foot += darker(x, bottom) || darker(x, bottom + 1) ? 1 : 0;
    // More than nine tenths of the scanned pixels must be dark: of 100, at least 91. A few odd
    // pixels are forgiven, a missing line is not.
    EXPECT_GT(edge, (win->py(60) - win->py(10)) * 9 / 10) << "no left edge";
    EXPECT_GT(foot, (win->px(140) - win->px(20)) * 9 / 10) << "no bottom edge";
    w.close();
    robot.waitEnded(ctx);
}

}  // namespace
