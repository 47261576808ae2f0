// The calendar and its demonstration: the month grid, paging by month and year, the three
// endings, and the demonstration's two fields.
#include "tests/tools/support.h"

#include "runtime/core/pictures.h"

#include <vector>

namespace {

using namespace zrt;
using toolstest::ToolsTest;

using Calendar = ToolsTest;

// Control numbers of the day buttons: 8 to 49 makes 42, six rows of seven. A button's column is
// (number - 8) % 7, counted from 0.
constexpr int FirstDay = 8, LastDay = 49;

// Runs DateSelect in a context of its own and keeps what it returns. The started call writes
// through this object, so the object must live until waitEnded, and result stays -1 until the
// calendar has returned.
struct CalendarCall {
    std::int32_t result = -1;
    int start(robot::Robot& r, std::int32_t date)
    {
        return r.start([this, date] { result = DateSelect(date); });
    }
};

// The shown day buttons as (control, day) in control order.
std::vector<std::pair<int, int>> ShownDays(const robot::WindowRef& win)
{
    std::vector<std::pair<int, int>> days;
    // Going by control number gives the list in grid order, which ExpectMonth relies on. Hidden
    // buttons are passed over; a shown one must hold a number, or std::stoi throws.
    for (int c = FirstDay; c <= LastDay; ++c)
        if (win.shown(c))
            days.push_back({c, std::stoi(win.text(c))});
    return days;
}

// Checks a month's grid: its days 1..length in order, the 1st in its weekday's column of row 1.
void ExpectMonth(const robot::WindowRef& win, int month, int year)
{
    const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
    // Months count from 1 and the array from 0.
    EXPECT_EQ(win.text("?LCL:MONTHNAME"), names[month - 1]);
    EXPECT_EQ(win.text("?LCL:YEARNAME"), std::to_string(year));
    auto days = ShownDays(win);
    // Stops here on a wrong count, so the loop below compares a full month and not a cut or
    // overlong one.
    ASSERT_EQ(static_cast<int>(days.size()), DaysInMonth(month, year));
    // WeekdayOf gives 0 for Sunday to 6 for Saturday, which is also the number of hidden buttons
    // before the 1st. March 1997 starts on a Saturday: the 1st is on control 8 + 6 = 14 and the
    // 31st on 14 + 30 = 44, in the sixth row.
    int firstColumn = WeekdayOf(MakeDate(month, 1, year));
    for (std::size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i].second, static_cast<int>(i) + 1);
        EXPECT_EQ(days[i].first, FirstDay + firstColumn + static_cast<int>(i)) << "day " << i + 1;
    }
}

TEST_F(Calendar, MonthGridsPutEachDayInItsWeekdayColumn)
{
    struct Case {
        const char* what;
        int month, year, days;
    };
    const Case cases[] = {
        {"leap February", 2, 1996, 29},
        {"common February", 2, 1999, 28},
        {"1900 is not a leap year", 2, 1900, 28},
        {"starts on a Sunday", 9, 1996, 30},    // 1 September 1996 was a Sunday
        {"starts on a Saturday", 6, 1996, 30},  // 1 June 1996 was a Saturday
        {"31 days from a Saturday: six rows", 3, 1997, 31},
        {"December", 12, 1995, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarCall call;
        // Opens on the 10th, so a grid laid out from the given date instead of the 1st would fail.
        int ctx = call.start(robot(), MakeDate(c.month, 10, c.year));
        auto win = robot().window("DATESELECT$LABEL");
        EXPECT_EQ(win.title(), "Monthly Calendar");
        // ExpectMonth takes the month's length from DaysInMonth as well, so that function is first
        // held against the table's own number. Otherwise an error in it could hide in both.
        ASSERT_EQ(DaysInMonth(c.month, c.year), c.days);
        ExpectMonth(win, c.month, c.year);
        if (std::string(c.what) == "starts on a Sunday") {
            EXPECT_EQ(ShownDays(win).front().first, FirstDay) << "row 1, column 1";
        }
        if (std::string(c.what) == "starts on a Saturday") {
            EXPECT_EQ(WeekdayOf(MakeDate(6, 1, 1996)), 6);
            EXPECT_EQ(ShownDays(win).front().first, FirstDay + 6) << "six hidden buttons, then column 7";
        }
        win.press("?CANCELBUTTON");
        // The call must be over before this pass ends, since it writes to the local CalendarCall.
        robot().waitEnded(ctx);
    }
}

TEST_F(Calendar, PagingCrossesTheYearBothWays)
{
    CalendarCall call;
    int ctx = call.start(robot(), MakeDate(12, 5, 1995));
    auto win = robot().window("DATESELECT$LABEL");
    win.press("?NEXTMONTH");
    robot().waitFor([&] { return win.text("?LCL:MONTHNAME") == "January"; }, "January");
    ExpectMonth(win, 1, 1996);
    win.press("?PREVMONTH");
    robot().waitFor([&] { return win.text("?LCL:MONTHNAME") == "December"; }, "December");
    ExpectMonth(win, 12, 1995);
    // Goes to November, December and then January 1996. The year changes only with the last of the
    // three presses, so waiting for it means all of them have been handled.
    win.press("?PREVMONTH");
    win.press("?NEXTMONTH");
    win.press("?NEXTMONTH");
    robot().waitFor([&] { return win.text("?LCL:YEARNAME") == "1996"; }, "January 1996");
    ExpectMonth(win, 1, 1996);
    win.press("?PREVYEAR");
    robot().waitFor([&] { return win.text("?LCL:YEARNAME") == "1995"; }, "January 1995");
    ExpectMonth(win, 1, 1995);
    win.press("?NEXTYEAR");
    win.press("?NEXTYEAR");
    robot().waitFor([&] { return win.text("?LCL:YEARNAME") == "1997"; }, "January 1997");
    ExpectMonth(win, 1, 1997);
    // Closed by other means: the date the navigation reached.
    win.close();
    robot().waitEnded(ctx);
    // Paging moved the month and year but kept the 5th from the starting date.
    EXPECT_EQ(call.result, MakeDate(1, 5, 1997));
}

TEST_F(Calendar, EndingsReturnThePressedDayTheStartOrToday)
{
    OverrideToday(MakeDate(7, 4, 2026));
    {
        SCOPED_TRACE("a day pressed");
        CalendarCall call;
        int ctx = call.start(robot(), MakeDate(3, 2, 1996));
        auto win = robot().window("DATESELECT$LABEL");
        // Looks the button up by its day, since its number depends on the month. March 1996 starts
        // on a Friday, so the 15th is on control 8 + 5 + 14 = 27.
        for (auto [control, day] : ShownDays(win))
            if (day == 15) {
                win.press(control);
                break;
            }
        robot().waitEnded(ctx);
        EXPECT_EQ(call.result, MakeDate(3, 15, 1996));
    }
    {
        SCOPED_TRACE("Cancel after paging returns the starting date");
        CalendarCall call;
        int ctx = call.start(robot(), MakeDate(3, 2, 1996));
        auto win = robot().window("DATESELECT$LABEL");
        win.press("?NEXTYEAR");
        win.press("?CANCELBUTTON");
        robot().waitEnded(ctx);
        // The calendar had moved on to March 1997, yet the date it was opened with comes back. As
        // that is an ordinary date, CallResponse is checked too.
        EXPECT_EQ(call.result, MakeDate(3, 2, 1996));
        EXPECT_EQ(CallResponse, 2);
    }
    {
        SCOPED_TRACE("0 opens on today's month; Cancel returns today");
        CalendarCall call;
        // With no date to start from, the month comes from the overridden today, so the result
        // does not depend on the day the test runs.
        int ctx = call.start(robot(), 0);
        auto win = robot().window("DATESELECT$LABEL");
        ExpectMonth(win, 7, 2026);
        win.press("?CANCELBUTTON");
        robot().waitEnded(ctx);
        EXPECT_EQ(call.result, MakeDate(7, 4, 2026));
    }
}

TEST_F(Calendar, KeyboardChoosesADay)
{
    CalendarCall call;
    int ctx = call.start(robot(), MakeDate(9, 20, 1996));
    auto win = robot().window("DATESELECT$LABEL");
    // 1 September 1996 is a Sunday, so the 1st is on the very first day button. The focus goes
    // there and not to the 20th the calendar was opened with, and Enter then presses it.
    robot().waitFor([&] { return win.focused() == FirstDay; }, "the 1st to have the focus");
    win.key(KeyEnter);
    robot().waitEnded(ctx);
    EXPECT_EQ(call.result, MakeDate(9, 1, 1996));
}

using DateDemo = ToolsTest;

TEST_F(DateDemo, FieldsStartBlankAndOnSeptember15AndTakeTheCalendarsDate)
{
    OverrideToday(MakeDate(2, 29, 2024));
    int ctx = robot().start(DemoDate);
    auto win = robot().window("DEMODATE$WINDOW");
    EXPECT_EQ(win.title(), "Date Selection Demo");
    EXPECT_EQ(win.text("?LCL:DATETESTONE"), "");
    EXPECT_EQ(win.text("?LCL:DATETESTTWO"), "September 15, 1994");

    win.press("?DATESELECTLOOKUP");
    auto cal = robot().window("DATESELECT$LABEL");
    // The first field is blank, so its calendar opens on today's month, February 2024.
    ExpectMonth(cal, 2, 2024);
    cal.press("?CANCELBUTTON");
    robot().waitClosed(cal);
    // Cancel still fills the field: the calendar returns today when it had no starting date, and
    // the demonstration takes that over.
    robot().waitFor([&] { return win.text("?LCL:DATETESTONE") == "02/29/24"; }, "today in field one");

    win.press("?DATESELECTLOOKUP:1");
    // The first calendar has the same window name, so it had to be closed before this lookup could
    // find the second.
    cal = robot().window("DATESELECT$LABEL");
    ExpectMonth(cal, 9, 1994);
    cal.press("?NEXTMONTH");
    // The day buttons must show October before they are read. The 3rd is on control 14 in
    // September 1994 but on 16 in October, so reading too early would press the wrong day.
    robot().waitFor([&] { return cal.text("?LCL:MONTHNAME") == "October"; }, "October");
    for (auto [control, day] : ShownDays(cal))
        if (day == 3) {
            cal.press(control);
            break;
        }
    robot().waitClosed(cal);
    robot().waitFor([&] { return win.text("?LCL:DATETESTTWO") == "October 3, 1994"; }, "the chosen day in field two");

    win.press("?CLOSEBUTTON");
    robot().waitEnded(ctx);
    // Looked for only after the procedure has ended, when its section must be in the INI file.
    EXPECT_NE(iniText().find("[DemoDate]"), std::string::npos);
}

}  // namespace
