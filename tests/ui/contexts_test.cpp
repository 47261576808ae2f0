// Execution contexts: started procedures side by side, called procedures, waiting in a message
// box, refusing a close, return points and the end of the program.
#include "fixtures.h"

#include "runtime/core/context.h"
#include "runtime/core/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace zrt;
using namespace uitest;

namespace {

// A window with a counter that its PING button increments and a CLOSE button.
StructureDef CounterWindow()
{
    // The place in this list gives a control its number: ?PING is 1, ?CLOSE is 2 and ?COUNT is 3.
    // CounterProcedure compares CurrentField() with these, so a new control belongs at the end.
    return Win("COUNTER$WINDOW", {PushButton("?PING", "&Ping", 5, 5), PushButton("?CLOSE", "&Close", 50, 5),
                                  Show("?COUNT", "n_6", 5, 25)});
}

// Several contexts run this at the same time. The counter is a local, so each has its own, and the
// caller's int must live until the procedure has ended.
void CounterProcedure(int* seenContext)
{
    // Declared before the frame, so the variable is still there for as long as the window shows
    // it.
    std::int32_t count = 0;
    Frame frame;
    frame.run([&] {
        OpenWindow(CounterWindow(), {{"?COUNT", Var(count)}});
        ActivateWindow();
        *seenContext = CurrentContext();
        // The handler runs once per event. Returning 0 lets the runtime go on with its own
        // handling, such as closing the window after EventCloseWindow.
        Loop([&] {
            if (CurrentEvent() == EventAccepted && CurrentField() == 1) ++count;
            // The button does not close the window itself: it posts the same event as the close
            // box, so both ways end the loop alike.
            if (CurrentEvent() == EventAccepted && CurrentField() == 2) PostEvent(EventCloseWindow);
            return 0;
        });
    });
}

TEST(Contexts, TwoStartedProceduresRunTheirOwnLoopsSideBySide)
{
    robot::Robot robot;
    int seen1 = 0, seen2 = 0;
    int c1 = robot.start([&] { CounterProcedure(&seen1); });
    int c2 = robot.start([&] { CounterProcedure(&seen2); });
    EXPECT_NE(c1, c2);
    auto w1 = robot.window("COUNTER$WINDOW", 1);
    auto w2 = robot.window("COUNTER$WINDOW", 2);
    // Both start at 0, which stands for "not running yet"; CounterProcedure stores its context
    // number once its window is active.
    robot.waitFor([&] { return seen1 && seen2; }, "both procedures running");
    // Each procedure reports the number StartProcedure returned for it.
    EXPECT_EQ(std::set<int>({seen1, seen2}), std::set<int>({c1, c2}));

    // Different numbers of presses, two and one, would show a press or a counter that landed in
    // the wrong window.
    w1.press("?PING");
    w1.press("?PING");
    w2.press("?PING");
    robot.waitFor([&] { return w1.text("?COUNT") == "2" && w2.text("?COUNT") == "1"; }, "the counters to move");

    w1.press("?CLOSE");
    robot.waitClosed(w1);
    EXPECT_TRUE(w2.open());  // the other one goes on
    w2.press("?PING");
    robot.waitFor([&] { return w2.text("?COUNT") == "2"; }, "the second counter after the first closed");
    // The first window was closed by its button, this one by a close request from outside; both
    // have to end their procedure.
    w2.close();
    robot.waitEnded(c1);
    robot.waitEnded(c2);
}

// A procedure started for one event reads, at its start, what that event set up, even when the
// next event is already waiting for its starter (two quick menu choices).
TEST(Contexts, AProcedureStartedByAnEventRunsBeforeTheNextEventIsHandled)
{
    robot::Robot robot;
    std::string title;  // the global the started procedures read
    std::vector<std::string> seen;
    auto reader = [&] { seen.push_back(title); };
    int starter = robot.start([&] {
        OpenWindow(Win("STARTER$WINDOW", {PushButton("?FIRST", "&First", 5, 5), PushButton("?SECOND", "&Second", 50, 5)}));
        ActivateWindow();
        // Both events are queued before the loop starts, so the second is already waiting while
        // the first is handled.
        PostEvent(EventAccepted, 1);
        PostEvent(EventAccepted, 2);
        int handled = 0;
        Loop([&] {
            // The window gets other events as well; without this check they would also set the
            // title and start a reader.
            if (CurrentEvent() != EventAccepted) return 0;
            title = CurrentField() == 1 ? "first" : "second";
            // The reader looks at title when it runs, not when it is started. If it ran only after
            // the second event, seen would hold "second" twice.
            StartProcedure(reader);
            if (++handled == 2) PostEvent(EventCloseWindow);
            return 0;
        });
    });
    robot.waitEnded(starter);
    robot.waitFor([&] { return seen.size() == 2; }, "both started procedures");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(Contexts, ACalledProcedureMakesItsCallerWait)
{
    robot::Robot robot;
    std::vector<std::string> trail;
    // A plain function call, not StartProcedure, so callee runs in the caller's context and its
    // loop is nested in the caller's handler.
    auto callee = [&] {
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("CALLEE$WINDOW", {PushButton("?OK", "OK", 5, 5)}, StructureKind::Dialog));
            ActivateWindow();
            trail.push_back("callee open");
            Loop([&] {
                if (CurrentEvent() == EventAccepted) PostEvent(EventCloseWindow);
                return 0;
            });
            trail.push_back("callee done");
        });
    };
    int ctx = robot.start([&] {
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("CALLER$WINDOW", {PushButton("?CALL", "Call", 5, 5)}));
            ActivateWindow();
            Loop([&] {
                if (CurrentEvent() == EventAccepted && CurrentField() == 1) {
                    callee();
                    trail.push_back("caller resumes");
                    // Back in the caller: its own event and window are current again.
                    trail.push_back(CurrentField() == 1 ? "caller event" : "wrong event");
                    PostEvent(EventCloseWindow);
                }
                return 0;
            });
        });
    });
    auto caller = robot.window("CALLER$WINDOW");
    caller.press("?CALL");
    auto dialog = robot.window("CALLEE$WINDOW");
    // Pending events are worked off first, so that a caller resuming too early would already have
    // left its entry in the trail.
    robot.settle();
    EXPECT_EQ(trail, std::vector<std::string>({"callee open"}));
    EXPECT_FALSE(caller.enabled("?CALL"));  // only the top window of a context takes input
    dialog.press("?OK");
    robot.waitEnded(ctx);
    EXPECT_EQ(trail, std::vector<std::string>({"callee open", "callee done", "caller resumes", "caller event"}));
}

TEST(Contexts, AMessageBoxWaitsInOneContextWhileAnotherGoesOn)
{
    robot::Robot robot;
    int answer = 0;
    // The procedure opens no window of its own; the message box alone keeps its context waiting,
    // and MessageBox returns the button chosen. Buttons are combined by adding their values, and
    // the last argument is the default.
    int asker = robot.start([&] { answer = MessageBox("Save the changes?|They are not saved yet.", "Question", IconQuestion,
                                                      ButtonYes + ButtonNo + ButtonCancel, ButtonNo); });
    int seen = 0;
    int other = robot.start([&] { CounterProcedure(&seen); });
    // The box is found while the counter procedure is running too; only the asker shows one.
    auto box = robot.messageBox();
    EXPECT_EQ(box.text(), "Save the changes?|They are not saved yet.");
    EXPECT_EQ(box.title(), "Question");
    EXPECT_EQ(box.defaultButton(), ButtonNo);
    box.png((std::filesystem::temp_directory_path() / "zelmoran-ui-box.png").string());

    auto counter = robot.window("COUNTER$WINDOW");
    counter.press("?PING");  // the other context handles its event while the box waits
    robot.waitFor([&] { return counter.text("?COUNT") == "1"; }, "the other procedure to go on");
    // The counter has moved by now, so this shows that the box was still unanswered while the
    // other context worked.
    EXPECT_FALSE(robot.ended(asker));

    box.answer(ButtonYes);
    robot.waitEnded(asker);
    EXPECT_EQ(answer, ButtonYes);
    counter.close();
    robot.waitEnded(other);
}

TEST(Contexts, EscapeAndTheCloseBoxGiveTheCancellingButton)
{
    struct Case { int buttons; bool closeBox; int expected; };
    // Cancel is the answer when the box has it, otherwise No. With OK alone, closing the box
    // counts as OK.
    const Case cases[] = {
        {ButtonYes + ButtonNo + ButtonCancel, false, ButtonCancel},
        {ButtonYes + ButtonNo, false, ButtonNo},
        {ButtonOK, true, ButtonOK},
        {ButtonRetry + ButtonCancel, true, ButtonCancel},
    };
    for (const Case& c : cases) {
        // A new robot for each case keeps windows and contexts of one case out of the next.
        robot::Robot robot;
        int answer = 0;
        int ctx = robot.start([&] { answer = MessageBox("Really?", "Ask", IconExclamation, c.buttons); });
        auto box = robot.messageBox();
        if (c.closeBox) box.closeBox(); else box.escape();
        robot.waitEnded(ctx);
        EXPECT_EQ(answer, c.expected) << "buttons " << c.buttons;
    }
}

TEST(Contexts, LoopBreakOneRefusesACloseAndTheWindowStaysOpen)
{
    robot::Robot robot;
    int closeRequests = 0;
    bool allowClose = false;
    int ctx = robot.start([&] {
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("FORM$WINDOW", {PushButton("?OK", "OK", 5, 5)}));
            ActivateWindow();
            Loop([&] {
                // For a close request, returning 1 refuses it and returning 0 lets it through. The
                // counter shows that the handler was asked both times.
                if (CurrentEvent() == EventCloseWindow) {
                    ++closeRequests;
                    return allowClose ? 0 : 1;
                }
                return 0;
            });
        });
    });
    auto form = robot.window("FORM$WINDOW");
    form.close();
    // First wait until the handler has run, then settle, so that a window closing in spite of the
    // refusal would be gone before open() is checked.
    robot.waitFor([&] { return closeRequests == 1; }, "the close request");
    robot.settle();
    EXPECT_TRUE(form.open());
    EXPECT_FALSE(robot.ended(ctx));
    // The handler captured this flag by reference, so the running procedure sees the change at the
    // next request.
    allowClose = true;
    form.close();
    robot.waitEnded(ctx);
    EXPECT_EQ(closeRequests, 2);
}

TEST(Contexts, AfterItsLoopEndsAProcedureStillReadsItsClosedWindow)
{
    // FinishProcedure saves the geometry of the window the runtime has just closed.
    robot::Robot robot;
    Position saved;
    int ctx = robot.start([&] {
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("SAVER$WINDOW", {}, StructureKind::Window, 150, 70));
            ActivateWindow();
            // Window number 0 stands for the current window itself, not a control. The position
            // 20, 15 is set explicitly, so the values read later cannot be mere defaults.
            SetPosition(0, {20, 15, 150, 70});
            Loop([] { return 0; });
            // Still inside the frame: the loop has ended and the window is closed, but its last
            // geometry can be read.
            saved = GetPosition(0);
        });
    });
    auto win = robot.window("SAVER$WINDOW");
    win.close();
    robot.waitEnded(ctx);
    EXPECT_EQ(saved.x, 20);
    EXPECT_EQ(saved.y, 15);
    EXPECT_EQ(saved.width, 150);
    EXPECT_EQ(saved.height, 70);
}

TEST(Contexts, LeaveFrameUnwindsThroughTheReturnPoint)
{
    robot::Robot robot;
    std::vector<std::string> trail;
    // Its destructor writes to the trail, which shows whether leaving the frame destroys local
    // objects properly or just jumps past them.
    struct Noted {
        std::vector<std::string>* trail;
        ~Noted() { trail->push_back("destroyed"); }
    };
    int ctx = robot.start([&] {
        {
            Frame frame;
            frame.run([&] {
                Noted n{&trail};
                OpenWindow(Win("LEAVER$WINDOW", {}));
                ActivateWindow();
                // Control does not come back from this call. The stack unwinds to frame.run(),
                // destroying n on the way, and execution goes on after it.
                LeaveFrame();
                trail.push_back("not reached");
            });
            trail.push_back("after the return point");
        }
        // The inner block has ended, so the Frame object is destroyed before this check.
        EXPECT_EQ(CurrentWindow(), 0);  // the window went with the procedure
        EndProcedure();
    });
    robot.waitEnded(ctx);
    EXPECT_EQ(trail, std::vector<std::string>({"destroyed", "after the return point"}));
    EXPECT_FALSE(robot.hasWindow("LEAVER$WINDOW"));
}

TEST(Contexts, ABusyCursorDoesNotOutliveItsProcedure)
{
    robot::Robot robot;
    int ctx = robot.start([&] { SetMouseCursor(CursorBusy); });
    robot.waitEnded(ctx);
    EXPECT_FALSE(robot.busyCursor());
    // This procedure is still running when the check is made, so it is the end of the frame and
    // not the end of the context that takes the cursor back.
    int called = robot.start([&] {
        { Frame f; f.run([] { SetMouseCursor(CursorBusy); }); }
        EXPECT_FALSE(robot.busyCursor());
    });
    robot.waitEnded(called);
}

TEST(Contexts, LastErrorBelongsToTheContextThatGotIt)
{
    robot::Robot robot;
    // -1 tells a worker that never stored its result from one that read a 0.
    int seenA = -1, seenB = -1;
    // The inner lambda copies code and seen, because both are parameters of the outer one and gone
    // by the time the procedure runs.
    auto worker = [](int code, int* seen) {
        return [=] {
            SetLastError(code);
            // Yielding several times gives both workers the chance to set their code before either
            // reads one, so an error shared between contexts would show.
            for (int i = 0; i < 3; ++i) YieldWhileWaiting();  // the other context runs meanwhile
            *seen = LastError();
        };
    };
    int a = robot.start(worker(ErrRecordNotFound, &seenA));
    int b = robot.start(worker(ErrDuplicateKey, &seenB));
    robot.waitEnded(a);
    robot.waitEnded(b);
    EXPECT_EQ(seenA, ErrRecordNotFound);
    EXPECT_EQ(seenB, ErrDuplicateKey);
}

using ContextsDeathTest = ::testing::Test;
TEST_F(ContextsDeathTest, HaltProgramWritesItsTextAndEndsWithStatusZero)
{
    // In this style the child process runs the test binary afresh instead of carrying on from a
    // bare fork, which suits a program that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process and its error output is matched against the text. The
    // awaited condition is never true, so only the halt can end the child with status 0.
    EXPECT_EXIT(
        {
            robot::Robot robot;
            robot.start([] { HaltProgram("Fatal: PEOPLE cannot be opened"); });
            robot.waitFor([] { return false; }, "the halt");
        },
        ::testing::ExitedWithCode(0), "Fatal: PEOPLE cannot be opened");
}

}  // namespace
