#pragma once
// A request to terminate (SIGTERM, as a desktop's end of session may send) closes the program the
// way the frame's close box does. Private to the runtime.

namespace zrt {

// Installs the handler once; from then on a SIGTERM reaches the event loop, which closes the frame.
void CloseFrameOnTermination();
// The end of the session, by SIGTERM or the session manager: the boxes and file dialogs open now
// get their Escape answer (nobody is left to answer them, and a procedure waiting in one could
// not take part in the close-down), then the frame closes as by its close box.
void CloseDownForSessionEnd();
// The frame is asked to close (its close box, Exit, the end of the session). While Main waits for a
// procedure it called (the report preview, say), Main's loop cannot see the request until that
// procedure returns: the called procedure's window is asked to close down first, as every other
// procedure's window is, and the frame's own request waits behind it.
class Window;
void AskFrameToClose(Window* frame);

}  // namespace zrt
