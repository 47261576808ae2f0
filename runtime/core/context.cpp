/*
 * Keeps the process-wide hooks through which lower layers identify the running context and wait,
 * with single-context defaults when none are installed.
 */
#include "runtime/core/context.h"

#include <chrono>
#include <thread>

namespace zrt {

namespace {
ContextHooks g_hooks;
void (*g_beforeWait)() = nullptr;
}

void InstallContextHooks(ContextHooks hooks) { g_hooks = hooks; }

int CurrentContextId() { return g_hooks.current ? g_hooks.current() : 0; }

bool ContextAlive(int context) { return g_hooks.alive ? g_hooks.alive(context) : true; }

void YieldWhileWaiting()
{
    // With endsEventWork set, the scheduler makes this call before every wait, so it is made here
    // only without it.
    if (!g_hooks.endsEventWork) BeforeContextWaits();
    if (g_hooks.yield)
        g_hooks.yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void SetBeforeWaitHook(void (*hook)()) { g_beforeWait = hook; }

void BeforeContextWaits()
{
    if (g_beforeWait) g_beforeWait();
}

bool WaitsEndEventWork() { return g_hooks.endsEventWork; }

}  // namespace zrt
