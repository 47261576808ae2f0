#include "runtime/core/context.h"

#include <chrono>
#include <thread>

namespace zrt {

namespace {
ContextHooks g_hooks;
}

void InstallContextHooks(ContextHooks hooks) { g_hooks = hooks; }

int CurrentContextId() { return g_hooks.current ? g_hooks.current() : 0; }

void YieldWhileWaiting()
{
    if (g_hooks.yield)
        g_hooks.yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace zrt
