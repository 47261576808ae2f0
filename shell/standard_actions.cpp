// The standard menu actions the runtime leaves to the program: printer setup and the three ways
// into the user guide. Installed once at start-up, before Main opens its frame.
#include "runtime/ui/actions.h"
#include "runtime/ui/help_window.h"
#include "runtime/ui/print_setup.h"
#include "shell/procedures.h"

void InstallStandardActions()
{
    zrt::RegisterStandardAction("printsetup", [] { zrt::OpenPrinterSetup(); });
    zrt::RegisterStandardAction("helpcontents", [] { zrt::ShowHelp(zrt::HelpTopic::Contents); });
    zrt::RegisterStandardAction("helpsearch", [] { zrt::ShowHelp(zrt::HelpTopic::Search); });
    zrt::RegisterStandardAction("helponhelp", [] { zrt::ShowHelp(zrt::HelpTopic::HowToUse); });
}
