#pragma once
// The runtime's services for procedures: execution contexts, windows from definitions, events,
// controls, message boxes and the file dialog. Procedures call these and never Qt directly.
//
// Every function works on the calling execution context: its current window (the one it opened
// last and has not disposed, even once closed, so FinishProcedure can still save its geometry) and
// its current event (that of the newest window whose closing the event loop has not yet reported).
// A Frame disposes the windows opened inside it when it ends. Controls are addressed by number
// (see definition.h for the numbering rule); 0 means the window where a function allows it.
#include "runtime/core/variable.h"
#include "runtime/ui/definition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zrt {

// ---- Events, properties, keys, message boxes -------------------------------------------------
enum Event : int {
    EventAccepted = 0x01, EventNewSelection = 0x02, EventScrollUp = 0x03, EventScrollDown = 0x04,
    EventPageUp = 0x05, EventPageDown = 0x06, EventScrollTop = 0x07, EventScrollBottom = 0x08,
    EventAlertKey = 0x0F, EventScrollDrag = 0x14,
    EventCloseWindow = 0x201, EventCloseDown = 0x202, EventOpenWindow = 0x203, EventGainFocus = 0x206,
    EventTimer = 0x20B, EventCompleted = 0x225, EventSized = 0x231,
};
// Property codes. GetProperty and SetProperty refuse any other code (an error naming it); a code
// added here must be added to KnownProperty in properties.cpp as well.
enum Prop : int {
    PropText = 0x7C00, PropXPos = 0x7C02, PropYPos = 0x7C03, PropWidth = 0x7C04, PropHeight = 0x7C05,
    PropRangeHigh = 0x7C15, PropResize = 0x7C1A, PropPreviewQueue = 0x7C53, PropPrintOnClose = 0x7C54,
    PropDefault = 0x7C5E, PropDisable = 0x7C5F, PropHide = 0x7C65, PropVScroll = 0x7C67, PropIcon = 0x7C68,
    PropMaximize = 0x7C6F, PropTimer = 0x7C86, PropHScroll = 0x7C8B, PropItems = 0x7C8E,
    PropVScrollPos = 0x7C9E, PropStatusText = 0x7D01, PropAlrt = 0x7D06,
};
enum Key : int {
    KeyMouseLeft2 = 0x05, KeyEnter = 0x0D, KeyEscape = 0x1B, KeyInsert = 0x2D, KeyDelete = 0x2E,
    KeyShift = 0x100, KeyCtrl = 0x200, KeyAlt = 0x400, KeyCtrlEnter = 0x20D,
    // A printable character other than a letter, a digit or the space bar: KeyPrintable plus its
    // Latin-1 code, so that "-" or "." never reads as Insert or Delete ("!".."(" as page or arrow
    // keys). KeyChar gives the character itself.
    KeyPrintable = 0x800,
};
enum Button : int { ButtonOK = 1, ButtonYes = 2, ButtonNo = 4, ButtonRetry = 16, ButtonCancel = 64 };
enum Icon : int { IconNone = 0, IconStop = 1, IconQuestion = 2, IconExclamation = 3 };
enum Cursor : int { CursorNormal = 0, CursorBusy = 1 };
constexpr int LoopBreakLeave = 0xFFFF;

// ---- Program and procedures -----------------------------------------------------------------
using ProcedureFn = std::function<void()>;

// Runs `main` as the first procedure (context 1) on the Qt event loop and returns when every
// procedure has ended. Creates the QApplication when there is none.
int RunMain(ProcedureFn main);
// Starts a procedure in a new execution context (fiber) and returns its number at once.
// `stack` is a floor: the runtime rounds it up to a size that is safe for Qt calls.
int StartProcedure(ProcedureFn procedure, int stack = 25000);
// Ends the process at once with status 0 after writing `text` to standard error.
[[noreturn]] void HaltProgram(const std::string& text);
int CurrentContext();  // number of the running context (0 on the main stack)

// EnterFrame / LeaveFrame: a procedure's return point. LeaveFrame throws a private exception that
// the innermost Frame of the context catches, so C++ objects between are destroyed properly.
class Frame {
public:
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Runs body; returns normally when body returns or when LeaveFrame was called inside it.
    void run(const std::function<void()>& body);

private:
    std::size_t windowsBefore_ = 0;
    bool busyBefore_ = false;
};
[[noreturn]] void LeaveFrame();
void EndProcedure();  // ends the current procedure's bookkeeping; its windows are disposed

// ---- Windows --------------------------------------------------------------------------------
// A variable bound to the control named `control` ("?PEO:LASTNAME", "?LIST").
struct Binding {
    std::string control;
    VarRef var;
};
using Bindings = std::vector<Binding>;

using WindowHandle = int;  // 0 = none
// Creates the structure from its definition, bound to `bindings`; it becomes the context's
// current window (shown by ActivateWindow). A missing binding for a control that shows a
// variable is an error reported with the module, label and control.
WindowHandle OpenWindow(const std::string& module, const std::string& label, const Bindings& bindings = {});
// The same from a definition already in memory (numbered by NumberStructure or by hand).
WindowHandle OpenWindow(const StructureDef& definition, const Bindings& bindings = {});
void ActivateWindow(WindowHandle w = 0);  // shows it and gives it the focus; 0 = current
void CloseWindow(WindowHandle w = 0);     // the event loop ends afterwards
void DisposeWindow(WindowHandle w = 0);
WindowHandle CurrentWindow();

// ---- Events ---------------------------------------------------------------------------------
// Waits for the next event of the current window; false when the window has closed.
bool EventLoopHead();
// 0: perform the event's default action and go on; 1: discard the default action;
// LoopBreakLeave: leave the loop (EventLoopHead returns false next).
void EventLoopTail(int loopBreak);
int CurrentEvent();
int CurrentField();   // control number of the event, 0 for window events, negative for menu items
void PostEvent(int event, int control = 0);
int KeyCode();        // runtime key code of the last key or mouse action (see Key)
int KeyChar();        // character of the last key, 0 when none

// ---- Controls -------------------------------------------------------------------------------
void SelectControl(int control, int row = 0);  // focus; row > 0 highlights a list row; 0 = select all
void DisplayControls(int first = 0, int last = 0);  // 0,0 = all
int FocusedControl();
std::string GetProperty(int control, int prop, int index = 0);  // control 0: the window
int GetPropertyInt(int control, int prop, int index = 0);
void SetProperty(int control, int prop, const std::string& value, int index = 0);
void SetProperty(int control, int prop, int value, int index = 0);
void SetPropertyFromVariable(int control, int prop, const VarRef& var, int index = 0);
struct Position { int x = 0, y = 0, width = 0, height = 0; };
Position GetPosition(int control);  // control 0: the window
void SetPosition(int control, const Position& p);
// Whether the current window's position can be set: false for a top-level window on a desktop that
// places top-level windows itself (Wayland); its size and maximised state can still be set.
bool WindowCanBePlaced();
void HideControls(int first, int last = 0);
void UnhideControls(int first, int last = 0);
void EnableControl(int first, int last = 0);
void DisableControl(int first, int last = 0);
int ListChoice(int control);  // highlighted row of a list, 0 when none
void SetMouseCursor(int cursor);
void Beep();
// A system sound by its code, as the timed message asks for one: 0 the default sound, 0x10 stop,
// 0x20 question, 0x30 exclamation, 0x40 information; any other code is the plain beep.
enum Sound : int { SoundDefault = 0, SoundStop = 0x10, SoundQuestion = 0x20, SoundExclamation = 0x30, SoundInformation = 0x40 };
void Beep(int sound);

// ---- Message boxes and the file dialog ------------------------------------------------------
// text: "|" starts a new line. buttons: sum of Button values (0 = OK). Returns the button pressed;
// Escape or the close box gives Cancel (or No, or OK when that is the only button).
int MessageBox(const std::string& text, const std::string& title = "", int icon = IconNone,
               int buttons = ButtonOK, int defaultButton = 0);
// filter: "desc|pattern|desc|pattern". Returns true when a file was chosen (its name in `fileName`).
bool FileDialog(const std::string& title, VarRef fileName, const std::string& filter = "");

}  // namespace zrt
