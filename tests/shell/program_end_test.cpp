// How the real Main ends, each case in a process of its own (a death test), so that the end is the
// one a real process has: RunMain's status, then the static objects go.
// - A desktop's log-out (SIGTERM) while a procedure waits in a message box or the file dialog, or
//   while Main waits for a procedure it called: the program closes down as by the frame's close box
//   and ends with status 0.
// - An idle program wakes for its clock only, and the end of Main ends the event loop.
#include "runtime/core/ini.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/window.h"
#include "program/globals.h"
#include "shell/procedures.h"
#include "tests/shell/support.h"
#include "tests/ui/fixtures.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace zrt;

constexpr int PEOVIEW = -2, EXIT = -4, HELPABOUT = -24;

// A procedure of its own window that asks a question as soon as the window is open; the
// close-down then reaches it once the question is answered.
void AsksOnOpen(int buttons)
{
    FixedString<20> answer;
    WindowHandle w = OpenWindow(uitest::Win("ASKS$WINDOW", {uitest::PushButton("?OK", "OK", 4, 4)}));
    ActivateWindow(w);
    bool asked = false;
    uitest::Loop([&] {
        if (CurrentEvent() == EventOpenWindow && !asked) {
            asked = true;
            answer = std::to_string(MessageBox("Keep going?", "Question", IconQuestion, buttons));
            PutIniValue("ZELMORAN.INI", "Asks", "Answer", answer.str());
        }
        return 0;
    });
    DisposeWindow(w);
}

void ChoosesAFile()
{
    FixedString<80> name;
    FileDialog("Pick", Var(name));
    PutIniValue("ZELMORAN.INI", "Asks", "Answer", "file dialog closed");
}

struct Case {
    const char* what;
    std::function<void()> open;         // on the main stack, once the frame is up
    std::function<bool()> waiting;      // the box or dialog is up
    const char* answer;                 // what the procedure was told, "" when it was not asked
};

// Runs in the child: Main, the case's box, SIGTERM; then the end a real process has (exit with
// RunMain's status, static objects destroyed). Writes what it saw to stderr for the parent.
[[noreturn]] void RunAndTerminate(const Case& c, const std::string& folder)
{
    QDir::setCurrent(QString::fromStdString(folder));  // the data files the browse creates go there
    shelltest::App();
    InitGlobalData();
    InstallStandardActions();
    auto* script = new QTimer;
    int step = 0;
    QObject::connect(script, &QTimer::timeout, [&c, &step] {
        Window* f = AppFrame();
        if (step == 0 && f && f->topWidget() && f->topWidget()->isVisible()) {
            c.open();
            step = 1;
        } else if (step == 1 && c.waiting()) {
            step = 2;
            ::raise(SIGTERM);
        }
    });
    script->start(10);
    // A close-down that never finishes fails here rather than at the test runner's limit.
    QTimer::singleShot(10000, [] { std::fputs("close-down did not finish\n", stderr); std::_Exit(3); });
    int status = RunMain(Main);
    std::fprintf(stderr, "main section %s; answer [%s]\n",
                 GetIniValue("ZELMORAN.INI", "Main", "Width").empty() ? "missing" : "saved",
                 GetIniValue("ZELMORAN.INI", "Asks", "Answer").c_str());
    std::exit(status);
}

TEST(ProgramEndDeathTest, LogOutWithABoxOpenClosesDownAndEndsWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto boxOpen = [] { return !OpenMessageBoxes().empty(); };
    const Case cases[] = {
        {"a started procedure waiting in a message box, with no window of its own",
         [] { StartProcedure([] { MessageBox("Not available yet.", "Zelmoran", IconExclamation); }); }, boxOpen, ""},
        {"File, People, then a message box over the browse",
         [] {
             AppFrame()->menuActions().at(PEOVIEW)->trigger();
             StartProcedure([] { MessageBox("Over the browse.", "Zelmoran"); });
         },
         boxOpen, ""},
        {"a question in a procedure with its own window",
         [] { StartProcedure([] { AsksOnOpen(ButtonYes | ButtonNo | ButtonCancel); }); }, boxOpen, "64"},
        {"an OK box in a procedure with its own window",
         [] { StartProcedure([] { AsksOnOpen(ButtonOK); }); }, boxOpen, "1"},
        {"the file dialog", [] { StartProcedure(ChoosesAFile); }, [] { return !OpenFileDialogs().empty(); },
         "file dialog closed"},
        // Main waits in the call, so its own loop cannot see the request until the called window goes.
        {"Help, About: a window of a procedure Main called and waits for",
         [] { AppFrame()->menuActions().at(HELPABOUT)->trigger(); },
         [] {
             Window* called = OpenTopWindow(AppFrame()->context());
             return called && called != AppFrame() && called->topWidget() && called->topWidget()->isVisible();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::ConfigFolder config;
        const std::string expected =
            std::string("main section saved; answer \\[") + c.answer + "\\]";
        EXPECT_EXIT(RunAndTerminate(c, config.path()), ::testing::ExitedWithCode(0), expected);
    }
}

// While the program idles, no repeating timer faster than the frame's clock (once a second) fires;
// Exit then ends the loop.
[[noreturn]] void IdleThenExit(const std::string& folder)
{
    QDir::setCurrent(QString::fromStdString(folder));
    shelltest::App();
    InitGlobalData();
    InstallStandardActions();
    struct Watch : QObject {
        int clockTicks = 0;
        QStringList fast;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Timer)
                if (auto* t = qobject_cast<QTimer*>(o); t && !t->isSingleShot()) {
                    if (t->interval() >= 1000) ++clockTicks;
                    else if (!fast.contains(QString::number(t->interval()))) fast << QString::number(t->interval());
                }
            return false;
        }
    };
    auto* watch = new Watch;
    qApp->installEventFilter(watch);
    auto* script = new QTimer;
    script->setSingleShot(true);  // rearmed by hand, so it is no repeating timer itself
    QObject::connect(script, &QTimer::timeout, [watch, script] {
        if (watch->clockTicks >= 2) {
            if (Window* f = AppFrame()) f->menuActions().at(EXIT)->trigger();
            return;
        }
        script->start(100);
    });
    script->start(100);
    QTimer::singleShot(10000, [] { std::fputs("the program did not end\n", stderr); std::_Exit(3); });
    int status = RunMain(Main);
    std::fprintf(stderr, "fast timers [%s]\n", watch->fast.join(",").toLatin1().constData());
    std::exit(status);
}

TEST(ProgramEndDeathTest, IdleProgramWakesOnlyForItsClockAndEndsWithMain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shelltest::ConfigFolder config;
    EXPECT_EXIT(IdleThenExit(config.path()), ::testing::ExitedWithCode(0), "fast timers \\[\\]");
}

}  // namespace
