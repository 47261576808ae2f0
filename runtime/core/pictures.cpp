/*
 * Turns variable values into display text and reads typed text back, both steered by short picture
 * codes. Each public function first has ParsePicture turn the code into a PictureCode;
 * FormatScaled and DeformatScaled then branch on its kind to the number, date, time or pattern
 * routines. Between these steps a value travels as a 64-bit integer scaled by a power of ten, and
 * Rescale moves it between the places of the variable and those of the picture. Formatting reports
 * a value that does not fit as a run of '#', while deformatting refuses with nullopt or false. The
 * date and time routines rely on ParsePicture having checked the style number.
 */
#include "runtime/core/pictures.h"

#include "runtime/core/dates.h"
#include "runtime/core/picture_code.h"

#include <array>
#include <cstdio>
#include <limits>

namespace zrt {

namespace {

// ---- the tables of date and time styles --------------------------------------------------------

enum class DateForm { Numeric, ShortName, LongName };
// The width is what PictureWidth reports and how many '#' an out-of-range date shows; FormatDate
// does not cut its result to it.
struct DateStyle { int id; DateForm form; int yearDigits; int width; };
constexpr std::array kDateStyles = {
    DateStyle{1, DateForm::Numeric, 2, 8},     // 09/15/94
    DateStyle{2, DateForm::Numeric, 4, 10},    // 09/15/1994
    DateStyle{3, DateForm::ShortName, 4, 12},  // Sep 15, 1994
    DateStyle{4, DateForm::LongName, 4, 18},   // September 15, 1994
};

enum class TimeForm { HoursMinutes, TwelveHour, Duration };
// The ids need not be consecutive: there is no style 2, so "t2" is an invalid picture.
struct TimeStyle { int id; TimeForm form; int width; };
constexpr std::array kTimeStyles = {
    TimeStyle{1, TimeForm::HoursMinutes, 5},  // 13:05
    TimeStyle{3, TimeForm::TwelveHour, 7},    // 1:05PM
    TimeStyle{4, TimeForm::Duration, 8},      // 13:05:00, also a duration 00:00:10
};

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};

// Null for an unknown id is how ParsePicture refuses a picture. FormatDate dereferences the result
// unchecked, so a PictureCode of kind Date must carry a style from this table.
const DateStyle* FindDateStyle(int id)
{
    for (const auto& s : kDateStyles)
        if (s.id == id) return &s;
    return nullptr;
}
const TimeStyle* FindTimeStyle(int id)
{
    for (const auto& s : kTimeStyles)
        if (s.id == id) return &s;
    return nullptr;
}

// ---- small text helpers ------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only and independent of the locale; other bytes, including those of UTF-8 sequences, pass
// through unchanged.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string_view Trim(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// Number of UTF-8 characters (a stray continuation byte counts as one).
int CharCount(std::string_view t)
{
    int n = 0;
    for (char c : t)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Bytes of the first `chars` characters.
std::size_t CharPrefix(std::string_view t, int chars)
{
    std::size_t i = 0;
    for (int n = 0; i < t.size(); ++i) {
        // The count moves only on bytes that start a character, and the loop stops at the start of
        // the first one too many, so a character is not split. For "aéb" and 2 characters it stops
        // at byte 3, after both bytes of "é".
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && n++ == chars) break;
    }
    return i;
}

// Two digits is a minimum, not a limit: 5 gives "05" and 100 gives "100", which lets durations run
// past 99 hours.
std::string Pad2(long v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", v);
    return buf;
}

// Reads an unsigned run of digits (at most 9) from the front of t.
std::optional<int> TakeNumber(std::string_view& t, int* digitCount = nullptr)
{
    std::size_t n = 0;
    while (n < t.size() && IsDigit(t[n])) ++n;
    // Nine digits at most keep v below within an int (999999999 is less than 2^31). On refusal t
    // has not been moved, so the caller still sees the digits.
    if (n == 0 || n > 9) return std::nullopt;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (t[i] - '0');
    if (digitCount) *digitCount = static_cast<int>(n);
    t.remove_prefix(n);
    return v;
}

void SkipBlanks(std::string_view& t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
}

// ---- numbers -----------------------------------------------------------------------------------

std::string Overflow(int width) { return std::string(static_cast<std::size_t>(width), '#'); }

std::string FormatNumeric(std::int64_t scaled, int places, const PictureCode& p)
{
    // Rescaling comes first so that the zero test and the width test see the value as it will be
    // shown, not digits the picture drops.
    std::int64_t v = Rescale(scaled, places, p.places);
    if (v == 0 && p.blankZero) return {};
    std::string s = ScaledToText(v, p.places);
    // The sign and the decimal point count towards the width as well as the digits.
    if (static_cast<int>(s.size()) > p.width) return Overflow(p.width);
    std::size_t pad = static_cast<std::size_t>(p.width) - s.size();
    // The zeros go between the sign and the digits: -5 in width 4 has a pad of 2 and becomes
    // "-005", not "00-5".
    if (p.fill == '0') return v < 0 ? "-" + std::string(pad, '0') + s.substr(1) : std::string(pad, '0') + s;
    if (p.fill == '_' || p.upper) return std::string(pad, ' ') + s;
    return s;
}

std::optional<std::int64_t> DeformatNumeric(std::string_view text, const PictureCode& p)
{
    auto v = ParseScaled(Trim(text), p.places);
    if (!v) return std::nullopt;
    // Refuses a number that FormatNumeric could only show as '#' through the same picture.
    if (static_cast<int>(ScaledToText(*v, p.places).size()) > p.width) return std::nullopt;
    return v;
}

// ---- dates -------------------------------------------------------------------------------------

// A two-digit year is taken in the hundred years from 79 years before this year to 20 after it.
int WindowYear(int yy)
{
    int base = YearOf(Today()) + 20;
    // Steps back from the last year of the window by 0 to 99 years. With a base of 2044, 94 steps
    // back 50 to 1994, 44 stays at 2044 and 45 steps back 99 to 1945. The same typed text can
    // therefore mean another century when the current year changes.
    return base - (((base - yy) % 100) + 100) % 100;
}

std::string FormatDate(std::int64_t serial, const PictureCode& p)
{
    if (serial == 0 && p.blankZero) return {};
    // The calendar functions work on int, so a serial outside that range has to be caught before
    // the cast below.
    if (serial > std::numeric_limits<int>::max() || serial < std::numeric_limits<int>::min())
        return Overflow(p.width);
    const DateStyle& style = *FindDateStyle(p.style);
    CivilDate c = CivilOf(static_cast<int>(serial));
    char four[24];
    std::snprintf(four, sizeof four, "%04d", c.year);
    // The second modulo keeps the two digits non-negative even for a year below zero: -1 gives 99.
    std::string year = style.yearDigits == 2 ? Pad2(((c.year % 100) + 100) % 100) : std::string(four);
    switch (style.form) {
    case DateForm::Numeric: return Pad2(c.month) + "/" + Pad2(c.day) + "/" + year;
    case DateForm::ShortName:
        return std::string(kMonthNames[c.month - 1], 3) + " " + std::to_string(c.day) + ", " + year;
    case DateForm::LongName: return std::string(kMonthNames[c.month - 1]) + " " + std::to_string(c.day) + ", " + year;
    }
    return {};
}

std::optional<int> TakeYear(std::string_view& t)
{
    int digits = 0;
    // The number of digits typed decides, not the value: "05" goes through the window, "0005" is
    // the year 5, and "5" or "005" is refused.
    auto y = TakeNumber(t, &digits);
    if (!y) return std::nullopt;
    if (digits == 2) return WindowYear(*y);
    if (digits == 4) return *y;
    return std::nullopt;
}

std::optional<int> TakeMonthName(std::string_view& t)
{
    std::size_t n = 0;
    while (n < t.size() && ((t[n] >= 'a' && t[n] <= 'z') || (t[n] >= 'A' && t[n] <= 'Z'))) ++n;
    // Three letters are needed because they are the fewest that tell all months apart: "Ma" and
    // "Ju" would be ambiguous. The whole run of letters must be a prefix of the name, so "Sept" is
    // taken and "Sepx" is not.
    if (n < 3) return std::nullopt;
    for (int m = 0; m < 12; ++m) {
        std::string_view name = kMonthNames[static_cast<std::size_t>(m)];
        // Guards the indexing of name below when more letters were typed than the month has.
        if (n > name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = Fold(t[i]) == Fold(name[i]);
        if (same) {
            t.remove_prefix(n);
            return m + 1;
        }
    }
    return std::nullopt;
}

// Every date picture takes "9/15/94", "09-15-1994" and "Sep 15, 1994" / "September 15 1994":
// what the user types need not be the display form, but it must be a day that exists.
std::optional<std::int64_t> DeformatDate(std::string_view text)
{
    std::string_view t = Trim(text);
    // Empty input is the value 0 rather than an error, which matches a picture with a trailing "b"
    // showing 0 as nothing.
    if (t.empty()) return 0;
    std::optional<int> month, day, year;
    if (IsDigit(t.front())) {
        month = TakeNumber(t);
        if (t.empty() || (t.front() != '/' && t.front() != '-' && t.front() != '.')) return std::nullopt;
        char sep = t.front();
        t.remove_prefix(1);
        day = TakeNumber(t);
        // Both separators must be the same: "9/15-94" is refused.
        if (t.empty() || t.front() != sep) return std::nullopt;
        t.remove_prefix(1);
        year = TakeYear(t);
    } else {
        month = TakeMonthName(t);
        if (t.size() > 0 && t.front() == '.') t.remove_prefix(1);
        SkipBlanks(t);
        day = TakeNumber(t);
        if (!t.empty() && t.front() == ',') t.remove_prefix(1);
        SkipBlanks(t);
        year = TakeYear(t);
    }
    // Failures of the Take functions above are collected here instead of after each call. Text
    // left over after the year also refuses the date.
    if (!month || !day || !year || !t.empty()) return std::nullopt;
    // The month is tested before DaysInMonth is called, so that function gets only months 1 to 12
    // from here.
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*month, *year)) return std::nullopt;
    return MakeDate(*month, *day, *year);
}

// ---- times -------------------------------------------------------------------------------------

std::string FormatTime(std::int64_t t, const PictureCode& p)
{
    if (t == 0 && p.blankZero) return {};
    const TimeStyle& style = *FindTimeStyle(p.style);
    if (style.form == TimeForm::Duration) {
        bool neg = t < 0;
        // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
        // value, whose negation does not fit a signed one.
        std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t);
        // Times count hundredths of a second: 360000 is shown as 01:00:00.
        std::uint64_t seconds = a / 100;
        // Less than a second overdue shows as nothing left, not as "-00:00:00".
        return (neg && seconds > 0 ? "-" : "") + Pad2(static_cast<long>(seconds / 3600)) + ":" +
               Pad2(static_cast<long>(seconds / 60 % 60)) + ":" + Pad2(static_cast<long>(seconds % 60));
    }
    // A time of day outside one day is taken modulo the day.
    std::int64_t inDay = ((t % TicksPerDay) + TicksPerDay) % TicksPerDay;
    // 6000 hundredths make a minute. Seconds are dropped, not rounded, so 13:05:59 shows as 13:05.
    long minutes = static_cast<long>(inDay / 6000);
    long h = minutes / 60, m = minutes % 60;
    if (style.form == TimeForm::HoursMinutes) return Pad2(h) + ":" + Pad2(m);
    // Hours 0 and 12 both show as 12, giving 12:00AM for midnight and 12:00PM for noon.
    long h12 = h % 12 == 0 ? 12 : h % 12;
    return std::to_string(h12) + ":" + Pad2(m) + (h < 12 ? "AM" : "PM");
}

// Takes "13:05", "1:05PM", "1:05 pm", "13:05:30" in every time picture; a picture without seconds
// keeps none, so the value is the one it shows. A duration takes what it shows: any number of
// hours and a sign ("-00:00:05", "26:00:00").
std::optional<std::int64_t> DeformatTime(std::string_view text, const PictureCode& p)
{
    const bool duration = FindTimeStyle(p.style)->form == TimeForm::Duration;
    std::string_view t = Trim(text);
    if (t.empty()) return 0;
    bool negative = false;
    if (duration && t.front() == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    auto h = TakeNumber(t);
    if (!h || t.empty() || t.front() != ':') return std::nullopt;
    t.remove_prefix(1);
    int digits = 0;
    auto m = TakeNumber(t, &digits);
    // One digit is enough, so "9:5" is 9:05; three or more are refused even when their value is
    // small, as in "9:005".
    if (!m || digits > 2) return std::nullopt;
    int s = 0;
    if (!t.empty() && t.front() == ':') {
        t.remove_prefix(1);
        auto sec = TakeNumber(t, &digits);
        if (!sec || digits > 2) return std::nullopt;
        s = *sec;
    }
    SkipBlanks(t);
    // Widened before the arithmetic: a duration may have up to nine digits of hours, and those in
    // hundredths of a second would overflow an int.
    std::int64_t hour = *h;
    if (duration) {
        // Seconds may be left out, s then being 0, so "26:00" is read as 26 hours. An AM or PM is
        // refused here as leftover text.
        if (!t.empty() || *m > 59 || s > 59) return std::nullopt;
        std::int64_t v = ((hour * 60 + *m) * 60 + s) * 100;
        return negative ? -v : v;
    }
    if (!t.empty()) {
        char c = Fold(t.front());
        if (c != 'A' && c != 'P') return std::nullopt;
        t.remove_prefix(1);
        // The "M" is optional, so "1:05p" is taken too.
        if (!t.empty() && Fold(t.front()) == 'M') t.remove_prefix(1);
        if (!t.empty() || hour < 1 || hour > 12) return std::nullopt;
        // The modulo turns 12 into 0 before the afternoon's 12 is added: 12 AM becomes hour 0, 12
        // PM hour 12 and 1 PM hour 13.
        hour = hour % 12 + (c == 'P' ? 12 : 0);
    }
    if (hour > 23 || *m > 59 || s > 59) return std::nullopt;
    // Seconds have been checked for range but do not enter the value: "13:05:30" gives 785
    // minutes, or 4710000.
    return (hour * 60 + *m) * 60 * 100;
}

// ---- patterns: '#' a digit, '<' a digit shown blank while it and all before it are 0 ----------

std::string FormatPattern(std::int64_t v, const PictureCode& p)
{
    if (v == 0 && p.blankZero) return {};
    // Besides showing the overflow, this keeps the zero padding below from being computed as a
    // negative count, which would wrap round.
    if (v < 0 || v >= Pow10(p.digitPlaces)) return Overflow(p.width);
    std::string digits = std::to_string(v);
    digits.insert(0, static_cast<std::size_t>(p.digitPlaces) - digits.size(), '0');
    std::string out;
    std::size_t next = 0;
    bool significant = false;
    // Takes one digit for each '#' or '<' and copies the rest as literals. Through "<#:##" the
    // value 905 is padded to "0905" and shows as " 9:05": the first zero is blanked, the one after
    // the 9 is kept.
    for (char c : p.pattern) {
        if (c != '#' && c != '<') {
            out.push_back(c);
            continue;
        }
        char d = digits[next++];
        significant = significant || d != '0';
        out.push_back(c == '<' && !significant ? ' ' : d);
    }
    return out;
}

// The digits typed, in order; besides them only blanks and the pattern's own characters may appear.
std::optional<std::int64_t> DeformatPattern(std::string_view text, const PictureCode& p)
{
    std::int64_t v = 0;
    int count = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            // The limit also keeps v in range, as ParsePicture allows at most 18 places. Fewer
            // digits than places are accepted, and text with no digits at all gives 0.
            if (++count > p.digitPlaces) return std::nullopt;
            v = v * 10 + (c - '0');
        } else if (c != ' ' && c != '\t' && (c == '#' || c == '<' || p.pattern.find(c) == std::string::npos)) {
            return std::nullopt;
        }
    }
    return v;
}

// ---- dispatch ----------------------------------------------------------------------------------

std::string CutText(std::string_view t, int width) { return std::string(t.substr(0, CharPrefix(t, width))); }

std::string FormatScaled(std::int64_t scaled, int places, const PictureCode& p)
{
    switch (p.kind) {
    // A text picture keeps the decimals of the value and just cuts the text; dates, times and
    // patterns below work on whole numbers.
    case PictureKind::Text: return CutText(ScaledToText(scaled, places), p.width);
    case PictureKind::Number: return FormatNumeric(scaled, places, p);
    case PictureKind::Date: return FormatDate(Rescale(scaled, places, 0), p);
    case PictureKind::Time: return FormatTime(Rescale(scaled, places, 0), p);
    case PictureKind::Pattern: return FormatPattern(Rescale(scaled, places, 0), p);
    }
    return {};
}

// The value of the text through the picture, scaled by 10^places.
std::optional<std::int64_t> DeformatScaled(std::string_view text, const PictureCode& p, int places)
{
    std::optional<std::int64_t> v;
    // The places v is scaled by once it is read: those of a number picture, 0 for the others.
    // "12.5" through "N5.1" is read as 125 with own 1, and a caller wanting 2 places gets 1250.
    int own = 0;
    switch (p.kind) {
    case PictureKind::Text: return ParseScaled(Trim(text), places);
    case PictureKind::Number: v = DeformatNumeric(text, p); own = p.places; break;
    case PictureKind::Date: v = DeformatDate(text); break;
    case PictureKind::Time: v = DeformatTime(text, p); break;
    case PictureKind::Pattern: v = DeformatPattern(text, p); break;
    }
    if (!v) return std::nullopt;
    return Rescale(*v, own, places);
}

// v must already be scaled to the target's own places. Types without a case here are accepted
// unchecked.
bool FitsTarget(std::int64_t v, const VarRef& target)
{
    switch (target.type) {
    case VarType::Byte: return v >= 0 && v <= 255;
    case VarType::Short: return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
    case VarType::Long: return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    case VarType::Decimal: return ClampToDigits(v, target.digits) == v;
    default: return true;
    }
}

}  // namespace

std::optional<PictureCode> ParsePicture(std::string_view s)
{
    if (!s.empty() && s.front() == '@') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    PictureCode p;
    char letter = s.front();
    // Has to be noted here, since the switch below folds the letter's case away.
    p.upper = letter >= 'A' && letter <= 'Z';
    s.remove_prefix(1);
    // Must run before the digits are read, because wholeNumber refuses any other character. Text
    // pictures do not call it, so "s20b" is invalid.
    auto takeBlank = [&] {
        if (!s.empty() && (s.back() == 'b' || s.back() == 'B')) {
            p.blankZero = true;
            s.remove_suffix(1);
        }
    };
    auto wholeNumber = [](std::string_view t, int max) -> std::optional<int> {
        // Five characters at most rule out overflow, so the range can be tested after the loop.
        if (t.empty() || t.size() > 5) return std::nullopt;
        int v = 0;
        for (char c : t) {
            if (!IsDigit(c)) return std::nullopt;
            v = v * 10 + (c - '0');
        }
        if (v < 1 || v > max) return std::nullopt;
        return v;
    };
    switch (Fold(letter)) {
    case 'S': {
        auto w = wholeNumber(s, 65535);
        if (!w) return std::nullopt;
        p.kind = PictureKind::Text;
        p.width = *w;
        return p;
    }
    case 'N': {
        p.kind = PictureKind::Number;
        takeBlank();
        // A leading 0 is always taken as the fill, never as part of the width: "n06" is width 6
        // with zero fill, and "n0" is refused because no width is left.
        if (!s.empty() && (s.front() == '_' || s.front() == '0')) {
            p.fill = s.front();
            s.remove_prefix(1);
        }
        std::size_t dot = s.find('.');
        auto w = wholeNumber(s.substr(0, dot), 31);
        if (!w) return std::nullopt;
        p.width = *w;
        if (dot != std::string_view::npos) {
            std::string_view d = s.substr(dot + 1);
            // Zero places need their own case because wholeNumber starts at 1. A point with
            // nothing after it is refused.
            if (d == "0") p.places = 0;
            else if (auto pl = wholeNumber(d, 17)) p.places = *pl;
            else return std::nullopt;
            // Leaves room for the point and at least one digit before it: "N4.2" is valid, "N3.2"
            // is not.
            if (p.places > 0 && p.width < p.places + 2) return std::nullopt;
        }
        return p;
    }
    case 'D':
    case 'T': {
        takeBlank();
        auto id = wholeNumber(s, 99);
        if (!id) return std::nullopt;
        p.style = *id;
        if (Fold(letter) == 'D') {
            const DateStyle* ds = FindDateStyle(*id);
            if (!ds) return std::nullopt;
            p.kind = PictureKind::Date;
            p.width = ds->width;
        } else {
            const TimeStyle* ts = FindTimeStyle(*id);
            if (!ts) return std::nullopt;
            p.kind = PictureKind::Time;
            p.width = ts->width;
        }
        return p;
    }
    case 'P': {
        // The "b" counts as the blank-zero mark only right behind the closing p. "p###-####pb"
        // leaves the pattern "###-####" with 7 digit places and a width of 8.
        if (s.size() >= 2 && (s.back() == 'b' || s.back() == 'B') && Fold(s[s.size() - 2]) == 'P') {
            p.blankZero = true;
            s.remove_suffix(1);
        }
        if (s.empty() || Fold(s.back()) != 'P') return std::nullopt;
        s.remove_suffix(1);
        p.kind = PictureKind::Pattern;
        p.pattern = std::string(s);
        for (char c : s) {
            if (c == '#' || c == '<') ++p.digitPlaces;
            // A digit among the literals could not be told from a typed one.
            if (IsDigit(c)) return std::nullopt;
        }
        // With 18 places at most, both the value and the bound 10^18 that FormatPattern compares
        // it with fit in 64 bits.
        if (p.digitPlaces < 1 || p.digitPlaces > 18) return std::nullopt;
        // Counted in characters, as literals may be multi-byte UTF-8.
        p.width = CharCount(s);
        return p;
    }
    default: return std::nullopt;
    }
}

std::string FormatNumber(std::int64_t scaled, int places, std::string_view picture)
{
    auto p = ParsePicture(picture);
    // An invalid picture does not lose the value: it is shown as a plain number.
    if (!p) return ScaledToText(scaled, places);
    return FormatScaled(scaled, places, *p);
}

std::string FormatText(std::string_view text, std::string_view picture)
{
    auto p = ParsePicture(picture);
    if (!p) return std::string(text);
    if (p->kind == PictureKind::Text) return CutText(text, p->width);
    // A text holding a number shows through a number picture; any other text stays as it is.
    auto v = ParseScaled(Trim(text), p->places);
    return v ? FormatScaled(*v, p->places, *p) : std::string(text);
}

std::string Format(const VarRef& value, std::string_view picture)
{
    auto p = ParsePicture(picture);
    if (!p) return value.text();
    switch (value.type) {
    case VarType::Text:
    case VarType::CString: return FormatText(value.text(), picture);
    case VarType::Queue: return {};
    case VarType::Decimal: return FormatScaled(value.scaled(), value.places, *p);
    case VarType::Real:
        // A text picture has no places of its own, so scaling by p->places as below would drop the
        // fraction.
        if (p->kind == PictureKind::Text) return CutText(RealToText(value.real()).value_or("0"), p->width);
        return FormatScaled(ScaleFromReal(value.real(), p->places), p->places, *p);
    default: return FormatScaled(value.scaled(), 0, *p);
    }
}

std::optional<std::int64_t> DeformatNumber(std::string_view text, std::string_view picture, int places)
{
    auto p = ParsePicture(picture);
    if (!p) return std::nullopt;
    return DeformatScaled(text, *p, places);
}

bool Deformat(std::string_view text, std::string_view picture, const VarRef& target)
{
    auto p = ParsePicture(picture);
    // The target is written only after the whole text has been accepted, so each refusal in this
    // function leaves the variable as it was.
    if (!p || target.type == VarType::Queue || !target.ptr) return false;
    switch (target.type) {
    case VarType::Text:
    case VarType::CString: {
        if (p->kind == PictureKind::Text) {
            target.setText(CutText(text, p->width));
            return true;
        }
        auto v = DeformatScaled(text, *p, p->places);
        if (!v) return false;
        // Stores the value, not what was typed: a date goes into the text as its serial number.
        target.setText(ScaledToText(*v, p->places));
        return true;
    }
    case VarType::Real: {
        // Only number pictures carry places. Six are used for the rest so that a fraction typed
        // through a text picture survives: "3.25" is read as 3250000 and divided by 10^6.
        int places = p->kind == PictureKind::Number ? p->places : 6;
        auto v = DeformatScaled(text, *p, places);
        if (!v) return false;
        target.setReal(static_cast<double>(*v) / static_cast<double>(Pow10(places)));
        return true;
    }
    default: {
        int places = target.type == VarType::Decimal ? target.places : 0;
        auto v = DeformatScaled(text, *p, places);
        // A value out of the target's range is refused rather than clipped: 300 does not go into a
        // Byte.
        if (!v || !FitsTarget(*v, target)) return false;
        target.setScaled(*v);
        return true;
    }
    }
}

int PictureWidth(std::string_view picture)
{
    auto p = ParsePicture(picture);
    // 0 can only mean an invalid picture, because ParsePicture accepts none narrower than one
    // character.
    return p ? p->width : 0;
}

bool ValidPicture(std::string_view picture) { return ParsePicture(picture).has_value(); }

}  // namespace zrt
