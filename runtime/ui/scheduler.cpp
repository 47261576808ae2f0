// The scheduler of execution contexts (one fiber per started procedure).
//
// Contract: the states of a context and the only functions that move it between them.
//
//   state     what holds                                   entered by          left by
//   ready     in `ready`, `queued` set, not running        start, yield,       dispatch -> running
//                                                          giveWay, wake
//   running   `S().running` is it; at most one at a time   dispatch (resume)   suspend -> parked/ready,
//                                                                              fn returns -> finished
//   parked    suspended in waitUntil, not queued           suspend             wake -> ready
//   finished  `finished` set; erased from `contexts` by    fn returns,         (gone)
//             finish() on the main stack, never queued     killAll
//
// A context is resumed only from dispatch(), which runs on the main stack from a queued call at the
// top of Qt's event loop, so contexts never nest: a running context switches only back to the main
// stack. Before a context leaves the running state in suspend() (any wait: an event, a message box,
// a lock, its turn), BeforeContextWaits() lets the layers below end what they held for the work of
// one event (the file API's read transaction), so nothing is held while a user reads a window.
#include "runtime/ui/scheduler.h"

#include "runtime/core/context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <algorithm>
#include <cassert>
#include <deque>
#include <iostream>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define ZRT_ASAN_FIBERS 1
#endif

namespace ctx = boost::context;

namespace zrt::sched {
namespace {

constexpr std::size_t kMinStack = 512 * 1024;  // Qt's layout and painting code wants room

struct Context {
    int id = 0;
    ctx::fiber fiber;     // the context's own fiber while it is suspended
    ctx::fiber sink;      // the main stack while the context runs
    bool finished = false;
    bool queued = false;
    ContextState state;
    std::string endReason;
    // The address sanitizer must be told about every switch between stacks.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    void* fakeStack = nullptr;
    const void* mainBottom = nullptr;
    std::size_t mainSize = 0;
};

// Records where a context's stack lies (for the address sanitizer), otherwise the guarded stack.
struct RecordingStack {
    ctx::protected_fixedsize_stack inner;
    Context* owner;
    ctx::stack_context allocate()
    {
        ctx::stack_context sc = inner.allocate();
        owner->stackBottom = static_cast<char*>(sc.sp) - sc.size;
        owner->stackSize = sc.size;
        return sc;
    }
    void deallocate(ctx::stack_context& sc) noexcept { inner.deallocate(sc); }
};

// Switch annotations: no-ops unless built with the address sanitizer.
inline void intoFiberBegins(Context* c, void** save)
{
#ifdef ZRT_ASAN_FIBERS
    __sanitizer_start_switch_fiber(save, c->stackBottom, c->stackSize);
#else
    (void)c; (void)save;
#endif
}
inline void backOnMain(void* save)
{
#ifdef ZRT_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(save, nullptr, nullptr);
#else
    (void)save;
#endif
}
inline void inFiberNow(Context* c)
{
#ifdef ZRT_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(c->fakeStack, &c->mainBottom, &c->mainSize);
#else
    (void)c;
#endif
}
inline void leavingFiber(Context* c, bool forGood)
{
#ifdef ZRT_ASAN_FIBERS
    __sanitizer_start_switch_fiber(forGood ? nullptr : &c->fakeStack, c->mainBottom, c->mainSize);
#else
    (void)c; (void)forGood;
#endif
}

struct Scheduler {
    std::map<int, std::unique_ptr<Context>> contexts;
    std::deque<int> ready;
    std::map<int, std::string> ended;  // reasons of ended contexts, kept for diagnostics
    Context* running = nullptr;
    int nextId = 1;
    bool dispatchPosted = false;
    bool timerPosted = false;
    std::function<void(int, ContextState&)> endHook;
    QObject* anchor = nullptr;
};

Scheduler& S()
{
    static Scheduler s;
    return s;
}

void dispatch();

QObject* anchor()
{
    auto& s = S();
    if (!s.anchor) {
        s.anchor = new QObject();
        s.anchor->setObjectName("zrt-scheduler");
    }
    return s.anchor;
}

void postDispatch()
{
    auto& s = S();
    if (s.dispatchPosted) return;
    s.dispatchPosted = true;
    QMetaObject::invokeMethod(anchor(), [] { S().dispatchPosted = false; dispatch(); }, Qt::QueuedConnection);
}

// A plain yield comes back after a millisecond, so a context polling for a lock does not spin
// the processor while the event loop has nothing else to do.
void postYieldTimer()
{
    auto& s = S();
    if (s.timerPosted) return;
    s.timerPosted = true;
    QTimer::singleShot(1, anchor(), [] { S().timerPosted = false; dispatch(); });
}

void enqueue(Context* c, bool soon)
{
    if (c->finished || c->queued) return;
    assert(S().contexts.count(c->id) == 1);
    c->queued = true;
    S().ready.push_back(c->id);
    if (soon) postDispatch(); else postYieldTimer();
}

void finish(Context* c)
{
    auto& s = S();
    if (s.endHook) s.endHook(c->id, c->state);
    s.ended[c->id] = c->endReason;
    s.contexts.erase(c->id);
}

void resume(Context* c)
{
    auto& s = S();
    assert(!c->finished && !c->queued);
    Context* previous = s.running;
    assert(previous == nullptr);  // contexts never nest: only the main stack resumes one
    s.running = c;
    void* save = nullptr;
    intoFiberBegins(c, &save);
    c->fiber = std::move(c->fiber).resume();
    backOnMain(save);
    s.running = previous;
    if (c->finished) finish(c);
}

void dispatch()
{
    auto& s = S();
    std::deque<int> turn;
    turn.swap(s.ready);
    for (int id : turn) {
        auto it = s.contexts.find(id);
        if (it == s.contexts.end()) continue;
        Context* c = it->second.get();
        c->queued = false;
        resume(c);
    }
}

// Back to the dispatcher; returns when someone has woken this context.
void suspend()
{
    Context* c = S().running;
    assert(c != nullptr && !c->finished);
    BeforeContextWaits();
    leavingFiber(c, false);
    c->sink = std::move(c->sink).resume();
    inFiberNow(c);
}

int hookCurrent() { return current(); }
void hookYield() { yield(); }
bool hookAlive(int id) { return id == 0 || alive(id); }

void installHooksOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    InstallContextHooks({&hookCurrent, &hookYield, &hookAlive, true});
}

}  // namespace

int current() { return S().running ? S().running->id : 0; }
bool inFiber() { return S().running != nullptr; }

int start(std::function<void()> fn, int stack)
{
    installHooksOnce();
    auto& s = S();
    auto c = std::make_unique<Context>();
    c->id = s.nextId++;
    Context* raw = c.get();
    std::size_t size = std::max<std::size_t>(kMinStack, static_cast<std::size_t>(std::max(stack, 0)));
    raw->fiber = ctx::fiber(std::allocator_arg, RecordingStack{ctx::protected_fixedsize_stack(size), raw},
        [raw, fn = std::move(fn)](ctx::fiber&& sink) mutable {
            inFiberNow(raw);
            raw->sink = std::move(sink);
            try {
                fn();
            } catch (const ctx::detail::forced_unwind&) {
                throw;
            } catch (const std::exception& e) {
                raw->endReason = e.what();
                std::cerr << "procedure in context " << raw->id << " ended by an error: " << e.what() << '\n';
            } catch (...) {
                raw->endReason = "unknown exception";
                std::cerr << "procedure in context " << raw->id << " ended by an unknown error\n";
            }
            raw->finished = true;
            BeforeContextWaits();  // an ended context holds nothing for its last event either
            leavingFiber(raw, true);
            return std::move(raw->sink);
        });
    int id = raw->id;
    s.contexts.emplace(id, std::move(c));
    enqueue(raw, true);
    return id;
}

void waitUntil(const std::function<bool()>& isReady)
{
    if (!inFiber()) {
        // Only tests and start-up code wait on the main stack; they drive the loop themselves.
        QTimer tick;
        tick.start(5);
        while (!isReady()) {
            BeforeContextWaits();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return;
    }
    while (!isReady()) suspend();
}

void yield()
{
    if (!inFiber()) {
        BeforeContextWaits();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return;
    }
    Context* c = S().running;
    enqueue(c, false);
    suspend();
}

void giveWay()
{
    if (!inFiber()) return;
    auto& s = S();
    Context* c = s.running;
    bool othersReady = std::any_of(s.ready.begin(), s.ready.end(), [c](int id) { return id != c->id; });
    if (!othersReady) return;
    // Queued behind them, and on the dispatcher's next turn rather than the yield timer's.
    enqueue(c, true);
    suspend();
}

void wake(int id)
{
    auto& s = S();
    auto it = s.contexts.find(id);
    if (it == s.contexts.end()) return;
    if (it->second.get() == s.running) return;
    enqueue(it->second.get(), true);
}

bool alive(int id) { return S().contexts.count(id) != 0; }

bool idle() { return S().ready.empty(); }

std::vector<int> contexts()
{
    std::vector<int> ids;
    for (auto& [id, c] : S().contexts) ids.push_back(id);
    return ids;
}

std::string endReason(int id)
{
    auto& s = S();
    auto it = s.ended.find(id);
    return it == s.ended.end() ? std::string() : it->second;
}

void killAll()
{
    auto& s = S();
    s.ready.clear();
    while (!s.contexts.empty()) {
        Context* c = s.contexts.begin()->second.get();
        c->finished = true;  // nothing may queue it again while it unwinds
        // Destroying a suspended fiber unwinds its stack inside the fiber, running destructors;
        // the context stays known meanwhile, so those destructors find its windows.
        Context* previous = s.running;
        s.running = c;
        void* save = nullptr;
        intoFiberBegins(c, &save);
        c->fiber = ctx::fiber();
        backOnMain(save);
        s.running = previous;
        BeforeContextWaits();
        if (s.endHook) s.endHook(c->id, c->state);
        s.ended[c->id] = "stopped";
        s.contexts.erase(c->id);
    }
    s.ready.clear();
}

ContextState* state(int id)
{
    auto& s = S();
    if (id < 0) return s.running ? &s.running->state : nullptr;
    auto it = s.contexts.find(id);
    return it == s.contexts.end() ? nullptr : &it->second->state;
}

void setEndHook(std::function<void(int, ContextState&)> hook) { S().endHook = std::move(hook); }

}  // namespace zrt::sched
