// SIGTERM through a self-pipe: the handler only writes one byte (all a signal handler may safely
// do); the event loop reads it and closes the frame as its close box would, so every procedure is
// asked and the frame's geometry is saved.
#include "runtime/ui/termination.h"

#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zrt {

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void onTerminate(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; the byte may be dropped.
    [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void drain(int fd)
{
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

void terminationRequested()
{
    drain(pipeEnds[0]);
    CloseDownForSessionEnd();
}

}  // namespace

void CloseDownForSessionEnd()
{
    DismissOpenDialogs();
    Window* f = AppFrame();
    if (!f)
        QCoreApplication::quit();  // no frame yet: nothing to save, nobody to ask
    else if (!f->isClosed())
        AskFrameToClose(f);
}

void AskFrameToClose(Window* frame)
{
    frame->postUser(EventCloseWindow, 0);
    Window* called = OpenTopWindow(frame->context());
    if (called && called != frame && !called->isClosed()) {
        called->setCloseDownAnswer(0);
        called->post({EventCloseDown, 0, 0, 0, true});
    }
}

void CloseFrameOnTermination()
{
    if (pipeEnds[0] >= 0) return;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;  // the default action (ending at once) stays
    }
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { terminationRequested(); });

    struct sigaction action {};
    action.sa_handler = &onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace zrt
