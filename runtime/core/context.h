#pragma once
// Per-context state and cooperative waiting for the layers below the UI.
//
// Execution contexts (fibers) live in runtime/ui, but core and files keep per-context state
// (LastError) and sometimes must wait for another context (a transaction it holds). The UI layer
// installs these hooks at start-up; without them (tests of core and files alone) there is one
// context, number 0, and waiting sleeps the thread briefly.

namespace zrt {

struct ContextHooks {
    int (*current)() = nullptr;  // number of the running context, 0 on the main stack
    void (*yield)() = nullptr;   // let the other contexts and the event loop run, then come back
    bool (*alive)(int) = nullptr;  // does that context still exist? (none installed: every one does)
    // Calls BeforeContextWaits before every wait of a context (the scheduler does).
    bool endsEventWork = false;
};

void InstallContextHooks(ContextHooks hooks);
int CurrentContextId();
bool ContextAlive(int context);
void YieldWhileWaiting();

// The work of one event ends when its context waits again (for an event, in a message box, for a
// lock or for its turn). What a layer holds for that work only (the file API's read transaction)
// it lets go in its before-wait hook, which the scheduler calls before every wait.
void SetBeforeWaitHook(void (*hook)());
void BeforeContextWaits();
// True when the installed hooks call BeforeContextWaits before every wait (the UI runtime, or a
// test or benchmark acting as one), so that work may be held until the context waits.
bool WaitsEndEventWork();

}  // namespace zrt
