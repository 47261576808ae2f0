// Main and its frame, driven as a user drives them: the data version, the clock, the menus,
// started and called procedures, and the frame's geometry on the way out.
#include "runtime/core/dates.h"
#include "runtime/core/ini.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/help_window.h"
#include "runtime/ui/print_setup.h"
#include "runtime/ui/window.h"
#include "program/controls.h"
#include "program/globals.h"
#include "shell/procedures.h"
#include "tests/shell/support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPainter>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace zrt;

constexpr int EXIT = ctl::MAIN_APPFRAME::EXIT, PEOVIEW = ctl::MAIN_APPFRAME::PEOVIEW,
              HELPABOUT = ctl::MAIN_APPFRAME::HELPABOUT;

// Unlike a fixture that starts Main in SetUp, this one leaves the start to each test, so that
// dates, settings or window definitions can be put in place first.
class MainFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGlobalData();
        InstallStandardActions();
    }
    void TearDown() override
    {
        // The overrides and the definition folder outlast a single run of Main. They are reset
        // here rather than at the end of a test because TearDown also runs after a failed ASSERT.
        OverrideToday(std::nullopt);
        OverrideClock(std::nullopt);
        SetDefinitionFolder("");
    }

    // Replaces frame_ on each call, so a test may run Main several times in a loop. The returned
    // number must go to exitMain, or to waitEnded, before the next start.
    int startMain()
    {
        int ctx = robot_.start(Main);
        frame_ = robot_.frame();
        return ctx;
    }
    void exitMain(int ctx)
    {
        frame_.menu(EXIT);
        robot_.waitEnded(ctx);
    }
    std::string iniText() const
    {
        QFile f(QString::fromStdString(config_.iniPath()));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // Members are destroyed in reverse order, so the robot goes before the settings folder it
    // works with.
    shelltest::ConfigFolder config_;
    robot::Robot robot_;
    robot::WindowRef frame_;
};

// The stored text and the shown text differ in form: a stored 2.5 is shown as 2.50, and the
// default is written as 1 but shown as 1.00.
TEST_F(MainFrame, DataVersionIsWrittenOnlyWhenMissingOr99)
{
    // A null stored value means that no settings file is made before Main starts.
    struct Case { const char* stored; const char* version; bool written; };
    const Case cases[] = {
        {nullptr, "1.00", true},
        {"99", "1.00", true},
        {"2.5", "2.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no ZELMORAN.INI");
        // A new folder for each case, so the version written by one case is not found by the next.
        shelltest::ConfigFolder fresh;
        if (c.stored)
            PutIniValue("ZELMORAN.INI", "Defaults", "Version", c.stored);
        const std::string before = [&] { QFile f(QString::fromStdString(fresh.iniPath())); return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : ""; }();
        // The time is kept as well as the content, because a rewrite with the same bytes would
        // pass a comparison of content alone.
        const QDateTime stamp = QFileInfo(QString::fromStdString(fresh.iniPath())).lastModified();

        int ctx = startMain();
        EXPECT_EQ(GLO.APPVERSION.text(), c.version);
        if (c.written) {
            EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Defaults", "Version"), "1");
        } else {
            // The file is compared while Main is still running. Closing the frame saves its
            // geometry to the same file, so after exitMain it would differ for another reason.
            QFileInfo now(QString::fromStdString(fresh.iniPath()));
            QFile f(now.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().toStdString(), before);
            EXPECT_EQ(now.lastModified(), stamp) << "the file was rewritten";
        }
        exitMain(ctx);
    }
}

// The test sends no event after moving the clock, so the new text can only come from the frame's
// own timer.
TEST_F(MainFrame, ClockShowsDayNameDateAndTimeAndFollowsTheTimer)
{
    const int sunday = MakeDate(12, 20, 2026), wednesday = MakeDate(12, 23, 2026);
    // Weekdays count from 0 for Sunday; the check ties the two dates to the day names expected
    // below.
    ASSERT_EQ(WeekdayOf(sunday), 0);
    ASSERT_EQ(WeekdayOf(wednesday), 3);
    // Clock values are hundredths of a second: 360000 to the hour and 6000 to the minute. Noon is
    // 4320000, and three minutes later is 4338000, shown as 12:03PM.
    const int noon = 12 * 360000, later = noon + 3 * 6000;
    // Set before Main starts, so the first text in the status bar is already the fixed date and
    // time.
    OverrideToday(sunday);
    OverrideClock(noon);
    int ctx = startMain();

    EXPECT_EQ(frame_.status(3), "Sunday, December 20, 2026");
    EXPECT_EQ(frame_.status(4), "12:00PM");
    EXPECT_EQ(frame_.window()->timerHundredths(), 100);

    OverrideToday(wednesday);
    OverrideClock(later);
    robot_.waitFor([&] { return frame_.status(3) == "Wednesday, December 23, 2026"; }, "the clock to show Wednesday");
    // Read without another wait, so the time must already be in place when the date has changed.
    EXPECT_EQ(frame_.status(4), "12:03PM");
    EXPECT_EQ(frame_.status(2), "") << "section 2 is never written";
    exitMain(ctx);
}

// The limits 1 and 100 are kept as they are; 0, 101 and 150 lie outside and become 100 hundredths,
// which is one second.
TEST_F(MainFrame, TimerIntervalOutsideOneToHundredBecomesOneSecond)
{
    QFile source(":/windows/definitions/zelmo003.json");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray json = source.readAll();
    // The cases work by replacing this exact text. If it were absent, replace would change nothing
    // and each case would run on the unaltered definition.
    ASSERT_TRUE(json.contains("\"timer\": 0")) << "the frame's definition sets no timer";
    for (auto [defined, expected] : {std::pair{0, 100}, {1, 1}, {50, 50}, {100, 100}, {101, 100}, {150, 100}}) {
        SCOPED_TRACE(defined);
        QTemporaryDir folder;
        QFile copy(folder.filePath("zelmo003.json"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        // QByteArray::replace changes the array it is called on, so it works on a copy and json
        // stays whole for the next case.
        copy.write(QByteArray(json).replace("\"timer\": 0", "\"timer\": " + QByteArray::number(defined)));
        // Closing flushes the text to disk before Main reads the definition.
        copy.close();
        SetDefinitionFolder(folder.path().toStdString());
        int ctx = startMain();
        EXPECT_EQ(frame_.window()->timerHundredths(), expected);
        exitMain(ctx);
        // Reset before the temporary folder is deleted at the end of the pass, so the setting does
        // not point at a folder that is gone.
        SetDefinitionFolder("");
    }
}

// Each menu item opens its procedure's window; the text viewer's items hand it title and file first.
TEST_F(MainFrame, MenuItemsRunTheirProcedures)
{
    // Rows with an empty title and file are procedures that must leave both viewer globals
    // untouched.
    struct Case { int item; const char* label; const char* viewTitle; const char* viewFile; };
    const Case cases[] = {
        {-2, "PEOVIEW$BROWSEWINDOW", "", ""},
        {-6, "VIEWTEXTFILE$VIEWWINDOW", "Guide to demonstrations in the sample application", "DEMOGIDE.TXT"},
        {-8, "VIEWTEXTFILE$VIEWWINDOW", "Application Statistics from RUNTALLY template", "RUNTALLY.TXT"},
        {-9, "VIEWTEXTFILE$VIEWWINDOW", "Programmer comments in source code", "ZELMO002.ZMS"},
        {-10, "VIEWTEXTFILE$VIEWWINDOW", "Global Data and Files from VAULTMAP template", "VAULTMAP.TXT"},
        {-11, "DEMODATE$WINDOW", "", ""},
        {-12, "GRAPHICSVIEW$LABEL", "", ""},
        {-13, "DEMOMSGBOX$WINDOW", "", ""},
        {-14, "DEMOTIMEMSG$WINDOW", "", ""},
        {-16, "REPORTPREVIEW$PREVIEWWINDOW", "", ""},  // one person on file: the report ends in its preview
        {-24, "HELPABOUT$LABEL", "", ""},
    };
    shelltest::DataFolder data;
    data.addPerson("LEE", "ANN");
    int ctx = startMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without clearing, item -11 would still find the VAULTMAP.TXT left by item -10 and fail.
        GLO.VIEWTITLE.clear();
        GLO.VIEWFILE.clear();
        frame_.menu(c.item);
        // The viewer finds no sample file in this empty folder and says so (File Load Error).
        if (std::string(c.viewFile) != "")
            robot_.messageBox().answer(ButtonOK);
        auto win = robot_.window(c.label);
        EXPECT_EQ(GLO.VIEWTITLE.str(), c.viewTitle);
        EXPECT_EQ(GLO.VIEWFILE.str(), c.viewFile);
        win.close();
        // The next choice needs the frame's menu, which is disabled while a called procedure runs,
        // so each window must be gone first.
        robot_.waitFor([&] { return !robot_.hasWindow(c.label) && !robot_.messageBoxOpen(); }, "its window to close");
    }
    exitMain(ctx);
}

// What the user reads in the menus: each item's text and the message it puts in section 1.
TEST_F(MainFrame, EveryMenuItemShowsItsTextAndMessage)
{
    // A null text marks a separator, which is checked by its kind instead of its wording.
    struct Item { int number; const char* text; const char* message; };
    const Item items[] = {
        {-1, "&File", ""},
        {-2, "&People", "Browse People"},
        {-3, "P&rint Setup...", "Setup Printer"},
        {-4, "E&xit", "Exit this application"},
        {-5, "&Demos", "Additional Zelmoran Demonstrations"},
        {-6, "&Demo Guide", "Guide to Built-in Demonstrations"},
        {-7, nullptr, ""},  // a separator: the user reads no text there
        {-8, "&RunTally Example", "View sample RunTally output"},
        {-9, "&Comments Example", "Programmer Comments Example"},
        {-10, "Vau&ltMap Example", "View sample VaultMap Output"},
        {-11, "Date &Selection", "Date Selection Demo"},
        {-12, "&Graphics Viewer", "View Graphics Files"},
        {-13, "&Message Box", "Message Box demonstrations"},
        {-14, "&Timed Message", "Timed Message Box demonstration"},
        {-15, "&Reports", "Print Reports"},
        {-16, "&Rolodex Report", "Print Rolodex Report"},
        {-17, "&Edit", ""},
        {-18, "Cu&t", "Remove item to Windows Clipboard"},
        {-19, "&Copy", "Copy item to Windows Clipboard"},
        {-20, "&Paste", "Paste contents of Windows Clipboard"},
        {-21, "T&ile", "Make all open windows visible"},
        {-22, "&Cascade", "Stack all open windows"},
        {-23, "&Arrange Icons", "Align all window icons"},
        {-24, "&About", "About Zelmoran"},
        {-25, "&Contents", "View the contents of the help file"},
        {-26, "&Search for Help On...", "Search for help on a subject"},
        {-27, "&How to Use Help", "How to use Windows Help"},
    };
    int ctx = startMain();
    const auto& actions = frame_.window()->menuActions();
    for (const Item& item : items) {
        SCOPED_TRACE(item.number);
        // An ASSERT, because at() on the next line would throw for a missing number.
        ASSERT_EQ(actions.count(item.number), 1u);
        QAction* a = actions.at(item.number);
        if (item.text)
            EXPECT_EQ(a->text().toStdString(), item.text);
        else
            EXPECT_TRUE(a->isSeparator());
        // A marker text, so that items without a message are seen to clear the section. If
        // hovering did nothing, "(before)" would remain and the check for an empty text would
        // fail.
        frame_.window()->setStatusText(1, "(before)");
        // Sends the highlight signal only: no menu drops down and the item is not chosen.
        a->hover();
        EXPECT_EQ(frame_.status(1), item.message);
    }
    // The Window and Help menus carry no name, so no number, but a message of their own.
    const QList<QAction*> bar = frame_.window()->frameWindow()->menuBar()->actions();
    // Guards the fixed positions used below, where 4 is the Window menu and 5 is Help.
    ASSERT_EQ(bar.size(), 6);
    for (auto [index, message] : {std::pair{4, "Create and Arrange windows"}, {5, "Windows Help"}}) {
        bar.at(index)->hover();
        EXPECT_EQ(frame_.status(1), message) << bar.at(index)->text().toStdString();
    }
    exitMain(ctx);
}

// The standard items of the File and Help menus open what they name, and no procedure runs.
TEST_F(MainFrame, StandardItemsOpenPrinterSetupAndTheUserGuide)
{
    auto printDialog = [] { return PrinterSetupDialog(); };
    int ctx = startMain();
    frame_.menu(-3);
    robot_.waitFor([&] { return printDialog() != nullptr; }, "the printer dialog");
    EXPECT_FALSE(robot_.messageBoxOpen());
    printDialog()->reject();
    robot_.waitFor([&] { return printDialog() == nullptr; }, "the printer dialog to close");

    struct Case { int item; const char* page; HelpTopic tab; };
    // The order makes each wait meaningful, since every row differs from the state before it:
    // first another page, then index.html, then the same page with the Search tab. With the last
    // two alike in page, only the tab tells them apart.
    const Case cases[] = {
        {-27, "usinghelp.html", HelpTopic::Contents},
        {-25, "index.html", HelpTopic::Contents},
        {-26, "index.html", HelpTopic::Search},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        frame_.menu(c.item);
        robot_.waitFor([&] { return ShownHelpPage() == c.page && ShownHelpTab() == c.tab; }, std::string("help on ") + c.page);
        EXPECT_FALSE(robot_.messageBoxOpen());
    }
    // Main's exit is not relied on to close help, so the next test finds none open.
    CloseHelp();
    exitMain(ctx);
}

// A document window in the frame that closes when asked to.
void Document()
{
    StructureDef d;
    d.module = "shelltest";
    d.label = "SHELLTEST$DOCUMENT";
    d.kind = StructureKind::Window;
    d.title = "Document";
    d.font.face = "Arial";
    d.font.size = 8;
    // Fixed, so that two of these windows open on top of each other, which the tiling test depends
    // on.
    d.at = {10, 10, 120, 60};
    d.resizable = true;
    d.mdi = true;
    // Comes after the definition is filled in and before the window is opened from it.
    NumberStructure(d);
    OpenWindow(d);
    ActivateWindow();
    // Handles no event of its own; the procedure ends when EventLoopHead returns false.
    while (EventLoopHead())
        EventLoopTail(0);
}

// The comparisons are strict, so windows that only share an edge do not overlap. With x 0 and
// width 100 beside x 100, the test 100 < 100 is false, and tiled windows count as apart.
bool Overlap(const Position& a, const Position& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The Window menu on the real frame: tile, cascade and arrange icons move the document windows.
TEST_F(MainFrame, WindowMenuArrangesTheDocumentWindows)
{
    int ctx = startMain();
    robot_.start(Document);
    robot_.start(Document);
    // Both must be open before they are fetched by number on the next line.
    robot_.waitFor([&] { return robot_.windowCount("SHELLTEST$DOCUMENT") == 2; }, "two document windows");
    auto first = robot_.window("SHELLTEST$DOCUMENT", 1), second = robot_.window("SHELLTEST$DOCUMENT", 2);
    // If they were apart from the start, the wait after Tile would succeed without any tiling.
    ASSERT_TRUE(Overlap(first.position(), second.position())) << "both open at the same place";

    frame_.menu(-21);  // Tile
    robot_.waitFor([&] { return !Overlap(first.position(), second.position()); }, "the tiled windows to lie side by side");

    frame_.menu(-22);  // Cascade
    robot_.waitFor([&] {
        Position a = first.position(), b = second.position();
        // The last term asks that both offsets go the same way, whichever window is in front.
        // Positions (0,0) and (20,20) pass as true == true, while (20,0) and (0,20) fail as false
        // == true.
        return Overlap(a, b) && a.x != b.x && a.y != b.y && (a.x < b.x) == (a.y < b.y);
    }, "the cascaded windows to step down and to the right");

    first.minimize();
    second.minimize();
    // Lets the minimising finish, so that it does not undo the move that follows.
    robot_.settle();
    FindWindow(first.handle())->topWidget()->move(0, 0);  // an icon dragged away from the row
    frame_.menu(-23);  // Arrange Icons
    robot_.waitFor([&] {
        Position a = first.position(), b = second.position();
        // The dragged icon was put at y 0, so equal and positive y values show that it was really
        // brought back into the row.
        return a.y == b.y && a.y > 0 && a.x != b.x;
    }, "the icons lined up along the bottom");
    exitMain(ctx);
}

// Cascade gives the people browse its size hint, and the browse at once takes back its minimum
// size: the whole of it must be painted again, not only the part the cascade had left.
TEST_F(MainFrame, CascadeRepaintsAWindowThatTakesBackItsMinimumSize)
{
    namespace pv = ctl::PEOVIEW_BROWSEWINDOW;
    shelltest::DataFolder data;
    data.addPerson("LEE", "ANN");
    int ctx = startMain();
    frame_.menu(PEOVIEW);
    auto browse = robot_.window(pv::Label);
    robot_.waitFor([&] { return browse.rows(pv::LIST).size() == 1; }, "the person on the page");
    // Kept from before the cascade, to show afterwards that the size came back while the position
    // changed.
    const Position opened = browse.position();

    frame_.menu(-22);  // Cascade
    // As the only document window, the browse is the first of the cascade and lands at 0,0.
    robot_.waitFor([&] { Position p = browse.position(); return p.x == 0 && p.y == 0; }, "the browse in the corner");
    // The picture below is taken once, without polling, so pending resizes and paints have to be
    // done by now.
    robot_.settle();
    Position now = browse.position();
    // If the browse had kept the cascade's size, the case under test would not have arisen and the
    // pixel check would prove nothing.
    ASSERT_EQ(std::pair(now.width, now.height), std::pair(opened.width, opened.height)) << "the minimum size kept";

    // The screen shows the frame's backing store: what was painted there must be what the
    // browse's client area draws now.
    QWidget* top = frame_.window()->topWidget();
    QWidget* client = browse.window()->clientWidget();
    // Takes what is on the screen, old pixels included.
    QImage shown = top->screen()->grabWindow(top->winId()).toImage();
    // Cuts the client area out of the frame's picture by mapping its corner into the frame. Both
    // pictures get the same format, so a difference in pixel values is a difference in colour.
    shown = shown.copy(QRect(client->mapTo(top, QPoint(0, 0)), client->size())).convertToFormat(QImage::Format_RGB32);
    // grab() makes the widget draw itself anew, which gives the picture the screen should match.
    QImage drawn = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Equal sizes keep the pixel loop within both images.
    ASSERT_EQ(shown.size(), drawn.size());
    // Each comparison adds 1 for a differing pixel and 0 for an equal one, so the sum is the
    // number of stale pixels.
    int stale = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            stale += shown.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(stale, 0) << "pixels of the browse's client area not painted again";
    browse.close();
    robot_.waitFor([&] { return !robot_.hasWindow(pv::Label); }, "the browse to close");
    exitMain(ctx);
}

// The Window menu ends in the open document windows, numbered in the order they opened, the
// active one checked; choosing one brings it forward, back from its icon when minimised.
TEST_F(MainFrame, WindowMenuListsTheOpenDocumentWindows)
{
    namespace pv = ctl::PEOVIEW_BROWSEWINDOW;
    shelltest::DataFolder data;
    int ctx = startMain();
    // A copy, not a reference, taken before any document window opens; it is compared with the
    // live map near the end.
    const auto numbered = frame_.window()->menuActions();
    frame_.menu(PEOVIEW);
    auto browse = robot_.window(pv::Label);
    robot_.start(Document);
    auto document = robot_.window("SHELLTEST$DOCUMENT");
    QMdiArea* mdi = frame_.window()->mdiArea();
    // The window is known by its sub-window in the document area, so a minimised window can be
    // active too.
    auto isActive = [&](const robot::WindowRef& w) {
        return static_cast<QWidget*>(mdi->activeSubWindow()) == w.window()->topWidget();
    };
    robot_.waitFor([&] { return isActive(document); }, "the document window active");

    // Opens the menu with Alt+W as a user does, and reads what follows the arranging items.
    auto listed = [&] {
        frame_.key(KeyAlt | 'W');
        robot_.waitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                       "the Window menu");
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        std::vector<std::string> entries;
        const QList<QAction*> actions = menu->actions();
        // value(0) gives null for an empty list where an index would fail. The text shows that the
        // popup is the Window menu and not another.
        EXPECT_EQ(actions.value(0) ? actions.value(0)->text().toStdString() : "", "T&ile");
        // Starts at 3 to skip Tile, Cascade and Arrange Icons at 0 to 2. A separator is noted as
        // "-" and a checked entry gets a suffix, so one comparison covers order, numbers and
        // marks.
        for (int i = 3; i < actions.size(); ++i) {
            QAction* a = actions[i];
            entries.push_back(a->isSeparator() ? "-" : a->text().toStdString() + (a->isChecked() ? " (checked)" : ""));
        }
        return entries;
    };
    // Needs the menu already open, as the key goes straight to the popup. For '2' the key code is
    // Qt::Key_0 + 2, which is Qt::Key_2, and the digit is passed as text too.
    auto choose = [&](char digit) {
        QWidget* menu = QApplication::activePopupWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (digit - '0'), Qt::NoModifier, QString(QChar(digit)));
        QCoreApplication::sendEvent(menu, &press);
        robot_.waitFor([&] { return QApplication::activePopupWidget() == nullptr; }, "the menu to close");
    };

    EXPECT_EQ(listed(), (std::vector<std::string>{"-", "&1 Browse People", "&2 Document (checked)"}));
    choose('1');
    robot_.waitFor([&] { return isActive(browse); }, "the browse active");
    EXPECT_EQ(frame_.status(1), "") << "the choice leaves no item's message behind";

    EXPECT_EQ(listed(), (std::vector<std::string>{"-", "&1 Browse People (checked)", "&2 Document"}));
    // Nothing is chosen this time, so the menu has to be closed by hand.
    QApplication::activePopupWidget()->close();

    document.minimize();
    robot_.settle();
    // Called only to open the menu; its entries are not compared here.
    listed();
    choose('2');
    robot_.waitFor([&] { return isActive(document) && !document.window()->topWidget()->isMinimized(); },
                   "the document window back from its icon");

    browse.close();
    robot_.waitFor([&] { return !robot_.hasWindow(pv::Label); }, "the browse to close");
    // The numbers close up when a window goes: the document was 2 and is now 1.
    EXPECT_EQ(listed(), (std::vector<std::string>{"-", "&1 Document (checked)"}));
    QApplication::activePopupWidget()->close();
    EXPECT_EQ(frame_.window()->menuActions(), numbered) << "the listed windows are no numbered menu items";
    document.close();
    robot_.waitFor([&] { return !robot_.hasWindow("SHELLTEST$DOCUMENT"); }, "the document window to close");
    exitMain(ctx);
}

// Alt and a letter reach the window holding the keyboard before the frame's menus: C&hange in the
// people browse, although &Help has the same letter; a letter no control of the window has still
// opens its menu.
TEST_F(MainFrame, HotLettersOfTheActiveWindowComeBeforeTheMenus)
{
    namespace pv = ctl::PEOVIEW_BROWSEWINDOW;
    shelltest::DataFolder data;
    data.addPerson("LEE", "ANN");
    int ctx = startMain();
    frame_.menu(PEOVIEW);
    auto browse = robot_.window(pv::Label);
    robot_.waitFor([&] { return browse.rows(pv::LIST).size() == 1; }, "the person on the page");
    // Puts the keyboard inside the browse, so the letter starts from a control there and not from
    // the frame.
    browse.focus(pv::LIST);
    browse.key(KeyAlt | 'H');
    auto form = robot_.window(ctl::PEOEDIT_FORMWINDOW::Label);
    // The form being open is not enough: the Help menu must not have dropped down as well.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Help menu opened instead";
    form.close();
    robot_.waitFor([&] { return !robot_.hasWindow(ctl::PEOEDIT_FORMWINDOW::Label); }, "the form to close");

    browse.focus(pv::LIST);
    browse.key(KeyAlt | 'F');
    robot_.waitFor([&] { return QApplication::activePopupWidget() != nullptr; }, "the File menu to open");
    // The open popup is dismissed before the browse beneath it is closed.
    QApplication::activePopupWidget()->close();
    browse.close();
    robot_.waitFor([&] { return !robot_.hasWindow(pv::Label); }, "the browse to close");
    exitMain(ctx);
}

// A document window larger than the frame's document area (the viewer, 344 units wide, in the
// frame's designed 310) can be reached: the area scrolls.
TEST_F(MainFrame, TheDocumentAreaScrollsToAWindowLargerThanIt)
{
    int ctx = startMain();
    QMdiArea* area = AppFrame()->mdiArea();
    // Hidden at first, so its later appearance is due to the viewer.
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    frame_.menu(-6);  // Demo Guide: no sample file in this folder, so a message first
    robot_.messageBox().answer(ButtonOK);
    auto viewer = robot_.window("VIEWTEXTFILE$VIEWWINDOW");
    robot_.waitFor([&] { return area->horizontalScrollBar()->isVisible(); }, "the document area's scroll bar");
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QWidget* sub = viewer.window()->topWidget();
    // The sub-window's place is measured in the viewport, the visible part of the document area,
    // so it already takes the scrolling into account.
    QRect shown = QRect(sub->mapTo(area->viewport(), QPoint(0, 0)), sub->size());
    EXPECT_LE(shown.right(), area->viewport()->width()) << "the window's right edge in view once scrolled";
    viewer.close();
    robot_.waitFor([&] { return !robot_.hasWindow("VIEWTEXTFILE$VIEWWINDOW"); }, "the viewer to close");
    exitMain(ctx);
}

// Browses are started and run side by side; the About box is called and holds Main until it
// returns.
TEST_F(MainFrame, StartedProceduresRunBesideMainAndCalledOnesMakeItWait)
{
    shelltest::DataFolder data;
    int ctx = startMain();
    // Two People browses at once: the second starts while the first is still open.
    frame_.menu(PEOVIEW);
    // Fetched for the wait alone: the first browse has to be open before the second is chosen.
    robot_.window("PEOVIEW$BROWSEWINDOW");
    frame_.menu(PEOVIEW);
    robot_.waitFor([&] { return robot_.windowCount("PEOVIEW$BROWSEWINDOW") == 2; }, "a second People browse");
    // Goes from the highest number down, so closing one browse leaves the number of the remaining
    // one unchanged.
    for (int n = 2; n >= 1; --n) {
        robot_.window("PEOVIEW$BROWSEWINDOW", n).close();
        robot_.waitFor([&] { return robot_.windowCount("PEOVIEW$BROWSEWINDOW") == n - 1; }, "a browse to end");
    }

    // While a called procedure runs, Main takes no menu choice: its menu bar is disabled.
    frame_.menu(HELPABOUT);
    auto about = robot_.window("HELPABOUT$LABEL");
    EXPECT_THROW(frame_.menu(PEOVIEW), robot::Failure) << "Main offered a menu while it waited for a called one";
    // The refused choice must not have started anything either.
    EXPECT_FALSE(robot_.hasWindow("PEOVIEW$BROWSEWINDOW"));
    about.close();
    robot_.waitFor([&] { return !robot_.hasWindow("HELPABOUT$LABEL"); }, "the About box to close");
    frame_.menu(PEOVIEW);  // and takes them again once the call has returned
    robot_.window("PEOVIEW$BROWSEWINDOW").close();
    robot_.waitFor([&] { return !robot_.hasWindow("PEOVIEW$BROWSEWINDOW"); }, "the browse to end");
    exitMain(ctx);
}

// Runs the same check for both ways out, the close box and the Exit item, since each must save the
// geometry.
TEST_F(MainFrame, ClosingSavesTheFrameGeometryUnderMain)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        shelltest::ConfigFolder fresh;
        // The start values serve two ends: the frame must open with them, and the saved size can
        // be told from them later.
        for (auto [key, value] : {std::pair{"XPosit", "40"}, {"YPosit", "30"}, {"Width", "300"}, {"Height", "180"}, {"Maximize", "No"}})
            PutIniValue("ZELMORAN.INI", "Main", key, value);
        int ctx = startMain();
        Position at = frame_.position();
        EXPECT_EQ(at.x, 40);
        EXPECT_EQ(at.y, 30);
        EXPECT_EQ(at.width, 300);
        EXPECT_EQ(at.height, 180);
        // Only the size changes, so Width goes from 300 to 280 and Height from 180 to 170 while
        // the position must come back as 40 and 30.
        frame_.resize(280, 170);
        if (closeBox) {
            frame_.close();
            robot_.waitEnded(ctx);
        } else {
            exitMain(ctx);
        }
        // Read only after Main has ended, because the values are written on the way out.
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Main", "Maximize"), "No");
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Main", "XPosit"), "40");
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Main", "YPosit"), "30");
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Main", "Width"), "280");
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Main", "Height"), "170");
    }
}

TEST_F(MainFrame, FrameShowsItsMenusAndStatusBar)
{
    // A fixed day and time keep the status bar in the saved picture the same on every run; 15
    // hours and 42 minutes come to 5652000 hundredths.
    OverrideToday(MakeDate(12, 23, 2026));
    OverrideClock(15 * 360000 + 42 * 6000);
    int ctx = startMain();
    QMainWindow* window = frame_.window()->frameWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Zelmoran Sample Application");
    EXPECT_FALSE(window->windowIcon().isNull()) << "ZELMORAN.ICO";
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Demos", "&Reports", "&Edit", "&Window", "&Help"}));
    EXPECT_EQ(frame_.window()->statusSections().size(), 4u);

    // The highlighted item's message shows in section 1.
    frame_.window()->menuActions().at(PEOVIEW)->hover();
    EXPECT_EQ(frame_.status(1), "Browse People");

    // A picture of the frame with its Demos menu dropped down, for looking at.
    QMenu* demos = window->menuBar()->actions().at(1)->menu();
    // Making the title active drops its menu down without a mouse.
    window->menuBar()->setActiveAction(window->menuBar()->actions().at(1));
    robot_.waitFor([&] { return demos->isVisible(); }, "the Demos menu to drop down");
    QImage shot = window->grab().toImage();
    QPainter paint(&shot);
    // The dropped menu is a window of its own and is missing from the frame's picture, so it is
    // painted on top. Its screen position less the frame's gives the place: a menu at (150,90)
    // over a frame at (100,50) is drawn at (50,40).
    paint.drawPixmap(demos->pos() - window->mapToGlobal(QPoint(0, 0)), demos->grab());
    // The painter must let go of the image before it is saved.
    paint.end();
    const QString file = QStringLiteral(ZELMO_TEST_BINARY_DIR "/shell-frame.png");
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    demos->hide();
    exitMain(ctx);
}

// A menu left with Escape takes its item's message with it: the bar's title speaks while it is
// still highlighted, and nothing once the bar is left too.
TEST_F(MainFrame, MenuLeftWithEscapeTakesItsMessageAway)
{
    int ctx = startMain();
    QMenuBar* bar = frame_.window()->frameWindow()->menuBar();
    QAction* file = bar->actions().at(0);
    // Sends press and release straight to the given widget, since menu and bar each have to get
    // their own Escape.
    auto escape = [](QWidget* to) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &release);
    };
    bar->setFocus();
    bar->setActiveAction(file);
    robot_.waitFor([&] { return file->menu()->isVisible(); }, "the File menu to drop down");
    // Highlights the item inside the open menu, which puts its message in section 1 at once; the
    // next line checks it without waiting.
    file->menu()->setActiveAction(frame_.window()->menuActions().at(PEOVIEW));
    ASSERT_EQ(frame_.status(1), "Browse People");

    escape(file->menu());
    robot_.waitFor([&] { return !file->menu()->isVisible(); }, "the File menu to close");
    // After the menu closes the bar may still highlight its title. Only then is a second Escape
    // needed, and by that time the item's message must already be gone.
    if (bar->activeAction()) {
        robot_.waitFor([&] { return frame_.status(1) != "Browse People"; }, "the item's message to go");
        escape(bar);
    }
    robot_.waitFor([&] { return bar->activeAction() == nullptr && frame_.status(1).empty(); },
                   "section 1 to be empty once no menu item is highlighted");
    exitMain(ctx);
}

}  // namespace
