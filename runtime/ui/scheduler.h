#pragma once
// Execution contexts: one fiber per started procedure, resumed only from the dispatcher's own
// queued call at the top of Qt's event loop. Private to the runtime (and the robot).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zrt {

class Window;

namespace sched {

struct ContextState;

// Number of the running context; 0 on the main stack.
int current();
bool inFiber();
// Creates a context running `fn`; it first runs on a later turn of the event loop.
int start(std::function<void()> fn, int stack);
// Parks the running fiber until `ready()` holds; someone who changes what it waits for calls
// wake(). On the main stack (no fiber) it spins the event loop instead.
void waitUntil(const std::function<bool()>& ready);
// Lets every other context and the event loop run once, then comes back.
void yield();
// When other contexts are ready to run, lets each of them run once (up to its next wait), then
// comes back; otherwise returns at once. Does nothing on the main stack.
void giveWay();
// Marks a parked context runnable; harmless when it is not parked or already gone.
void wake(int context);
bool alive(int context);
bool idle();  // no context is waiting to run
std::vector<int> contexts();
// The error that ended a context, when it ended by an exception (robot diagnostics).
std::string endReason(int context);
// Unwinds every remaining context (their C++ objects are destroyed) and forgets them.
void killAll();

// Per-context runtime state kept by the UI layer.
struct ContextState {
    std::vector<Window*> windows;  // every window this context opened and has not disposed, in order
    Window* loopWindow = nullptr;  // window of the innermost event loop that returned an event
    bool busyCursor = false;
    int frameDepth = 0;
};
ContextState* state(int context = -1);  // -1: the running context; null when none

// Hook run when a context ends (windows disposed, cursor restored).
void setEndHook(std::function<void(int, ContextState&)> hook);

}  // namespace sched
}  // namespace zrt
