#pragma once
// The registry of open windows. Private to the runtime and the robot.
#include "runtime/ui/ui.h"

#include <vector>

namespace zrt {

class Window;

// A window is registered while it is built and until it is disposed.
void RegisterWindow(Window* w);
void UnregisterWindow(WindowHandle h);
Window* FindWindow(WindowHandle h);
// A context's windows (-1: the running context). TopWindow: the newest it has not disposed, closed
// or not (a procedure still saves the geometry of the window its loop saw closed). LoopWindow: the
// newest whose closing its event loop has not yet reported (the one events belong to).
// OpenTopWindow: the newest still open (the one that takes input).
Window* TopWindow(int context = -1);
Window* LoopWindow(int context = -1);
Window* OpenTopWindow(int context = -1);
Window* AppFrame();                   // the application frame, when one is open
std::vector<Window*> AllWindows();
void DisposeWindowObject(Window* w);  // gone for every lookup at once, deleted on the next loop turn
void NoteBeep();
int BeepCount();

}  // namespace zrt
