/*
 * Checks the conversion between calendar dates and day serials, and the overridable source of
 * today's date and time. Known dates tie the serials to the calendar, and a sweep over two
 * centuries checks that splitting and rebuilding agree. The overrides are shared by the whole
 * process, so the fixture clears them after its tests. The environment variables are checked in a
 * child process, which is this same program started again.
 */
#include "runtime/core/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zrt {
namespace {

class Dates : public ::testing::Test {
protected:
    void TearDown() override
    {
        OverrideToday(std::nullopt);
        OverrideClock(std::nullopt);
    }
};

TEST_F(Dates, TheEpochAndWeekdays)
{
    EXPECT_EQ(MakeDate(1, 1, 1601), 1);
    EXPECT_EQ(MakeDate(12, 31, 1600), 0);
    struct Case { int m, d, y, weekday; };
    const Case cases[] = {
        {9, 15, 1994, 4},  // a Thursday
        {1, 1, 2000, 6},   {2, 29, 2000, 2}, {1, 1, 1900, 1}, {1, 7, 2024, 0},
        {12, 25, 1583, 0}, {3, 1, 1500, 4},  // before the epoch: negative serials keep the rule
    };
    for (const auto& c : cases) {
        int date = MakeDate(c.m, c.d, c.y);
        EXPECT_EQ(WeekdayOf(date), c.weekday) << c.m << "/" << c.d << "/" << c.y;
        // Serial 1 is a Monday and Sunday counts as 0, so the remainder by 7 is the weekday. For a
        // negative serial, C++ gives a zero or negative remainder, so those dates go through
        // WeekdayOf alone.
        if (date >= 0) {
            EXPECT_EQ(date % 7, c.weekday) << c.m << "/" << c.d << "/" << c.y;
        }
    }
}

TEST_F(Dates, MonthLengthsFromTheNextMonthsFirstDay)
{
    struct Case { int m, y, days; };
    const Case cases[] = {{2, 1996, 29}, {2, 1999, 28}, {2, 1900, 28}, {2, 2000, 29}, {12, 1999, 31},
                          {4, 2001, 30}, {1, 2024, 31}, {2, 2100, 28}, {2, 1600, 29}};
    for (const auto& c : cases) {
        // The calendar's own rule: the day of the date one day before the 1st of the next month.
        int next = c.m == 12 ? MakeDate(1, 1, c.y + 1) : MakeDate(c.m + 1, 1, c.y);
        EXPECT_EQ(DayOf(next - 1), c.days) << c.m << "/" << c.y;
        EXPECT_EQ(DayOf(MakeDate(c.m + 1, 1, c.y) - 1), c.days) << "month 13 rolls into January";
        EXPECT_EQ(DaysInMonth(c.m, c.y), c.days);
    }
}

TEST_F(Dates, DaysAndMonthsOutsideTheirRangeRollOver)
{
    struct Case { int m, d, y, em, ed, ey; };
    // Surplus months carry into the year: month 25 of 1994 is 24 months past January, so January
    // 1996. Day 0 is the last day of the month before.
    const Case cases[] = {
        {2, 30, 1996, 3, 1, 1996},   {2, 31, 1999, 3, 3, 1999},  {4, 31, 1996, 5, 1, 1996},
        {13, 1, 1995, 1, 1, 1996},   {0, 1, 1996, 12, 1, 1995},  {3, 0, 1996, 2, 29, 1996},
        {-11, 1, 1996, 1, 1, 1995},  {25, 15, 1994, 1, 15, 1996}, {1, 366, 1996, 12, 31, 1996},
    };
    for (const auto& c : cases) {
        int date = MakeDate(c.m, c.d, c.y);
        EXPECT_EQ(MonthOf(date), c.em) << c.m << "/" << c.d << "/" << c.y;
        EXPECT_EQ(DayOf(date), c.ed) << c.m << "/" << c.d << "/" << c.y;
        EXPECT_EQ(YearOf(date), c.ey) << c.m << "/" << c.d << "/" << c.y;
    }
    EXPECT_EQ(MakeDate(1, 1, 2000000000), 0) << "beyond the 32-bit serials";
}

TEST_F(Dates, EverySerialSplitsAndRebuildsToItself)
{
    int previous = MakeDate(12, 31, 1889);
    CivilDate p = CivilOf(previous);
    for (int date = previous + 1; date <= MakeDate(12, 31, 2110); ++date) {
        CivilDate c = CivilOf(date);
        ASSERT_EQ(MakeDate(c.month, c.day, c.year), date);
        // A round trip would also pass if both directions shared a mistake, so each date must also
        // directly follow the one before it.
        bool nextDay = c.year == p.year && c.month == p.month && c.day == p.day + 1;
        bool nextMonth = c.day == 1 && p.day == DaysInMonth(p.month, p.year) &&
                         ((c.month == p.month + 1 && c.year == p.year) || (c.month == 1 && p.month == 12 && c.year == p.year + 1));
        ASSERT_TRUE(nextDay || nextMonth) << c.month << "/" << c.day << "/" << c.year;
        p = c;
    }
}

TEST_F(Dates, OverridesFreezeOrRunTheClock)
{
    int date = MakeDate(9, 15, 1994);
    OverrideToday(date);
    // Ticks are hundredths of a second, 360000 to the hour and 6000 to the minute, so this is
    // 13:05.
    OverrideClock(13 * 360000 + 5 * 6000);
    EXPECT_EQ(Today(), date);
    EXPECT_EQ(Clock(), 13 * 360000 + 5 * 6000);

    // A running clock started just before midnight passes it and takes the date along.
    OverrideClock(TicksPerDay - 2, ClockMode::Running);
    // Midnight is 20 ms away; the deadline keeps a clock that stands still from hanging the loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Clock() >= TicksPerDay - 2 && std::chrono::steady_clock::now() < deadline) {}
    EXPECT_LT(Clock(), 100);
    EXPECT_EQ(Today(), date + 1);

    OverrideToday(std::nullopt);
    OverrideClock(std::nullopt);
    EXPECT_GT(Today(), MakeDate(1, 1, 2020));
    EXPECT_GE(Clock(), 0);
    EXPECT_LT(Clock(), TicksPerDay);
}

// Runs in a child started by EnvironmentSetsTheClockOfAWholeRun; skipped otherwise.
TEST(DatesChild, ReadsTheEnvironment)
{
    if (!std::getenv("ZELMO_DATES_CHILD")) GTEST_SKIP() << "only as a child process";
    EXPECT_EQ(Today(), MakeDate(9, 15, 1994));
    // The range leaves a minute for a clock that runs on while the child starts.
    EXPECT_GE(Clock(), 13 * 360000 + 5 * 6000);
    EXPECT_LT(Clock(), 13 * 360000 + 6 * 6000);
}

TEST(DatesEnvironment, SetsTheClockOfAWholeRun)
{
    // The filter keeps the child from reaching this test and spawning again.
    std::string filter = "--gtest_filter=DatesChild.ReadsTheEnvironment";
    char* argv[] = {const_cast<char*>("test_core"), filter.data(), nullptr};
    // This is the child's whole environment. Without the first variable it would skip its test and
    // still exit with 0.
    std::vector<std::string> env = {"ZELMO_DATES_CHILD=1", "ZELMORAN_TODAY=1994-09-15", "ZELMORAN_CLOCK=13:05:00"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw another date or time";
}

}  // namespace
}  // namespace zrt
