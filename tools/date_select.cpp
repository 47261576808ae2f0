// DateSelect: the monthly calendar. Called with a date (0: today), it shows that month as a grid
// of day buttons, Sunday first, pages by month and by year, and returns the day pressed, the
// starting date on Cancel, or the date it was moved to when it is closed otherwise.
//
// The day buttons are controls 8 to 49, row by row: the button of row r, column c is control
// 7 + 7 * (r - 1) + c, which is how a pressed button is recognised.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/dates.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

#include <array>
#include <cstdint>
#include <string>

using namespace zrt;

namespace {

namespace w = ctl::DATESELECT_LABEL;
constexpr int FirstDay = w::BUTTON11;  // 8
constexpr int LastDay = w::BUTTON67;   // 49
static_assert(FirstDay == 8 && LastDay == 49);

struct Calendar {
    std::int32_t currentDate = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
    std::uint8_t day = 0;
    std::uint8_t monthLength = 0;
    std::array<std::uint8_t, 42> grid{};
    std::array<FixedString<9>, 12> MonthNames{};
    FixedString<9> LCL_MONTHNAME;
    FixedString<4> LCL_YEARNAME;
    int firstButton = FirstDay;  // the button of the 1st

    void split()
    {
        month = static_cast<std::int16_t>(MonthOf(currentDate));
        year = static_cast<std::int16_t>(YearOf(currentDate));
        day = static_cast<std::uint8_t>(DayOf(currentDate));
    }

    void fillGrid()
    {
        std::int32_t nextFirst = month == 12 ? MakeDate(1, 1, year + 1) : MakeDate(month + 1, 1, year);
        monthLength = static_cast<std::uint8_t>(DayOf(nextFirst - 1));
        int weekday = ((MakeDate(month, 1, year) % 7) + 7) % 7;
        int counter = 1 - weekday;
        firstButton = FirstDay + weekday;
        for (std::size_t cell = 0; cell < grid.size(); ++cell) {
            if (counter <= 0)
                grid[cell] = 0;
            else if (counter <= monthLength)
                grid[cell] = static_cast<std::uint8_t>(counter);
            else {
                counter = 1;  // the cells after the last day count on into the next month
                grid[cell] = 1;
            }
            ++counter;
        }
        currentDate = MakeDate(month, day, year);
    }

    void showGrid()
    {
        UnhideControls(FirstDay, LastDay);
        bool firstSeen = false;
        for (std::size_t cell = 0; cell < grid.size(); ++cell) {
            int button = FirstDay + static_cast<int>(cell);
            SetProperty(button, PropText, std::to_string(grid[cell]));
            if (grid[cell] == 0) {
                HideControls(button);
            } else if (grid[cell] == 1) {
                if (firstSeen) {  // the first of the next month: it and every button after it go
                    HideControls(button, LastDay);
                    break;
                }
                firstSeen = true;
            }
        }
    }

    void showMonth()
    {
        LCL_MONTHNAME = MonthNames[static_cast<std::size_t>(month - 1)];
        LCL_YEARNAME = std::to_string(YearOf(currentDate));
        fillGrid();
        showGrid();
        DisplayControls(0, 0);
    }
};

}  // namespace

std::int32_t DateSelect(std::int32_t date)
{
    Calendar cal;
    cal.currentDate = date == 0 ? Today() : date;
    const std::int32_t startingDate = cal.currentDate;
    const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
    for (std::size_t i = 0; i < cal.MonthNames.size(); ++i)
        cal.MonthNames[i] = names[i];

    Procedure proc("DateSelect");
    proc.KeepsGeometry = false;
    proc.Window = OpenWindow(w::Module, w::Label,
                             {{"?LCL:MONTHNAME", Var(cal.LCL_MONTHNAME)}, {"?LCL:YEARNAME", Var(cal.LCL_YEARNAME)}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        cal.split();
        cal.showMonth();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow)
                SelectControl(cal.firstButton);  // the first control that can take the focus
            if (CurrentEvent() == EventAccepted) {
                const int field = CurrentField();
                if (field >= FirstDay && field <= LastDay) {
                    cal.day = static_cast<std::uint8_t>(std::stoi(GetProperty(field, PropText)));
                    cal.currentDate = MakeDate(cal.month, cal.day, cal.year);
                    LoopBreak = LoopBreakLeave;
                } else {
                    switch (field) {
                    case w::PREVMONTH:
                    case w::NEXTMONTH:
                        cal.split();
                        cal.month = static_cast<std::int16_t>(cal.month + (field == w::NEXTMONTH ? 1 : -1));
                        if (cal.month < 1) {
                            cal.month = 12;
                            --cal.year;
                        } else if (cal.month > 12) {
                            cal.month = 1;
                            ++cal.year;
                        }
                        cal.currentDate = MakeDate(cal.month, cal.day, cal.year);
                        cal.showMonth();
                        break;
                    case w::PREVYEAR:
                    case w::NEXTYEAR:
                        cal.split();
                        cal.year = static_cast<std::int16_t>(cal.year + (field == w::NEXTYEAR ? 1 : -1));
                        cal.currentDate = MakeDate(cal.month, cal.day, cal.year);
                        cal.showMonth();
                        break;
                    case w::CANCELBUTTON:
                        cal.currentDate = startingDate;
                        LoopBreak = LoopBreakLeave;
                        break;
                    default: break;
                    }
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
    return cal.currentDate;
}
