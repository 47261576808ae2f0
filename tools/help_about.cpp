// HelpAbout: the About box, called from the Help menu; shows the data version Main read from
// ZELMORAN.INI. It keeps no geometry: it always opens centred over the frame.
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/ui/ui.h"

using namespace zrt;

void HelpAbout()
{
    namespace w = ctl::HELPABOUT_LABEL;
    Procedure proc("HelpAbout");
    proc.KeepsGeometry = false;
    proc.Window = OpenWindow(w::Module, w::Label, {{"?GLO:APPVERSION", Var(GLO.APPVERSION)}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow)
                SelectControl(w::OKBUTTON);
            // OK ends the box by a close-down, which closes without asking.
            if (CurrentEvent() == EventAccepted && CurrentField() == w::OKBUTTON)
                PostEvent(EventCloseDown);
            EventLoopTail(LoopBreak);
        }
    });
}
