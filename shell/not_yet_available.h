#pragma once
// Menu entries whose procedure is still being written say so honestly instead of doing nothing.
// Each folder's placeholders live in shell/not_yet_<folder>.cpp; a procedure's own file replaces
// its line there, and the file goes once its folder is complete.
#include "runtime/ui/ui.h"

#include <string>

// `what` in the menu's own words, since the user chose it there.
inline void NotYetAvailable(const char* what)
{
    zrt::MessageBox(std::string(what) + " is not available yet.", "Zelmoran", zrt::IconExclamation, zrt::ButtonOK,
                    zrt::ButtonOK);
}
