// DemoTimeMsg: shows a ten-second timed message and a line telling how the last one ended.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

#include <cstdint>

using namespace zrt;

// Keeps the last TimedMessage result in a local and turns it into the sentence bound to the
// window. The result starts at 0, so "not pressed" also shows before any message has run.
void DemoTimeMsg()
{
    namespace w = ctl::DEMOTIMEMSG_WINDOW;
    // The longer sentence is exactly 41 characters, so longer wording needs a larger size here.
    FixedString<41> LCL_RETURNSTRING;
    std::uint8_t lastResult = 0;
    auto describe = [&] {
        LCL_RETURNSTRING =
            lastResult == 0 ? "The Timed Message button was not pressed." : "The Timed Message button was pressed.";
    };

    Procedure proc("DemoTimeMsg");
    proc.Window = OpenWindow(w::Module, w::Label, {{"?LCL:RETURNSTRING", Var(LCL_RETURNSTRING)}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            describe();
            proc.WindowEvents({});
            if (CurrentEvent() == EventAccepted) {
                switch (CurrentField()) {
                case w::DEMO1:
                    // TimedMessage returns 1 if its button was pressed and 0 if time ran out.
                    lastResult = static_cast<std::uint8_t>(
                        TimedMessage("This is a timed message", std::string("Message Box Title"), 1000));
                    // This pass's earlier describe() ran before the result changed, so the
                    // sentence is rebuilt before AfterCall.
                    describe();
                    proc.AfterCall();
                    break;
                case w::CLOSE: PostEvent(EventCloseWindow); break;
                default: break;
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
}
