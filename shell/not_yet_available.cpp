// Menu entries whose procedure is still being written say so honestly instead of doing nothing.
// Each procedure's own file replaces its entry here.
#include "runtime/ui/ui.h"
#include "shell/procedures.h"

namespace {
// `what` in the menu's own words, since the user chose it there.
void NotYet(const char* what)
{
    zrt::MessageBox(std::string(what) + " is not available yet.", "Zelmoran", zrt::IconExclamation, zrt::ButtonOK,
                    zrt::ButtonOK);
}
}  // namespace

void PeoView() { NotYet("The People browse"); }
void ViewTextFile() { NotYet("The text viewer"); }
void DemoDate() { NotYet("The date selection demonstration"); }
void GraphicsView() { NotYet("The graphics viewer"); }
void DemoMsgBox() { NotYet("The message box demonstration"); }
void DemoTimeMsg() { NotYet("The timed message demonstration"); }
void PeoReport() { NotYet("The Rolodex report"); }
void HelpAbout() { NotYet("The About box"); }
