// Main: the application frame. Keeps the data version, shows the day, date and time, and turns
// menu choices into procedures: a started one runs beside Main in a context of its own, a
// called one makes Main wait until it returns.
#include "runtime/core/dates.h"
#include "runtime/core/ini.h"
#include "runtime/core/pictures.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"
#include "shell/globals.h"
#include "shell/procedures.h"

#include <cstdint>
#include <functional>
#include <string>

using namespace zrt;

namespace {

// Menu items of MAIN$APPFRAME, by the numbers the definition gives them.
enum MainMenu : int {
    PEOVIEW = -2, DEMOGUIDE = -6, RUNTALLY = -8, COMMENTS = -9, VAULTMAP = -10, DEMODATE = -11,
    GRAPHICSVIEW = -12, DEMOMSGBOX = -13, DEMOTIMEMSG = -14, PEOREPORT = -16, HELPABOUT = -24,
};

constexpr int StartStack = 25000;
constexpr int ClockInterval = 100;  // hundredths of a second: the clock shows seconds
constexpr int DaySlot = 9;

struct MainState {
    std::int32_t OwnRequest = 0, EntryRequest = 0, OwnResponse = 2;
    bool WindowIsOpen = false, WindowIsReady = false, RefreshPending = false;
    std::int32_t FocusedControl = 0;
    WindowHandle Frame = 0;
};

void ShowClock(const FixedString<63>& DayNames)
{
    std::int32_t today = Today();
    std::int32_t now = Clock();
    int weekday = ((today % 7) + 7) % 7;
    std::string dayName(TrimRight(DayNames.raw().substr(static_cast<std::size_t>(weekday) * DaySlot, DaySlot)));
    SetProperty(0, PropStatusText, dayName + ", " + Format(Var(today), "D4"), 3);
    SetProperty(0, PropStatusText, Format(Var(now), "T3"), 4);
}

void RedisplayWindow(MainState& lcl)
{
    lcl.FocusedControl = FocusedControl();
    DisplayControls(0, 0);
    lcl.RefreshPending = false;
    // Control 0 would mean "revalidate everything", so only a real control gets its focus back.
    if (lcl.FocusedControl != 0 && FocusedControl() != lcl.FocusedControl)
        SelectControl(lcl.FocusedControl);
}

void ReadDataVersion()
{
    auto stored = Decimal<5, 2>::fromText(GetIniValue("ZELMORAN.INI", "Defaults", "Version", "99"));
    GLO.APPVERSION = stored ? *stored : Decimal<5, 2>(0);
    if (GLO.APPVERSION == 99) {
        GLO.APPVERSION = 1;
        PutIniNumber("ZELMORAN.INI", "Defaults", "Version", GLO.APPVERSION.toReal());
    }
}

void StartTextViewer(const char* title, const char* file)
{
    GLO.VIEWTITLE = title;
    GLO.VIEWFILE = file;
    StartProcedure(ViewTextFile, StartStack);
}

[[noreturn]] void FinishProcedure(MainState& lcl)
{
    if (lcl.WindowIsOpen) {
        SaveWindowGeometry("ZELMORAN.INI", "Main");
        CloseWindow(lcl.Frame);
    }
    CallResponse = lcl.OwnResponse != 0 ? lcl.OwnResponse : 2;
    LeaveFrame();
}

// One menu choice; true when it ran a procedure (the window is then redisplayed).
bool Dispatch(int item)
{
    switch (item) {
    case PEOVIEW: StartProcedure(PeoView, StartStack); return true;
    case DEMOGUIDE: StartTextViewer("Guide to demonstrations in the sample application", "DEMOGIDE.TXT"); return true;
    case RUNTALLY: StartTextViewer("Application Statistics from RUNTALLY template", "RUNTALLY.TXT"); return true;
    case COMMENTS: StartTextViewer("Programmer comments in source code", "ZELMO002.ZMS"); return true;
    case VAULTMAP: StartTextViewer("Global Data and Files from VAULTMAP template", "VAULTMAP.TXT"); return true;
    case DEMODATE: StartProcedure(DemoDate, StartStack); return true;
    case GRAPHICSVIEW: StartProcedure(GraphicsView, StartStack); return true;
    case DEMOMSGBOX: StartProcedure(DemoMsgBox, StartStack); return true;
    case DEMOTIMEMSG: StartProcedure(DemoTimeMsg, StartStack); return true;
    case PEOREPORT: PeoReport(); return true;
    case HELPABOUT: HelpAbout(); return true;
    default: return false;  // standard items: the runtime performs them in EventLoopTail
    }
}

}  // namespace

void Main()
{
    FixedString<63> DayNames;
    DayNames = "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
    MainState lcl;

    lcl.Frame = OpenWindow("zelmo003", "MAIN$APPFRAME");
    zrt::Frame returnPoint;
    returnPoint.run([&] {
        lcl.OwnRequest = lcl.EntryRequest = CallRequest;
        lcl.OwnResponse = 2;
        lcl.RefreshPending = false;
        CallRequest = CallResponse = 0;

        ReadDataVersion();
        ActivateWindow(lcl.Frame);
        lcl.WindowIsOpen = true;
        RestoreWindowGeometry("ZELMORAN.INI", "Main");

        int interval = GetPropertyInt(0, PropTimer);
        if (interval < 1 || interval > ClockInterval)
            SetProperty(0, PropTimer, ClockInterval);
        ShowClock(DayNames);

        while (EventLoopHead()) {
            int LoopBreak = 0;
            switch (CurrentEvent()) {
            case EventOpenWindow:
                if (!lcl.WindowIsReady) {
                    RedisplayWindow(lcl);
                    lcl.WindowIsReady = true;
                }
                break;
            case EventGainFocus:
                if (lcl.WindowIsReady) {
                    lcl.RefreshPending = true;
                    RedisplayWindow(lcl);
                } else {
                    RedisplayWindow(lcl);
                    lcl.WindowIsReady = true;
                }
                break;
            case EventTimer:
                ShowClock(DayNames);
                break;
            default:
                break;
            }
            if (CurrentEvent() == EventAccepted && Dispatch(CurrentField())) {
                lcl.OwnRequest = lcl.EntryRequest;
                RedisplayWindow(lcl);
            }
            EventLoopTail(LoopBreak);
        }
        FinishProcedure(lcl);
    });
    EndProcedure();
}
