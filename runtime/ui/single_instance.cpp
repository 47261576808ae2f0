#include "runtime/ui/single_instance.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zrt {

namespace {

constexpr char kAsk[] = "activate\n";
constexpr char kShown[] = "shown\n";
constexpr char kNotYet[] = "starting\n";
constexpr int kAnswerWaitMs = 2000;  // a running copy busy for longer than this is not waited for

std::string socketPath(const std::string& base) { return base + ".sock"; }

struct Claim {
    std::string base;
    std::unique_ptr<QLockFile> lock;
    QPointer<QLocalServer> server;
    std::function<bool()> activate;
    int activations = 0;

    // The application object outlives us, so its server never closes by itself at process end;
    // the endpoint goes before the lock does, so the next holder never finds ours.
    ~Claim()
    {
        if (lock && !base.empty())
            ::unlink(socketPath(base).c_str());
    }
};

Claim& claim()
{
    static Claim c;
    return c;
}

// Keeps only characters that are safe in a file name, so an odd DISPLAY value cannot point the
// endpoint somewhere else.
std::string safeName(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        out += ok ? ch : '_';
    }
    return out.empty() ? "none" : out;
}

std::string desktopName()
{
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return safeName(value);
    }
    return "console";
}

bool showFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<QMainWindow*>(w);
        if (!frame || !frame->isVisible())
            continue;
        if (frame->isMinimized())
            frame->showNormal();
        frame->raise();
        frame->activateWindow();
        return true;
    }
    return false;
}

void answer(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine();
        if (line != kAsk)
            continue;
        Claim& c = claim();
        ++c.activations;
        bool shown = c.activate ? c.activate() : showFrame();
        socket->write(shown ? kShown : kNotYet);
        socket->flush();
        socket->disconnectFromServer();
        return;
    }
}

// Listening needs the application object; a start without one yet listens as soon as it exists.
void listen()
{
    Claim& c = claim();
    if (!c.lock || c.server)
        return;
    QString path = QString::fromStdString(socketPath(c.base));
    // We hold the lock, so an endpoint still lying there was left by a copy that crashed.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Without an endpoint this copy still runs; later starts then end without showing it.
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { answer(socket); });
            if (socket->canReadLine())
                answer(socket);
        }
    });
    c.server = server;
}

}  // namespace

std::string InstanceEndpointBase()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("zelmoran-%1-%2").arg(::getuid()).arg(QString::fromStdString(desktopName())))
        .toStdString();
}

bool ClaimSingleInstance(const std::string& base)
{
    Claim& c = claim();
    if (c.lock)
        return true;
    std::string where = base.empty() ? InstanceEndpointBase() : base;
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(where + ".lock"));
    // Only a lock whose process is gone counts as stale, never an old one: a copy may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // A lock we cannot even write (no runtime folder) must not stop the program from running.
        if (lock->error() != QLockFile::LockFailedError)
            return true;
        AskRunningInstance(where);
        return false;
    }
    c.base = where;
    c.lock = std::move(lock);
    if (QCoreApplication::instance())
        listen();
    else
        qAddPreRoutine(listen);
    return true;
}

void ReleaseSingleInstance()
{
    Claim& c = claim();
    if (c.server) {
        c.server->close();
        delete c.server.data();
    }
    c.lock.reset();
    c.base.clear();
}

void SetInstanceActivation(std::function<bool()> activate) { claim().activate = std::move(activate); }

int InstanceActivationCount() { return claim().activations; }

bool AskRunningInstance(const std::string& base)
{
    std::string path = socketPath(base);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool shown = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, kAsk, sizeof kAsk - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kAsk - 1)) {
        std::string reply;
        pollfd p{fd, POLLIN, 0};
        char buffer[32];
        while (reply.find('\n') == std::string::npos && ::poll(&p, 1, kAnswerWaitMs) > 0) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        shown = reply == kShown;
    }
    ::close(fd);
    return shown;
}

}  // namespace zrt
