// DemoMsgBox: two uses of the message box, a plain message and a question whose Yes ends the
// demonstration window itself.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/ui/ui.h"

using namespace zrt;

void DemoMsgBox()
{
    namespace w = ctl::DEMOMSGBOX_WINDOW;
    Procedure proc("DemoMsgBox");
    proc.Window = OpenWindow(w::Module, w::Label);
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow)
                SelectControl(w::DEMO1);
            if (CurrentEvent() == EventAccepted) {
                switch (CurrentField()) {
                case w::DEMO1:
                    MessageBox("This is a sample|message box.", "Message Box Demo", IconExclamation, ButtonOK,
                               ButtonOK);
                    break;
                case w::DEMO2:
                    if (MessageBox("Close the Window?", "Program Control Example", IconQuestion, ButtonYes + ButtonNo,
                                   ButtonYes) == ButtonYes)
                        proc.Finish();  // geometry saved, window closed, out through the return point
                    break;
                case w::CLOSE: PostEvent(EventCloseWindow); break;
                default: break;
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
}
