// Process entry. The command line is not ours to read: the program takes no arguments.
#include "runtime/ui/single_instance.h"
#include "runtime/ui/ui.h"
#include "program/globals.h"
#include "shell/procedures.h"

int main()
{
    // A later start only brings the running copy forward: no globals, no window, no file.
    if (!zrt::ClaimSingleInstance())
        return 0;
    InitGlobalData();
    InstallStandardActions();
    zrt::RunMain(Main);
    return 0;
}
