// DemoDate: two date fields, each with a "..." button that opens the calendar on the field's date
// and puts the chosen date back.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/pictures.h"
#include "runtime/ui/ui.h"

#include <cstdint>

using namespace zrt;

// Binds two local dates to the window's fields, then runs an event loop in which each lookup
// button replaces its own date and redraws only that field. The dates live in this call, so
// nothing is kept once it returns.
void DemoDate()
{
    namespace w = ctl::DEMODATE_WINDOW;
    std::int32_t LCL_DATETESTONE = 0;
    std::int32_t LCL_DATETESTTWO = 0;

    Procedure proc("DemoDate");
    proc.Window = OpenWindow(w::Module, w::Label,
                             {{"?LCL:DATETESTONE", Var(LCL_DATETESTONE)}, {"?LCL:DATETESTTWO", Var(LCL_DATETESTTWO)}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        // Filled before ShowWindow, so the second field already has its date when the window
        // appears.
        Deformat("09/15/94", "d1", Var(LCL_DATETESTTWO));
        LCL_DATETESTONE = 0;
        proc.ShowWindow();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            // WindowEvents stands left of the && so that it runs on every pass, not just on the
            // opening event.
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow)
                SelectControl(w::LCL_DATETESTONE);
            if (CurrentEvent() == EventAccepted) {
                switch (CurrentField()) {
                case w::DATESELECTLOOKUP:
                    // The result is stored unconditionally: whatever DateSelect returns replaces
                    // the date passed in.
                    LCL_DATETESTONE = DateSelect(LCL_DATETESTONE);
                    DisplayControls(w::LCL_DATETESTONE);
                    proc.AfterCall();
                    break;
                case w::DATESELECTLOOKUP_1:
                    LCL_DATETESTTWO = DateSelect(LCL_DATETESTTWO);
                    DisplayControls(w::LCL_DATETESTTWO);
                    proc.AfterCall();
                    break;
                case w::CLOSEBUTTON: PostEvent(EventCloseWindow); break;
                default: break;
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
}
