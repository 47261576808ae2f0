#pragma once
// Dates are serial day numbers (0 = no date; serial % 7 is the weekday, 0 Sunday); times are
// hundredths of a second since midnight.
//
// Serial 1 is Monday 1 January 1601, the first day of a 400-year Gregorian cycle, so every date a
// user can meet is positive and 0 (Sunday 31 December 1600) is free to mean "no date". The calendar
// is the proleptic Gregorian one (1900 is not a leap year, 2000 is).
#include <optional>

namespace zrt {

inline constexpr int TicksPerDay = 24 * 60 * 60 * 100;

int Today();
int Clock();
// A day or month outside its range rolls over: MakeDate(2, 30, 1996) is 1 March 1996,
// MakeDate(13, 1, 1995) is 1 January 1996, MakeDate(3, 0, 1996) is 29 February 1996.
// 0 when the result lies outside the 32-bit serial range.
int MakeDate(int month, int day, int year);
int DayOf(int date);
int MonthOf(int date);
int YearOf(int date);
int WeekdayOf(int date);  // 0 Sunday .. 6 Saturday (also for dates before the epoch)
int DaysInMonth(int month, int year);

struct CivilDate { int year; int month; int day; };
CivilDate CivilOf(int date);

// Tests put the clock at a chosen date and time; nullopt returns to the system clock.
// A frozen clock shows the same time until overridden again; a running one starts at `time` and
// goes on with real time (rolling the overridden date over at midnight).
enum class ClockMode { Frozen, Running };
void OverrideToday(std::optional<int> date);
void OverrideClock(std::optional<int> time, ClockMode mode = ClockMode::Frozen);

// The environment can set both for a whole run of the program, read once at the first call:
// ZELMORAN_TODAY=YYYY-MM-DD and ZELMORAN_CLOCK=HH:MM:SS (a running clock from that time).

}  // namespace zrt
