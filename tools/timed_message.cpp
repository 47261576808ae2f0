// TimedMessage: a message that closes by itself when its time runs out. It sizes itself to the
// longer of its text and title, beeps once and counts the remaining time down on its timer.
//
// The clock starts again from 0 at midnight. The remaining time is therefore worked out from the
// time that has passed since the message opened, counting a day for every step of the clock
// backwards, so a message opened at 23:59:55 for ten seconds still ends at 00:00:05.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/dates.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace zrt;

namespace {

constexpr int CharWidth = 5;  // dialog units per character of the message's face
constexpr int Margin = 8;
constexpr int MinWidth = 64;
constexpr int SystemSound = SoundStop;  // system sound 0x10

// Time passed since `start`, following the clock over midnight.
class Elapsed {
public:
    explicit Elapsed(int start) : start_(start), last_(start) {}
    std::int64_t now()
    {
        int clock = Clock();
        if (clock < last_)
            days_ += 1;
        last_ = clock;
        return static_cast<std::int64_t>(days_) * TicksPerDay + clock - start_;
    }

private:
    int start_;
    int last_;
    int days_ = 0;
};

}  // namespace

std::int32_t TimedMessage(const std::string& text, std::optional<std::string> title,
                          std::optional<std::int32_t> duration)
{
    namespace w = ctl::TIMEDMESSAGE_WINDOW;
    FixedString<60> LCL_TEXT;
    std::int32_t LCL_TIMELEFT = 0;
    std::int32_t pressed = 0;

    Procedure proc("TimedMessage");
    proc.KeepsGeometry = false;
    proc.Window = OpenWindow(w::Module, w::Label, {{"?LCL:TEXT", Var(LCL_TEXT)}, {"?LCL:TIMELEFT", Var(LCL_TIMELEFT)}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        LCL_TEXT = text;
        SetProperty(0, PropText, title ? *title : std::string("Timed Message"));
        const std::int32_t Duration = duration ? *duration : 1000;

        // The width follows the whole argument, even where the shown text is cut to 60.
        const int textLength = static_cast<int>(TrimRight(text).size());
        const int titleLength = static_cast<int>(TrimRight(GetProperty(0, PropText)).size());
        const int wider = std::max(textLength, titleLength);
        SetProperty(w::LCL_TEXT, PropWidth, wider * CharWidth + Margin);
        const int oldWidth = GetPropertyInt(0, PropWidth);
        const int newWidth = std::max(wider * CharWidth + Margin, MinWidth);
        const int x = GetPropertyInt(0, PropXPos);
        SetProperty(0, PropWidth, newWidth);
        SetProperty(0, PropXPos, x + (oldWidth - newWidth) / 2);
        SetProperty(w::BUTTON1, PropXPos, 4);
        SetProperty(w::LCL_TIMELEFT, PropXPos, 36);

        Elapsed elapsed(Clock());
        Beep(SystemSound);

        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow)
                SelectControl(w::LCL_TEXT);
            switch (CurrentEvent()) {
            case EventTimer: {
                std::int64_t left = Duration - elapsed.now();
                LCL_TIMELEFT = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
                DisplayControls(w::LCL_TIMELEFT);
                if (LCL_TIMELEFT < 0)
                    LoopBreak = LoopBreakLeave;  // a time left of exactly 0 does not end it yet
                break;
            }
            case EventAccepted:
                if (CurrentField() == w::BUTTON1) {
                    pressed = 1;
                    PostEvent(EventCloseWindow);
                }
                break;
            default: break;
            }
            EventLoopTail(LoopBreak);
        }
    });
    return pressed;
}
