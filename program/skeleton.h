#pragma once
// The skeleton every window procedure shares, written once:
//
//   Procedure proc("DemoMsgBox");
//   proc.Window = OpenWindow("zelmo005", "DEMOMSGBOX$WINDOW", bindings);
//   RunProcedure(proc, [&] {
//       proc.EnterProtocol();               // OwnRequest = EntryRequest = CallRequest ...
//       UseDataFiles(proc, {&PEOPLE});      // data/: taken into use now, given back at the finish
//       proc.ShowWindow();                  // activate, WindowIsOpen, restore the geometry
//       while (EventLoopHead()) {
//           int LoopBreak = 0;
//           proc.WindowEvents([&] { /* one-time initialisation */ });
//           switch (CurrentField()) { ... }
//           EventLoopTail(LoopBreak);
//       }
//   });                                     // FinishProcedure and EndProcedure on every path
//
// FinishProcedure runs exactly once, whether the loop ended, the body returned early or a routine
// left through the return point (LeaveFrame); after it, CallResponse holds OwnResponse (2 for 0).
#include "runtime/ui/ui.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Procedure {
    explicit Procedure(std::string name) : Name(std::move(name)) {}
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

    const std::string Name;        // the procedure's name: its INI section
    std::string IniFile = "ZELMORAN.INI";
    bool KeepsGeometry = true;     // false: no geometry is restored or saved (modal helpers)

    std::int32_t OwnRequest = 0;
    std::int32_t EntryRequest = 0;
    std::int32_t OwnResponse = 2;
    bool WindowIsOpen = false;
    bool WindowIsReady = false;
    bool RefreshPending = false;
    int FocusedControl = 0;
    zrt::WindowHandle Window = 0;

    // OwnRequest = EntryRequest = CallRequest; OwnResponse = 2; CallRequest = CallResponse = 0.
    void EnterProtocol();
    // Activates the window, sets WindowIsOpen and restores its geometry (unless KeepsGeometry is off).
    void ShowWindow();
    // A step of FinishProcedure (giving a data file back); steps run in the order they were added.
    void AtFinish(std::function<void()> step);
    // The skeleton's window events: EventOpenWindow initialises once (unless ready); EventGainFocus
    // initialises when not yet ready, else sets RefreshPending and redisplays. `redisplay` defaults
    // to the shared RedisplayWindow. Returns true when the event was one of the two.
    bool WindowEvents(const std::function<void()>& initialise,
                      const std::function<void()>& redisplay = {});
    // After every call a procedure makes: OwnRequest back to EntryRequest, then redisplay.
    void AfterCall(const std::function<void()>& redisplay = {});
    // FinishProcedure: the finish steps, the geometry saved and the window closed when it is open,
    // CallResponse = OwnResponse (2 when 0), then out through the return point.
    [[noreturn]] void Finish();

private:
    friend void RunProcedure(Procedure&, const std::function<void()>&);
    std::vector<std::function<void()>> finishSteps_;
    bool finished_ = false;
    void finishSteps();
};

// The shared RedisplayWindow: remember the focused control, bring the window up to date (`refresh`,
// a procedure's own step: the viewer reloading its file, the graphics viewer its picture),
// redisplay every control from its variable, clear RefreshPending, give the focus back when it
// moved.
void RedisplayWindow(Procedure& proc, const std::function<void()>& refresh = {});

// Runs `body` inside the procedure's return point; FinishProcedure follows on every path that did
// not run it, and then EndProcedure discards the procedure's windows.
void RunProcedure(Procedure& proc, const std::function<void()>& body);
