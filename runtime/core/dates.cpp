/*
 * Converts between calendar dates and serial day numbers, and supplies the current date and time
 * of day. Both conversions pass through a day count on years that begin in March, shifted by
 * kEpoch. Today and Clock share one state under a mutex; it takes its overrides from the
 * environment on first use or from explicit calls, and without them local time is used. An
 * overridden clock that runs past midnight also carries an overridden date forward.
 */
#include "runtime/core/dates.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

namespace zrt {

namespace {

// Days from 1 March of year 0 arithmetic, counted on 400-year cycles of 146097 days: months start
// in March so that the leap day is the last day of the computed year.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before. So 29 February 2000 is
    // the last day of era 4, 730484, and 1 March 2000 starts era 5 at 730485.
    y -= m <= 2;
    std::int64_t era = FloorDiv(y, 400);
    std::int64_t yoe = y - era * 400;                              // 0..399
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // 0..365
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;     // 0..146096
    return era * 146097 + doe;
}

CivilDate CivilFromDays(std::int64_t z)
{
    std::int64_t era = FloorDiv(z, 146097);
    std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days, so that the last day of a cycle stays in its year:
    // 146096 becomes 145999, and divided by 365 gives 399, not 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    std::int64_t y = yoe + era * 400 + (m <= 2);
    return {static_cast<int>(y), m, d};
}

// Makes 31 December 1600 serial 0 and 1 January 1601 serial 1.
const std::int64_t kEpoch = DaysFromCivil(1600, 12, 31);

// base is in hundredths of a second since midnight; since matters only while the clock is running.
struct ClockOverride {
    int base = 0;
    ClockMode mode = ClockMode::Frozen;
    std::chrono::steady_clock::time_point since;
};

struct State {
    std::mutex mutex;
    bool envRead = false;
    std::optional<int> today;
    std::optional<ClockOverride> clock;
};

State& state()
{
    static State s;
    return s;
}

// Reads ZELMORAN_TODAY / ZELMORAN_CLOCK once; later explicit overrides win over them.
void ReadEnvironment(State& s)
{
    if (s.envRead) return;
    s.envRead = true;
    if (const char* t = std::getenv("ZELMORAN_TODAY")) {
        int y, m, d;
        char tail;
        // The extra %c catches trailing text: it would raise the count to 4, and the value is then
        // ignored, as is a day the month lacks, such as 2023-02-29.
        if (std::sscanf(t, "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && m >= 1 && m <= 12 && d >= 1 &&
            d <= DaysInMonth(m, y))
            s.today = MakeDate(m, d, y);
    }
    if (const char* c = std::getenv("ZELMORAN_CLOCK")) {
        int h, mi, se;
        char tail;
        if (std::sscanf(c, "%2d:%2d:%2d%c", &h, &mi, &se, &tail) == 3 && h >= 0 && h < 24 && mi >= 0 &&
            mi < 60 && se >= 0 && se < 60)
            s.clock = ClockOverride{((h * 60 + mi) * 60 + se) * 100, ClockMode::Running,
                                    std::chrono::steady_clock::now()};
    }
}

// Hundredths since the override's base time, counting whole days too.
std::int64_t OverrideTicks(const ClockOverride& c)
{
    // Running time comes from the steady clock, so changing the system time does not move it.
    if (c.mode == ClockMode::Frozen) return c.base;
    auto elapsed = std::chrono::steady_clock::now() - c.since;
    return c.base + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10;
}

std::tm LocalNow(long* hundredths)
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (hundredths) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        *hundredths = static_cast<long>(ms / 10);
    }
    return tm;
}

}  // namespace

int MakeDate(int month, int day, int year)
{
    // Month 13 is January of the next year, month 0 December of the year before.
    std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    // Month 14 of 2023 has m0 = 13, which carries one year and leaves February 2024. The day is
    // not checked but simply added: day 0 of March 2024 is 29 February.
    std::int64_t y = static_cast<std::int64_t>(year) + FloorDiv(m0, 12);
    int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    std::int64_t serial = DaysFromCivil(y, m, 1) - kEpoch + static_cast<std::int64_t>(day) - 1;
    // A date outside int gives 0, which is also the serial of 31 December 1600.
    if (serial > std::numeric_limits<int>::max() || serial < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(serial);
}

CivilDate CivilOf(int date) { return CivilFromDays(static_cast<std::int64_t>(date) + kEpoch); }
int DayOf(int date) { return CivilOf(date).day; }
int MonthOf(int date) { return CivilOf(date).month; }
int YearOf(int date) { return CivilOf(date).year; }
// 0 is Sunday; flooring keeps the result in 0 to 6 for negative serials too.
int WeekdayOf(int date) { return static_cast<int>(date - FloorDiv(date, 7) * 7); }

int DaysInMonth(int month, int year)
{
    if (month < 1 || month > 12) return 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int Today()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ReadEnvironment(s);
    if (s.today) {
        // A running clock set to 23:59 adds a day after one minute. Without an overridden date the
        // system's date is used, even when the clock is overridden.
        std::int64_t days = s.clock ? FloorDiv(OverrideTicks(*s.clock), TicksPerDay) : 0;
        return static_cast<int>(*s.today + days);
    }
    std::tm tm = LocalNow(nullptr);
    return MakeDate(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

int Clock()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ReadEnvironment(s);
    if (s.clock) {
        std::int64_t t = OverrideTicks(*s.clock);
        // Drops the whole days that Today adds, leaving a time within one day.
        return static_cast<int>(t - FloorDiv(t, TicksPerDay) * TicksPerDay);
    }
    long hundredths = 0;
    std::tm tm = LocalNow(&hundredths);
    return ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 100 + static_cast<int>(hundredths);
}

void OverrideToday(std::optional<int> date)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The environment is read first, so that a later first use cannot overwrite this explicit
    // value.
    ReadEnvironment(s);
    s.today = date;
}

void OverrideClock(std::optional<int> time, ClockMode mode)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ReadEnvironment(s);
    // A running override counts from this call; no time at all returns to the system clock.
    if (time) s.clock = ClockOverride{*time, mode, std::chrono::steady_clock::now()};
    else s.clock.reset();
}

}  // namespace zrt
