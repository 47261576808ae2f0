// Program and procedures: starting contexts, return points, the end of a procedure and of the program.
#include "runtime/ui/hot_letters.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/sound.h"
#include "runtime/ui/termination.h"
#include "runtime/ui/actions.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QCursor>
#include <QFontInfo>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QProcess>
#include <QStandardPaths>
#include <QSessionManager>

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

// Dialog buttons carry words; the style's generic pictures beside them (a green arrow on OK, a red
// cross on Cancel) say nothing the word does not and clash with the program's own icons.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// F1 opens the user guide's contents from wherever the user is, as in every desktop program.
class HelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_F1 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && HasStandardAction("helpcontents")) {
                PerformStandardAction("helpcontents", nullptr);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// Message boxes, dialogs and help take the face and size the windows are designed in (MS Sans
// Serif 8 points, through the same substitutes), so the program reads as one.
void useTheWindowsFace()
{
    QFont face(QStringLiteral("MS Sans Serif"), 8);
    face.setFamily(QFontInfo(face).family());
    QApplication::setFont(face);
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
        useTheWindowsFace();
        QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
        qApp->installEventFilter(new HelpKey(qApp));
        qApp->installEventFilter(NewHotLetterFilter(qApp));
        sched::setEndHook(&endOfContext);
        // The desktop session ending closes the frame the way its close box does: every
        // procedure is asked first.
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                         [](QSessionManager&) { CloseDownForSessionEnd(); });
    }
}

int RunMain(ProcedureFn main)
{
    EnsureApplication();
    CloseFrameOnTermination();
    // The program ends when Main does, however it ends (a return, LeaveFrame, an error): its end
    // queues the loop's end, so an idle program has no reason to wake up.
    struct EndsTheLoop {
        ~EndsTheLoop() { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection); }
    };
    StartProcedure([main = std::move(main)] {
        EndsTheLoop atTheEnd;
        main();
    });
    int status = QApplication::exec();
    // Procedures still waiting (in a message box, say) are unwound now, while everything their
    // destructors reach still exists, not among the static objects at the process's end.
    sched::killAll();
    return status;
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
        if (w->isClosed()) DisposeWindowObject(w);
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

namespace {
PlayedSound g_lastSound;
}

PlayedSound LastSound() { return g_lastSound; }

std::string SoundName(int sound)
{
    switch (sound) {
    case SoundDefault: return "bell";
    case SoundStop: return "dialog-error";
    case SoundQuestion: return "dialog-question";
    case SoundExclamation: return "dialog-warning";
    case SoundInformation: return "dialog-information";
    default: return {};
    }
}

void Beep(int sound)
{
    NoteBeep();
    g_lastSound = {sound, SoundName(sound)};
    // The desktop's sound theme plays the named sound when its player is installed; otherwise
    // (and for a code without a name) the display's bell rings. The arguments are fixed words.
    static const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!g_lastSound.name.empty() && !player.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen")
        && QProcess::startDetached(player, {QStringLiteral("--id=") + QString::fromStdString(g_lastSound.name)}))
        return;
    QApplication::beep();
}

}  // namespace zrt
