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
};

void InstallContextHooks(ContextHooks hooks);
int CurrentContextId();
void YieldWhileWaiting();

}  // namespace zrt
