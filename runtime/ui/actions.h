#pragma once
// Standard menu actions: the runtime performs them when a menu item that names one is chosen
// (after the procedure's event loop pass, unless it set LoopBreak to 1). "exit", "cut", "copy",
// "paste", "tile", "cascade" and "arrange" are built in; others ("printsetup", "helpcontents",
// "helpsearch", "helponhelp") are plugged in by the program's shell at start-up.
#include <functional>
#include <string>

namespace zrt {

void RegisterStandardAction(const std::string& action, std::function<void()> perform);
bool HasStandardAction(const std::string& action);

}  // namespace zrt
