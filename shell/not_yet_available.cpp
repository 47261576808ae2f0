// Menu entries whose procedure is still being written say so honestly instead of doing nothing.
// Each procedure's own file replaces its entry here.
#include "runtime/ui/ui.h"
#include "shell/procedures.h"

namespace {
void NotYet(const char* name)
{
    zrt::MessageBox(std::string(name) + " is not available yet.", "Zelmoran", zrt::IconExclamation, zrt::ButtonOK,
                    zrt::ButtonOK);
}
}  // namespace

void PeoView() { NotYet("PeoView"); }
void ViewTextFile() { NotYet("ViewTextFile"); }
void DemoDate() { NotYet("DemoDate"); }
void GraphicsView() { NotYet("GraphicsView"); }
void DemoMsgBox() { NotYet("DemoMsgBox"); }
void DemoTimeMsg() { NotYet("DemoTimeMsg"); }
void PeoReport() { NotYet("PeoReport"); }
void HelpAbout() { NotYet("HelpAbout"); }
