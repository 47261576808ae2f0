// Runtime pieces the viewer and the print preview stand on: an image that scales with the size the
// procedure gives it, a list with a horizontal scroll bar, spin boxes taking typed values.
#include "fixtures.h"

#include "runtime/ui/listbox.h"
#include "runtime/ui/window.h"

#include "runtime/core/queue.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace zrt;
using namespace uitest;

namespace {

// A picture of four coloured quarters, so that a scaled picture is told from one drawn at its size.
std::string QuarterPicture()
{
    // The process id in the name keeps test runs going on at the same time from writing or
    // removing each other's picture.
    auto file = std::filesystem::temp_directory_path() / ("zelmo-quarters-" + std::to_string(::getpid()) + ".png");
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 0));
    img.save(QString::fromStdString(file.string()), "PNG");
    return file.string();
}

// The test body and the procedure talk through two captured numbers: zoom carries the wanted size
// in, and zoomed reports that it has been applied. Each round presses the button, waits for that
// report and then looks at the pixels the label really draws.
TEST(ImageControl, ThePictureScalesWithTheSizeTheProcedureGives)
{
    const std::string picture = QuarterPicture();
    robot::Robot robot;
    int zoom = 0;   // set by the test, taken by the procedure at its next event
    // Written after both properties are set, so once it equals the size asked for, the width and
    // the height have both been given.
    int zoomed = 0;
    robot.start([&] {
        auto image = Ctl(ControlKind::Image, "?PIC", 4, 4);  // no size: the picture's own at first
        image.icon = picture;
        Frame frame;
        frame.run([&] {
            auto def = Win("PREVIEW$WINDOW", {image, PushButton("?ZOOM", "Zoom", 150, 4)});
            OpenWindow(def);
            ActivateWindow();
            Loop([&] {
                // Controls are numbered in the order of the window's list, so the image is 1 and
                // the Zoom button 2.
                if (CurrentEvent() == EventAccepted && CurrentField() == 2) {
                    SetProperty(1, PropWidth, zoom);
                    SetProperty(1, PropHeight, zoom);
                    zoomed = zoom;
                }
                return 0;
            });
        });
    });
    auto win = robot.window("PREVIEW$WINDOW");
    // Each size differs from the one before, so the wait cannot be met by the previous round.
    // Going from 80 down to 20 shows that the picture shrinks as well as grows.
    for (int size : {40, 80, 20}) {
        SCOPED_TRACE(size);
        zoom = size;
        win.press("?ZOOM");
        robot.waitFor([&] { return zoomed == size; }, "the zoom");
        robot.settle();
        QWidget* label = win.control("?PIC")->widget();
        // The property is in the window's own units, so it goes through px() before it is compared
        // with the widget's pixels.
        EXPECT_EQ(label->width(), win.window()->px(size));
        QImage shot = label->grab().toImage();
        auto at = [&](double fx, double fy) {
            // Fractions keep the four sample points in the middle of the quarters at any size: a
            // shot 40 pixels wide is read at 10 and 30. A picture left at its own 2 by 2 pixels
            // would not reach them.
            return QColor(shot.pixel(static_cast<int>(shot.width() * fx), static_cast<int>(shot.height() * fy)));
        };
        // Smooth scaling blends a little across the quarters' edges.
        auto near = [](QColor got, QColor want) {
            // Any two of the four colours differ by 255 in at least one channel, so a tolerance of
            // 31 cannot take one for another.
            return std::abs(got.red() - want.red()) < 32 && std::abs(got.green() - want.green()) < 32 &&
                   std::abs(got.blue() - want.blue()) < 32;
        };
        EXPECT_TRUE(near(at(0.25, 0.25), QColor(255, 0, 0)));
        EXPECT_TRUE(near(at(0.75, 0.25), QColor(0, 255, 0)));
        EXPECT_TRUE(near(at(0.25, 0.75), QColor(0, 0, 255)));
        EXPECT_TRUE(near(at(0.75, 0.75), QColor(255, 255, 0)));
    }
    std::filesystem::remove(picture);
}

// One row of the list; 300 characters hold the line of 250 letters uncut.
struct Line {
    FixedString<300> text;
};

TEST(ListBox, AHorizontalScrollBarWhereTheDefinitionAsksForOne)
{
    robot::Robot robot;
    bool off = false;
    std::string hscrollAfter;
    robot.start([&] {
        Queue<Line> lines([](Line& r) { return Fields{Var(r.text)}; });
        lines.buffer.text = "short";
        QueueAdd(lines);
        lines.buffer.text = std::string(250, 'W');
        QueueAdd(lines);
        auto wide = Ctl(ControlKind::List, "?ASCIIBOX", 4, 4, 80, 40);
        wide.hscroll = true;
        wide.vscroll = true;
        // Shows the same queue, long line included, so a missing bar here cannot come from the
        // rows being short.
        auto plain = Ctl(ControlKind::List, "?PLAIN", 90, 4, 80, 40);
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("VIEW$WINDOW", {wide, plain, PushButton("?OFF", "Off", 4, 60)}),
                       {{"?ASCIIBOX", Var(lines)}, {"?PLAIN", Var(lines)}});
            ActivateWindow();
            SelectControl(1, 1);
            Loop([&] {
                if (CurrentEvent() == EventAccepted && CurrentField() == 3) {
                    SetProperty(1, PropHScroll, 0);
                    // Read back before off is set, so the text is ready when the test's wait on
                    // off ends.
                    hscrollAfter = GetProperty(1, PropHScroll);
                    off = true;
                }
                return 0;
            });
        });
    });
    auto win = robot.window("VIEW$WINDOW");
    robot.settle();
    auto* wide = qobject_cast<ListBox*>(win.control("?ASCIIBOX")->widget());
    auto* plain = qobject_cast<ListBox*>(win.control("?PLAIN")->widget());
    // qobject_cast gives null for a widget of another class, and the test stops here before either
    // pointer is followed.
    ASSERT_TRUE(wide && plain);
    QScrollBar* bar = wide->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisibleTo(wide));
    // The bar's range is the part of the content that does not fit: content of 1000 pixels in a
    // viewport of 160 gives a maximum of 840.
    EXPECT_EQ(bar->maximum(), wide->contentWidth() - wide->viewport()->width());
    EXPECT_GT(bar->maximum(), wide->viewport()->width());  // the long line is far wider than the list
    win.key("?ASCIIBOX", 0x27);  // Right
    robot.settle();
    EXPECT_GT(bar->value(), 0);
    win.png((std::filesystem::temp_directory_path() / "zelmoran-ui-hscroll.png").string());
    // The row under the highlight stays the same: scrolling sideways is no new selection.
    EXPECT_EQ(win.choice("?ASCIIBOX"), 1);
    win.key("?ASCIIBOX", 0x25);  // Left
    robot.settle();
    EXPECT_EQ(bar->value(), 0);
    // A list whose definition asks for none has none.
    EXPECT_FALSE(plain->horizontalScrollBar()->isVisibleTo(plain));

    win.press("?OFF");
    robot.waitFor([&] { return off; }, "the scroll bar turned off");
    robot.settle();
    EXPECT_EQ(hscrollAfter, "0");
    EXPECT_FALSE(bar->isVisibleTo(wide));
}

TEST(SpinBox, ATypedValueIsAcceptedAndARangeOfOneStaysOne)
{
    robot::Robot robot;
    std::int32_t count = 5, single = 1;
    std::vector<std::pair<int, int>> events;  // event, field
    // Starts at a value the control cannot have, so the check for 1 passes only after the
    // procedure has read the property.
    int rangeHigh = -1;
    robot.start([&] {
        auto spin = Ctl(ControlKind::Spin, "?COUNT", 4, 4, 30, 12);
        spin.low = 1;
        spin.high = 100;
        auto one = Ctl(ControlKind::Spin, "?SINGLE", 40, 4, 30, 12);
        one.low = 1;
        one.high = 1;
        FixedString<10> other;
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("SPIN$WINDOW", {spin, one, Entry("?OTHER", "s10", 4, 20)}),
                       {{"?COUNT", Var(count)}, {"?SINGLE", Var(single)}, {"?OTHER", Var(other)}});
            ActivateWindow();
            rangeHigh = GetPropertyInt(2, PropRangeHigh);
            Loop([&] {
                // Only these two events are recorded, which lets the checks below compare the
                // whole list and notice a surplus event.
                if (CurrentEvent() == EventAccepted || CurrentEvent() == EventNewSelection)
                    events.emplace_back(CurrentEvent(), CurrentField());
                return 0;
            });
        });
    });
    auto win = robot.window("SPIN$WINDOW");
    robot.settle();
    EXPECT_EQ(rangeHigh, 1);
    // Three steps up in a range of 1 to 1 must leave both the shown text and the bound variable at
    // 1.
    win.spin("?SINGLE", 3);
    robot.settle();
    EXPECT_EQ(win.text("?SINGLE"), "1");
    EXPECT_EQ(single, 1);

    // Drops whatever the steps on ?SINGLE recorded, so that the comparison below sees the typed
    // entry alone.
    events.clear();
    win.type("?COUNT", "42");
    win.focus("?OTHER");  // the entry is finished
    robot.waitFor([&] { return !events.empty(); }, "the typed value's event");
    // The wait ends at the first event; settling gives a second, unwanted one time to arrive
    // before the list is compared.
    robot.settle();
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{EventAccepted, 1}}));
    EXPECT_EQ(count, 42);

    events.clear();
    // One step up from the typed 42 gives 43, which also shows that the arrows go on from the
    // typed value.
    win.spin("?COUNT", 1);  // the arrows stay a new selection
    robot.waitFor([&] { return !events.empty(); }, "the arrow's event");
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{EventNewSelection, 1}}));
    EXPECT_EQ(count, 43);
}

}  // namespace
