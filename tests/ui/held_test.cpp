// Behaviours a user relies on that nothing else holds: a list keeps its highlight in sight, the
// frame's close-down hands a form its typed text first, a busy window gets one focus event however
// often it regains the focus, an unknown property code is an error.
#include "fixtures.h"

#include "runtime/core/queue.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/window.h"

#include <gtest/gtest.h>

using namespace zrt;
using namespace uitest;

namespace {

// Rows shown whole in the list's viewport.
std::vector<int> WholeRowsShown(ListBox* list)
{
    std::vector<int> rows;
    int height = list->viewport()->height();
    // Probes the viewport pixel by pixel and notes a row number when it differs from the last one
    // noted, so a row ten pixels high gives one entry, not ten. Results of 0 or less are places
    // without a row and are skipped. The result is in display order, so front and back are the top
    // and bottom rows.
    for (int y = 0; y < height; ++y) {
        int row = list->rowAt(y);
        if (row > 0 && (rows.empty() || rows.back() != row)) rows.push_back(row);
    }
    // The last one may be cut by the bottom edge.
    if (!rows.empty() && list->rowAt(height - 1) == rows.back() && list->rowAt(height) == rows.back()) rows.pop_back();
    return rows;
}

TEST(HeldBehaviour, DownOnTheLastVisibleRowScrollsANormalList)
{
    robot::Robot robot;
    int selections = 0;
    robot.start([&] { ThirtyLineList(selections); });
    auto win = robot.window("VIEW$WINDOW");
    robot.settle();
    auto* list = qobject_cast<ListBox*>(win.control("?LIST")->widget());
    const int fit = win.items("?LIST");
    // The loop needs a list that shows more than one row but not all thirty; otherwise no step
    // would cross the bottom edge.
    ASSERT_GT(fit, 1);
    ASSERT_LT(fit, 30);
    // The highlight starts on row 1, so step n selects row n + 1. With a fit of 5, steps 1 to 4
    // stay on the first page, step 5 selects row 6 and forces the first scroll, and step 8 ends on
    // row 9.
    for (int step = 1; step <= fit + 3; ++step) {
        SCOPED_TRACE(step);
        win.key("?LIST", 0x28);  // Down
        // Waiting for each selection before the next key keeps the choice and the rows read below
        // in line with this step.
        robot.waitFor([&] { return selections == step; }, "the new selection");
        EXPECT_EQ(win.choice("?LIST"), step + 1);
        auto shown = WholeRowsShown(list);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), step + 1) != shown.end())
            << "row " << step + 1 << " is out of sight; rows " << shown.front() << ".." << shown.back() << " shown";
    }
    EXPECT_GT(win.thumb("?LIST"), 0);
}

TEST(HeldBehaviour, ClosingTheFrameGivesAFormItsTypedTextFirst)
{
    robot::Robot robot;
    int frameCtx = robot.start([] {
        Frame f;
        f.run([] {
            StructureDef s = TestFrame(400, 250);
            NumberStructure(s);
            OpenWindow(s);
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    auto main = robot.frame();
    // The starting text tells two failures apart: if it is still there, the event never came;
    // "Old" would mean the event came before the typed text was stored.
    std::string seenAtCloseDown = "(no close-down)";
    int form = robot.start([&] {
        FixedString<20> name{"Old"};
        Frame f;
        f.run([&] {
            auto def = Win("FORM$WINDOW", {Entry("?NAME", "s20", 4, 4), PushButton("?OK", "OK", 4, 20)});
            def.mdi = true;
            OpenWindow(def, {{"?NAME", Var(name)}});
            ActivateWindow();
            Loop([&] {
                if (CurrentEvent() == EventCloseDown) seenAtCloseDown = name.str();
                return 0;
            });
        });
    });
    auto win = robot.window("FORM$WINDOW");
    // No key or click follows that would leave the entry, so only the close-down itself can move
    // the text into the variable. Its 17 characters fit the 20 of the field.
    win.type("?NAME", "Typed, never left");
    main.close();
    robot.waitEnded(form);
    EXPECT_EQ(seenAtCloseDown, "Typed, never left");
    robot.waitEnded(frameCtx);
}

TEST(HeldBehaviour, FocusGainedWhileBusyArrivesOnce)
{
    robot::Robot robot;
    robot.start([] {
        Frame f;
        f.run([] {
            StructureDef s = TestFrame(400, 250);
            NumberStructure(s);
            OpenWindow(s);
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    robot.frame();
    bool busy = false, release = false;
    int gained = 0;
    auto child = [&](bool works) {
        // The flag is captured by value because the parameter of child is gone by the time the
        // procedure runs; the counters are captured by reference and shared with the test.
        return [&, works] {
            Frame f;
            f.run([&] {
                auto def = Win(works ? "BUSY$WINDOW" : "OTHER$WINDOW", {PushButton("?WORK", "Work", 4, 4)});
                def.mdi = true;
                OpenWindow(def);
                ActivateWindow();
                Loop([&] {
                    if (!works) return 0;
                    if (CurrentEvent() == EventGainFocus) ++gained;
                    if (CurrentEvent() == EventAccepted) {
                        busy = true;
                        // The procedure stays inside its handler for the accepted button, so Loop
                        // cannot fetch the focus events that arrive in the meantime.
                        sched::waitUntil([&] { return release; });  // long work: no event is handled meanwhile
                        busy = false;
                    }
                    return 0;
                });
            });
        };
    };
    robot.start(child(true));
    auto a = robot.window("BUSY$WINDOW");
    robot.start(child(false));
    auto b = robot.window("OTHER$WINDOW");
    a.activate();
    robot.waitFor([&] { return gained == 1; }, "the first regained focus");
    a.press("?WORK");
    robot.waitFor([&] { return busy; }, "the work to start");
    // Each round takes the focus away and gives it back, so the busy window regains it four times
    // while only one event may wait in its queue.
    for (int i = 0; i < 4; ++i) {
        b.activate();
        robot.settle();
        a.activate();
        robot.settle();
    }
    int pending = 0;
    for (const EventRec& e : a.window()->queuedEvents()) pending += e.event == EventGainFocus;
    EXPECT_EQ(pending, 1);
    release = true;
    // Setting the flag does not by itself resume the procedure; the wake makes it test the
    // condition again.
    sched::wake(a.window()->context());
    robot.waitFor([&] { return !busy; }, "the work to end");
    robot.settle();
    // One event from before the work and one for the four regains during it. The settle above
    // gives any surplus event time to be counted.
    EXPECT_EQ(gained, 2);
}

TEST(HeldBehaviour, AnUnknownPropertyCodeIsAnError)
{
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"SetProperty on a control", [] { SetProperty(1, 0x7C99, "x"); }},
        {"GetProperty on a control", [] { GetProperty(1, 0x1234); }},
        {"SetProperty on the window", [] { SetProperty(0, 0x7C99, 1); }},
        {"GetProperty on the window", [] { GetPropertyInt(0, 0x7C01); }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Each case needs its own robot, since the bad code ends the procedure it is used in.
        robot::Robot robot;
        std::string kept;
        int ctx = robot.start([&] {
            Frame f;
            f.run([&] {
                OpenWindow(Win("PROPS$WINDOW", {PushButton("?OK", "OK", 4, 4)}));
                // A code the runtime knows but leaves to another layer is kept.
                SetProperty(0, PropPrintOnClose, "1");
                kept = GetProperty(0, PropPrintOnClose);
                // There is no Loop in this procedure, so it ends here either way; the end reason
                // checked below shows whether the error was raised.
                t.call();
            });
        });
        robot.waitEnded(ctx);
        // The value is read back before the bad call, so it also shows that the procedure got past
        // the known code.
        EXPECT_EQ(kept, "1");
        EXPECT_NE(robot.endReason(ctx).find("unknown property code 0x"), std::string::npos) << robot.endReason(ctx);
        EXPECT_NE(robot.endReason(ctx).find("PROPS$WINDOW"), std::string::npos) << robot.endReason(ctx);
    }
}

}  // namespace
