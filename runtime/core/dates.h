#pragma once
// Dates are serial day numbers (0 = no date; serial % 7 is the weekday, 0 Sunday); times are
// hundredths of a second since midnight. The epoch and the roll-over rule are recorded in the
// README's design notes.
#include <optional>

namespace zrt {

int Today();
int Clock();
int MakeDate(int month, int day, int year);
int DayOf(int date);
int MonthOf(int date);
int YearOf(int date);
int WeekdayOf(int date);  // 0 Sunday .. 6 Saturday

// Tests put the clock at a chosen date and time; nullopt returns to the system clock.
void OverrideToday(std::optional<int> date);
void OverrideClock(std::optional<int> time);

}  // namespace zrt
