// Main: the application frame. Keeps the data version, shows the day, date and time, and turns
// menu choices into procedures: a started one runs beside Main in a context of its own, a
// called one makes Main wait until it returns.
#include "program/controls.h"
#include "program/globals.h"
#include "program/skeleton.h"
#include "runtime/core/dates.h"
#include "runtime/core/ini.h"
#include "runtime/core/pictures.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"
#include "shell/procedures.h"

#include <cstdint>
#include <string>

using namespace zrt;

namespace {

namespace menu = ctl::MAIN_APPFRAME;

constexpr int StartStack = 25000;
constexpr int ClockInterval = 100;  // hundredths of a second: the clock shows seconds
constexpr int DaySlot = 9;

void ShowClock(const FixedString<63>& DayNames)
{
    std::int32_t today = Today();
    std::int32_t now = Clock();
    int weekday = ((today % 7) + 7) % 7;
    std::string dayName(TrimRight(DayNames.raw().substr(static_cast<std::size_t>(weekday) * DaySlot, DaySlot)));
    SetProperty(0, PropStatusText, dayName + ", " + Format(Var(today), "D4"), 3);
    SetProperty(0, PropStatusText, Format(Var(now), "T3"), 4);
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

// One menu choice; true when it ran a procedure (the window is then redisplayed).
bool Dispatch(int item)
{
    switch (item) {
    case menu::PEOVIEW: StartProcedure(PeoView, StartStack); return true;
    case menu::DEMOGUIDE: StartTextViewer("Guide to demonstrations in the sample application", "DEMOGIDE.TXT"); return true;
    case menu::RUNTALLY: StartTextViewer("Application Statistics from RUNTALLY template", "RUNTALLY.TXT"); return true;
    case menu::COMMENTS: StartTextViewer("Programmer comments in source code", "ZELMO002.ZMS"); return true;
    case menu::VAULTMAP: StartTextViewer("Global Data and Files from VAULTMAP template", "VAULTMAP.TXT"); return true;
    case menu::DEMODATE: StartProcedure(DemoDate, StartStack); return true;
    case menu::GRAPHICSVIEW: StartProcedure(GraphicsView, StartStack); return true;
    case menu::DEMOMSGBOX: StartProcedure(DemoMsgBox, StartStack); return true;
    case menu::DEMOTIMEMSG: StartProcedure(DemoTimeMsg, StartStack); return true;
    case menu::PEOREPORT: PeoReport(); return true;
    case menu::HELPABOUT: HelpAbout(); return true;
    default: return false;  // standard items: the runtime performs them in EventLoopTail
    }
}

}  // namespace

void Main()
{
    FixedString<63> DayNames;
    DayNames = "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
    Procedure proc("Main");

    proc.Window = OpenWindow(menu::Module, menu::Label);
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        ReadDataVersion();
        proc.ShowWindow();

        int interval = GetPropertyInt(0, PropTimer);
        if (interval < 1 || interval > ClockInterval)
            SetProperty(0, PropTimer, ClockInterval);
        ShowClock(DayNames);

        while (EventLoopHead()) {
            int LoopBreak = 0;
            proc.WindowEvents({});
            if (CurrentEvent() == EventTimer)
                ShowClock(DayNames);
            if (CurrentEvent() == EventAccepted && Dispatch(CurrentField()))
                proc.AfterCall();
            EventLoopTail(LoopBreak);
        }
    });
}
