#pragma once
// A request to terminate (SIGTERM, as a desktop's end of session may send) closes the program the
// way the frame's close box does. Private to the runtime.

namespace zrt {

// Installs the handler once; from then on a SIGTERM reaches the event loop, which closes the frame.
void CloseFrameOnTermination();

}  // namespace zrt
