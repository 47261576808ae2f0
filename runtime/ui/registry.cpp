// The registry of open windows by handle, and each context's windows in the order it opened them.
#include "runtime/ui/registry.h"

#include "runtime/ui/scheduler.h"
#include "runtime/ui/window.h"

#include <algorithm>
#include <map>

namespace zrt {

namespace {
int g_beeps = 0;
std::map<int, Window*>& registry()
{
    // Built on first use, so it exists however early a window registers. The pointers are not
    // owned by the map.
    static std::map<int, Window*> r;
    return r;
}
}  // namespace

void RegisterWindow(Window* w) { registry()[w->handle()] = w; }
void UnregisterWindow(WindowHandle h) { registry().erase(h); }

void NoteBeep() { ++g_beeps; }
int BeepCount() { return g_beeps; }

Window* FindWindow(WindowHandle h)
{
    // Uses find because indexing would add a null entry, which AppFrame would then dereference.
    auto it = registry().find(h);
    return it == registry().end() ? nullptr : it->second;
}

Window* TopWindow(int context)
{
    sched::ContextState* st = sched::state(context);
    return st && !st->windows.empty() ? st->windows.back() : nullptr;
}

Window* LoopWindow(int context)
{
    sched::ContextState* st = sched::state(context);
    if (!st) return nullptr;
    // The newest window is at the back. One that is closed still counts until its loop has ended.
    for (auto it = st->windows.rbegin(); it != st->windows.rend(); ++it)
        if (!((*it)->isClosed() && (*it)->loopHasEnded())) return *it;
    return nullptr;
}

Window* OpenTopWindow(int context)
{
    sched::ContextState* st = sched::state(context);
    if (!st) return nullptr;
    for (auto it = st->windows.rbegin(); it != st->windows.rend(); ++it)
        if (!(*it)->isClosed()) return *it;
    return nullptr;
}

Window* AppFrame()
{
    for (auto& [h, w] : registry())
        if (w->isFrame() && !w->isClosed()) return w;
    return nullptr;
}

std::vector<Window*> AllWindows()
{
    // A copy in ascending handle order, so disposing of windows while walking it does not disturb
    // the walk.
    std::vector<Window*> all;
    for (auto& [h, w] : registry()) all.push_back(w);
    return all;
}

void DisposeWindowObject(Window* w)
{
    if (!w) return;
    // Takes the window out of every context before closing it, so TopWindow cannot return it while
    // closeNow runs. Because this edits the live lists, callers that dispose of several windows
    // must walk a copy.
    for (int id : sched::contexts()) {
        if (auto* st = sched::state(id)) {
            auto& v = st->windows;
            v.erase(std::remove(v.begin(), v.end(), w), v.end());
        }
    }
    if (!w->isClosed()) w->closeNow();
    registry().erase(w->handle());  // gone for every lookup now, deleted on the next loop turn
    w->deleteLater();
}

}  // namespace zrt
