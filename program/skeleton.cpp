// The procedure skeleton. Invariant: a procedure's finish steps, geometry save and CallResponse
// happen once and in that order, however the procedure ends, because callers read CallResponse
// the moment the call returns.
#include "program/skeleton.h"

#include "program/geometry.h"
#include "program/globals.h"

using namespace zrt;

void Procedure::EnterProtocol()
{
    OwnRequest = EntryRequest = CallRequest;
    OwnResponse = 2;
    RefreshPending = false;
    CallRequest = 0;
    CallResponse = 0;
}

void Procedure::ShowWindow()
{
    ActivateWindow(Window);
    WindowIsOpen = true;
    if (KeepsGeometry)
        RestoreWindowGeometry(IniFile, Name);
}

void Procedure::AtFinish(std::function<void()> step) { finishSteps_.push_back(std::move(step)); }

bool Procedure::WindowEvents(const std::function<void()>& initialise, const std::function<void()>& redisplay)
{
    auto show = [&] {
        if (redisplay)
            redisplay();
        else
            RedisplayWindow(*this);
    };
    switch (CurrentEvent()) {
    case EventOpenWindow:
        if (!WindowIsReady) {
            if (initialise)
                initialise();
            show();
            WindowIsReady = true;
        }
        return true;
    case EventGainFocus:
        if (WindowIsReady) {
            RefreshPending = true;
            show();
        } else {
            WindowIsReady = true;
            if (initialise)
                initialise();
            show();
        }
        return true;
    default:
        return false;
    }
}

void Procedure::AfterCall(const std::function<void()>& redisplay)
{
    OwnRequest = EntryRequest;
    if (redisplay)
        redisplay();
    else
        RedisplayWindow(*this);
}

void Procedure::finishSteps()
{
    if (finished_)
        return;
    finished_ = true;
    auto steps = std::move(finishSteps_);
    for (auto& step : steps)
        step();
    if (WindowIsOpen) {
        if (KeepsGeometry)
            SaveWindowGeometry(IniFile, Name);
        CloseWindow(Window);
    }
    CallResponse = OwnResponse != 0 ? OwnResponse : 2;
}

void Procedure::Finish()
{
    finishSteps();
    LeaveFrame();
}

void RedisplayWindow(Procedure& proc, const std::function<void()>& refresh)
{
    proc.FocusedControl = FocusedControl();
    if (refresh) refresh();
    DisplayControls(0, 0);
    proc.RefreshPending = false;
    // Control 0 would mean "revalidate everything", so only a real control gets its focus back.
    if (proc.FocusedControl != 0 && FocusedControl() != proc.FocusedControl)
        SelectControl(proc.FocusedControl);
}

void RunProcedure(Procedure& proc, const std::function<void()>& body)
{
    {
        zrt::Frame returnPoint;
        returnPoint.run([&] {
            body();
            proc.Finish();
        });
        // A routine that left through the return point before the finish still gets it, so the
        // files are given back and the caller reads an answer.
        if (!proc.finished_)
            proc.finishSteps();
    }
    EndProcedure();
}
