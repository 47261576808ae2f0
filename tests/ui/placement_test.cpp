// Top-level windows stand on the screen whatever place they are given: a stored place far off
// any edge, or one so large that it would overflow, still shows the window whole.
#include "fixtures.h"

#include "runtime/ui/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

using namespace zrt;
using namespace uitest;

namespace {

TEST(Placement, FitOnScreenKeepsTheDecorationOnTheAvailableArea)
{
    const QMargins wm(1, 20, 1, 1);  // a window manager's border and title bar
    const QRect area(0, 0, 1280, 1024);
    struct Case {
        const char* what;
        QRect client, fitted;
    };
    const Case cases[] = {
        // Client area at 0,0 would put the title bar above the screen.
        {"designed 0,0", {0, 0, 600, 400}, {1, 20, 600, 400}},
        {"already on the screen", {100, 100, 600, 400}, {100, 100, 600, 400}},
        {"off the top left", {-500, -300, 600, 400}, {1, 20, 600, 400}},
        {"off the bottom right", {5000, 4000, 600, 400}, {1280 - 1 - 600, 1024 - 1 - 400, 600, 400}},
        {"larger than the screen", {0, 0, 1 << 24, 1 << 24}, {1, 20, 1278, 1003}},
        {"a little off the right: stands", {800, 200, 600, 400}, {800, 200, 600, 400}},
        {"half off the right", {1000, 200, 600, 400}, {679, 200, 600, 400}},
        {"title bar just above the top", {100, 10, 600, 400}, {100, 20, 600, 400}},
        {"as wide as the screen, decoration hanging over", {100, 100, 1280, 400}, {100, 100, 1280, 400}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(FitOnScreen(t.client, wm, area), t.fitted);
    }
    // A work area that starts below a panel.
    EXPECT_EQ(FitOnScreen({0, 0, 300, 200}, wm, QRect(0, 30, 1280, 994)), QRect(1, 50, 300, 200));
}

// What a stored place of ZELMORAN.INI does to a top-level window when the procedure sets it.
TEST(Placement, AStoredPlaceOffTheScreenShowsTheWindowOnIt)
{
    struct Case {
        const char* what;
        Position stored;
    };
    const Case cases[] = {
        {"-500, -300", {-500, -300, 200, 100}},
        {"5000, 4000", {5000, 4000, 200, 100}},
        {"2147483647 in all four", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        robot::Robot robot;
        bool placed = false;
        Position read;
        robot.start([&] {
            Frame frame;
            frame.run([&] {
                auto def = Win("PLACED$WINDOW", {PushButton("?OK", "OK", 4, 4)});
                def.resizable = true;
                OpenWindow(def);
                ActivateWindow();
                SetPosition(0, t.stored);
                read = GetPosition(0);
                placed = true;
                Loop([] { return 0; });
            });
        });
        auto win = robot.window("PLACED$WINDOW");
        robot.waitFor([&] { return placed; }, "the stored place set");
        robot.settle();
        QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect shown = win.window()->topWidget()->frameGeometry();
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " on " << screen.width() << "x" << screen.height();
        EXPECT_GT(shown.width(), 100);
        EXPECT_GT(shown.height(), 50);
        EXPECT_GE(read.x, 0);
        EXPECT_GE(read.y, 0);
        EXPECT_EQ(win.position().x, read.x);
        EXPECT_EQ(win.position().width, read.width);
    }
}

}  // namespace
