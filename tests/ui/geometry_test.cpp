// Document windows inside the frame: their client area in dialog units however they are sized,
// a save and restore that gives the same size back, and the Window menu's tile, cascade and
// arrange icons.
#include "fixtures.h"

#include "runtime/ui/window.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <tuple>

using namespace zrt;
using namespace uitest;

namespace {

StructureDef ArrangingFrame()
{
    StructureDef s = TestFrame(400, 260);
    MenuItemDef window;
    window.text = "&Window";
    window.isMenu = true;
    for (auto [text, action] : {std::pair{"T&ile", "tile"}, {"&Cascade", "cascade"}, {"&Arrange Icons", "arrange"}}) {
        MenuItemDef item;
        item.text = text;
        item.action = action;
        window.items.push_back(item);
    }
    s.menuBar = {window};
    NumberStructure(s);
    return s;
}

int StartFrame(robot::Robot& robot)
{
    return robot.start([] {
        Frame f;
        f.run([] {
            OpenWindow(ArrangingFrame());
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
}

// A browse-like document window: a list down to a Close button at the bottom edge. Runs `job`
// inside its procedure when ?DO is pressed, restores `saved` at open and saves it at close, as
// the program's geometry routines do.
struct Sizable {
    std::optional<Position> saved;
    std::function<void()> job;
    void operator()()
    {
        Frame frame;
        frame.run([&] {
            auto def = Win("SIZED$WINDOW", {Ctl(ControlKind::List, "?LIST", 4, 4, 88, 76), PushButton("?DO", "&Do", 96, 4, 40, 12),
                                            PushButton("?CLOSE", "&Close", 96, 84, 40, 12)},
                           StructureKind::Window, 140, 100);
            def.resizable = true;
            def.at = {20, 10, 140, 100};
            OpenWindow(def);
            ActivateWindow();
            if (saved) SetPosition(0, *saved);
            Loop([&] {
                if (CurrentEvent() == EventAccepted && CurrentField() == 2 && job) job();
                if (CurrentEvent() == EventCloseWindow) {
                    saved = GetPosition(0);
                    EXPECT_EQ(GetPropertyInt(0, PropWidth), saved->width);
                    EXPECT_EQ(GetPropertyInt(0, PropHeight), saved->height);
                }
                return 0;
            });
        });
    }
};

// The client area the user sees, in pixels, and whether the Close button lies wholly inside it.
bool CloseButtonShows(const robot::WindowRef& w)
{
    Window* win = w.window();
    QWidget* button = w.control("?CLOSE")->widget();
    QWidget* viewport = win->scrollArea()->viewport();
    QRect inView(button->mapTo(viewport, QPoint(0, 0)), button->size());
    return viewport->rect().contains(inView) && viewport->isVisible();
}

TEST(DocumentWindowSize, TheClientAreaIsTheSizeAskedForInDialogUnits)
{
    robot::Robot robot;
    int frameCtx = StartFrame(robot);
    robot.frame();
    Sizable proc;
    int ctx = robot.start(std::ref(proc));
    auto w = robot.window("SIZED$WINDOW");
    Window* win = w.window();

    EXPECT_EQ(w.position().width, 140);
    EXPECT_EQ(w.position().height, 100);
    EXPECT_TRUE(CloseButtonShows(w)) << "at the defined size";
    EXPECT_EQ(win->scrollArea()->viewport()->height(), win->py(100));
    EXPECT_EQ(win->scrollArea()->viewport()->width(), win->px(140));

    // However the size is set, the same size is read back, and the area really is that big.
    using Setter = std::function<void(int, int)>;
    const std::vector<std::tuple<const char*, Setter>> ways = {
        {"the robot's resize", [&](int width, int height) { w.resize(width, height); }},
        {"SetPosition", [&](int width, int height) { proc.job = [=] { SetPosition(0, {30, 12, width, height}); }; w.press("?DO"); }},
        {"PropWidth and PropHeight",
         [&](int width, int height) {
             proc.job = [=] {
                 SetProperty(0, PropWidth, width);
                 SetProperty(0, PropHeight, height);
             };
             w.press("?DO");
         }},
    };
    int step = 0;
    for (const auto& [way, set] : ways) {
        for (auto [width, height] : {std::pair{180, 130}, {141, 101}, {217, 163}}) {
            width += step;
            height += step++;
            set(width, height);
            robot.waitFor([&] { return w.position().width == width && w.position().height == height; },
                          std::string(way) + " to give " + std::to_string(width) + " x " + std::to_string(height));
            EXPECT_EQ(win->scrollArea()->viewport()->width(), win->px(width)) << way;
            EXPECT_EQ(win->scrollArea()->viewport()->height(), win->py(height)) << way;
            EXPECT_TRUE(CloseButtonShows(w)) << way << " " << width << " x " << height;
        }
    }
    w.close();
    robot.waitEnded(ctx);
    robot.frame().close();
    robot.waitEnded(frameCtx);
}

TEST(DocumentWindowSize, SavedAndRestoredItComesBackExactly)
{
    robot::Robot robot;
    int frameCtx = StartFrame(robot);
    robot.frame();
    Sizable proc;
    for (auto [width, height] : {std::pair{173, 119}, {151, 137}}) {
        int ctx = robot.start(std::ref(proc));
        auto w = robot.window("SIZED$WINDOW");
        w.resize(width, height);
        robot.waitFor([&] { return w.position().width == width; }, "the resize");
        Position before = w.position();
        w.close();
        robot.waitEnded(ctx);
        ASSERT_TRUE(proc.saved);
        EXPECT_EQ(std::make_tuple(proc.saved->x, proc.saved->y, proc.saved->width, proc.saved->height),
                  std::make_tuple(before.x, before.y, before.width, before.height));

        ctx = robot.start(std::ref(proc));
        auto again = robot.window("SIZED$WINDOW");
        robot.settle();
        Position after = again.position();
        EXPECT_EQ(std::make_tuple(after.x, after.y, after.width, after.height), std::make_tuple(before.x, before.y, width, height));
        EXPECT_TRUE(CloseButtonShows(again));
        again.close();
        robot.waitEnded(ctx);
    }
    robot.frame().close();
    robot.waitEnded(frameCtx);
}

// A place stored while the frame was larger, or edited by hand, still opens the document window
// where the user sees it, title bar and all; a place inside the frame stays exactly as stored.
TEST(DocumentWindowPlace, AStoredPlaceBeyondTheFrameShowsTheWindowInIt)
{
    robot::Robot robot;
    int frameCtx = StartFrame(robot);
    robot.frame();
    struct Case {
        const char* what;
        Position stored;
        bool kept;  // the place reads back as stored
    };
    const Case cases[] = {
        {"inside the frame", {30, 12, 140, 100}, true},
        {"5000, 4000", {5000, 4000, 140, 100}, false},
        {"-500, -300", {-500, -300, 140, 100}, false},
        {"larger than the frame, far off", {3000, 3000, 900, 700}, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        Sizable proc;
        proc.saved = t.stored;
        int ctx = robot.start(std::ref(proc));
        auto w = robot.window("SIZED$WINDOW");
        robot.settle();
        Window* win = w.window();
        QWidget* area = win->topWidget()->parentWidget();
        QRect shown = win->topWidget()->geometry();
        if (shown.width() <= area->width() && shown.height() <= area->height()) {
            EXPECT_TRUE(area->rect().contains(shown)) << shown.x() << "," << shown.y() << " in " << area->width() << "x"
                                                      << area->height();
        } else {
            EXPECT_EQ(shown.topLeft(), QPoint(0, 0));
        }
        EXPECT_EQ(w.position().width, t.stored.width);  // the size is the procedure's to choose
        if (t.kept) {
            EXPECT_EQ(w.position().x, t.stored.x);
            EXPECT_EQ(w.position().y, t.stored.y);
        }
        w.close();
        robot.waitEnded(ctx);
    }
    robot.frame().close();
    robot.waitEnded(frameCtx);
}

// A document window the definition leaves unplaced opens centred on the document area; one larger
// than the area opens with its title bar in it, never above.
TEST(DocumentWindowPlace, ACentredWindowLargerThanTheFrameKeepsItsTitleBarInIt)
{
    robot::Robot robot;
    int frameCtx = StartFrame(robot);
    robot.frame();
    for (auto [width, height] : {std::pair{140, 100}, {300, 400}, {700, 120}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        int ctx = robot.start([width, height] {
            Frame f;
            f.run([&] {
                auto def = Win("CENTRED$WINDOW", {PushButton("?OK", "OK", 4, 4)}, StructureKind::Window, width, height);
                def.at.x.reset();
                def.at.y.reset();
                OpenWindow(def);
                ActivateWindow();
                Loop([] { return 0; });
            });
        });
        auto w = robot.window("CENTRED$WINDOW");
        robot.settle();
        QWidget* top = w.window()->topWidget();
        // The document area as a whole: a window taller or wider than it brings in its scroll
        // bars, which narrow the viewport after the window was centred.
        QRect area(QPoint(0, 0), top->parentWidget()->parentWidget()->contentsRect().size());
        QRect shown = top->geometry();
        EXPECT_GE(shown.top(), 0);
        EXPECT_GE(shown.left(), 0);
        // Where it fits, centred as before.
        if (shown.height() <= area.height()) {
            EXPECT_NEAR(shown.center().y(), area.center().y(), 1);
        }
        if (shown.width() <= area.width()) {
            EXPECT_NEAR(shown.center().x(), area.center().x(), 1);
        }
        w.close();
        robot.waitEnded(ctx);
    }
    robot.frame().close();
    robot.waitEnded(frameCtx);
}

QRect Place(const robot::WindowRef& w) { return w.window()->topWidget()->geometry(); }

TEST(WindowMenu, TileCascadeAndArrangeIcons)
{
    robot::Robot robot;
    int frameCtx = StartFrame(robot);
    auto frame = robot.frame();
    Sizable one, two;
    int a = robot.start(std::ref(one));
    auto first = robot.window("SIZED$WINDOW", 1);
    int b = robot.start(std::ref(two));
    auto second = robot.window("SIZED$WINDOW", 2);
    QRect area(QPoint(0, 0), frame.window()->mdiArea()->viewport()->size());

    frame.menu("&Window/T&ile");
    robot.settle();
    QRect p = Place(first), q = Place(second);
    EXPECT_FALSE(p.intersects(q)) << "tiled windows overlap";
    EXPECT_TRUE(p.top() == q.top() || p.left() == q.left()) << "tiled windows are not side by side";
    EXPECT_TRUE(area.contains(p) && area.contains(q)) << "a tiled window lies outside the frame";
    EXPECT_GT((p | q).width() * (p | q).height(), area.width() * area.height() * 3 / 4) << "tiling leaves the frame empty";

    frame.menu("&Window/&Cascade");
    robot.settle();
    p = Place(first), q = Place(second);
    QRect back = p.top() < q.top() ? p : q, front = p.top() < q.top() ? q : p;
    EXPECT_GT(front.top(), back.top());
    EXPECT_GT(front.left(), back.left());
    EXPECT_TRUE(front.intersects(back)) << "cascaded windows are stacked, not spread";

    first.minimize();
    second.minimize();
    robot.settle();
    // Scatter the icons, then ask for them to be lined up again.
    first.window()->topWidget()->move(40, 30);
    second.window()->topWidget()->move(120, 90);
    frame.menu("&Window/&Arrange Icons");
    robot.settle();
    p = Place(first), q = Place(second);
    EXPECT_EQ(p.top(), q.top()) << "icons are not in one row";
    EXPECT_EQ(p.bottom(), area.bottom()) << "icons do not sit on the frame's bottom edge";
    EXPECT_FALSE(p.intersects(q)) << "icons overlap";
    EXPECT_EQ(std::min(p.left(), q.left()), 0);

    first.close();
    second.close();
    robot.waitEnded(a);
    robot.waitEnded(b);
    frame.close();
    robot.waitEnded(frameCtx);
}

}  // namespace

// A window the user maximised and then closed still knows its normal place: set back to normal
// for saving, it reads as that place, not as the maximised one.
TEST(DocumentWindowSize, ClosedWhileMaximisedItReadsItsNormalPlaceOnceNormal)
{
    for (bool mdi : {true, false}) {
        SCOPED_TRACE(mdi ? "document window" : "top-level window");
        robot::Robot robot;
        int frameCtx = StartFrame(robot);
        robot.frame();
        const Position normal{20, 16, 120, 70};
        std::optional<Position> read;
        int ctx = robot.start([&] {
            Frame f;
            f.run([&] {
                auto def = Win("SIZED$WINDOW", {PushButton("?OK", "OK", 4, 4)});
                def.resizable = true;
                def.mdi = mdi;
                OpenWindow(def);
                ActivateWindow();
                SetPosition(0, normal);
                SetProperty(0, PropMaximize, 1);
                Loop([] { return 0; });
                // Closed now, as FinishProcedure finds it.
                SetProperty(0, PropMaximize, 0);
                read = GetPosition(0);
            });
        });
        auto w = robot.window("SIZED$WINDOW");
        robot.waitFor([&] { return w.position().width != normal.width; }, "the window to take its maximised size");
        w.close();
        robot.waitEnded(ctx);
        ASSERT_TRUE(read);
        EXPECT_EQ(std::make_tuple(read->x, read->y, read->width, read->height), std::make_tuple(normal.x, normal.y, normal.width, normal.height));
        robot.frame().close();
        robot.waitEnded(frameCtx);
    }
}
