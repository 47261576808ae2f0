// Program and procedures: starting contexts, return points, the end of a procedure and of the program.
#include "runtime/ui/scheduler.h"
#include "runtime/ui/termination.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QCursor>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace zrt {

namespace {

struct LeaveSignal {};  // thrown by LeaveFrame, caught by the innermost Frame::run

void restoreCursor(sched::ContextState& st)
{
    if (st.busyCursor) {
        st.busyCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void endOfContext(int, sched::ContextState& st)
{
    restoreCursor(st);
    auto windows = st.windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) DisposeWindowObject(*it);
    st.windows.clear();
}

}  // namespace

void EnsureApplication()
{
    static bool hooked = false;
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "zelmoran";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // The program ends when Main returns, not when its frame is hidden in FinishProcedure.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!hooked) {
        hooked = true;
        InstallFontSubstitutes();
        sched::setEndHook(&endOfContext);
        // The desktop session ending closes the frame the way its close box does: every
        // procedure is asked first.
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) {
            if (Window* f = AppFrame()) f->postUser(EventCloseWindow, 0);
        });
    }
}

int RunMain(ProcedureFn main)
{
    EnsureApplication();
    CloseFrameOnTermination();
    int first = StartProcedure(std::move(main));
    // The program ends when every procedure has ended (Main is the last).
    QObject guard;
    auto check = [first] {
        if (sched::contexts().empty() || !sched::alive(first)) QCoreApplication::quit();
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &guard, check);
    poll.start(50);
    return QApplication::exec();
}

int StartProcedure(ProcedureFn procedure, int stack)
{
    EnsureApplication();
    return sched::start([p = std::move(procedure)] {
        try {
            p();
        } catch (const LeaveSignal&) {
            // LeaveFrame outside any return point ends the procedure.
        }
    }, stack);
}

void HaltProgram(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(0);
}

int CurrentContext() { return sched::current(); }

Frame::Frame()
{
    if (auto* st = sched::state()) {
        ++st->frameDepth;
        windowsBefore_ = st->windows.size();
        busyBefore_ = st->busyCursor;
    }
}

Frame::~Frame()
{
    auto* st = sched::state();
    if (!st) return;
    --st->frameDepth;
    // Whatever the procedure opened is discarded when it returns, and a wait cursor it set is undone.
    if (st->windows.size() > windowsBefore_) {
        std::vector<Window*> opened(st->windows.begin() + static_cast<std::ptrdiff_t>(windowsBefore_), st->windows.end());
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) DisposeWindowObject(*it);
        st->windows.resize(std::min(st->windows.size(), windowsBefore_));
    }
    if (st->busyCursor && !busyBefore_) restoreCursor(*st);
    if (Window* top = OpenTopWindow()) top->setInputEnabled(true);
}

void Frame::run(const std::function<void()>& body)
{
    try {
        body();
    } catch (const LeaveSignal&) {
    }
}

void LeaveFrame() { throw LeaveSignal{}; }

void EndProcedure()
{
    auto* st = sched::state();
    if (!st) return;
    restoreCursor(*st);
    auto windows = st->windows;
    for (Window* w : windows)
        if (w->closed) DisposeWindowObject(w);
}

void SetMouseCursor(int cursor)
{
    auto* st = sched::state();
    bool busy = cursor == CursorBusy;
    if (st) {
        if (busy && !st->busyCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            st->busyCursor = true;
        } else if (!busy) restoreCursor(*st);
    }
}

bool MouseCursorBusy()
{
    auto* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

void Beep()
{
    NoteBeep();
    QApplication::beep();
}

}  // namespace zrt
