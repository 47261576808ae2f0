/*
 * Arithmetic and text conversion for numbers held as 64-bit integers scaled by a power of ten.
 * Products and quotients are formed in 128 bits by Divide128 and then held to the 64-bit range by
 * Saturate, so the intermediate never overflows. Text that does not fit is refused with nullopt,
 * while reals and computed results stick at the limit. Nothing here keeps state between calls.
 */
#include "runtime/core/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zrt {

namespace {
using i128 = __int128;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t Saturate(i128 v)
{
    if (v > kMax) return kMax;
    if (v < kMin) return kMin;
    return static_cast<std::int64_t>(v);
}

// Rounds by looking at the remainder: -25 / 10 gives q = -2 and r = -5, twice is 10, which reaches
// den, so the result is -3. TowardZero stops at -2.
i128 Divide128(i128 num, i128 den, Rounding rounding)
{
    if (den == 0) return 0;
    // With den positive, the sign of num alone is the sign of the result.
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;  // truncates toward zero
    i128 r = num % den;
    if (rounding == Rounding::HalfAwayFromZero) {
        i128 twice = (r < 0 ? -r : r) * 2;
        // The sign comes from num because q may be 0: -5 / 10 must become -1.
        if (twice >= den) q += num < 0 ? -1 : 1;
    }
    return q;
}
}  // namespace

// Stops at 10^18, the largest power of ten a signed 64-bit integer holds. A negative p gives 1.
std::int64_t Pow10(int p)
{
    std::int64_t r = 1;
    for (int i = 0; i < p && i < 18; ++i) r *= 10;
    return r;
}

// Blank text is 0, but a lone sign or point is refused.
std::optional<std::int64_t> ParseScaled(std::string_view t, int places)
{
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) return std::int64_t{0};
    bool neg = false;
    if (t.front() == '-' || t.front() == '+') { neg = t.front() == '-'; t.remove_prefix(1); }
    if (t.empty()) return std::nullopt;
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool seenPoint = false, any = false, roundUp = false;
    for (char c : t) {
        if (c == '.') { if (seenPoint) return std::nullopt; seenPoint = true; continue; }
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        int d = c - '0';
        if (!seenPoint) {
            // Tested before multiplying, so that whole * 10^places stays within range.
            if (whole > (kMax / Pow10(places) - d) / 10) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < places) {
            frac = frac * 10 + d; ++fracDigits;
        } else if (fracDigits == places) {
            // Only the first dropped digit decides the rounding; the extra count makes later
            // digits fall through unread.
            roundUp = d >= 5; ++fracDigits;
        }
    }
    if (!any) return std::nullopt;
    for (int i = std::min(fracDigits, places); i < places; ++i) frac *= 10;
    // May carry into the whole part: "1.999" with 2 places has frac 99 + 1 = 100, and v becomes
    // 200.
    frac += roundUp ? 1 : 0;
    // The whole part alone fits; with the places and the rounding it may not.
    if (whole > (kMax - frac) / Pow10(places)) return std::nullopt;
    std::int64_t v = whole * Pow10(places) + frac;
    return neg ? -v : v;
}

std::int64_t ScaleFromReal(double value, int places)
{
    // Must come first: NaN fails both range tests below and would reach llround.
    if (std::isnan(value)) return 0;
    double scaled = value * static_cast<double>(Pow10(places));
    // Beyond about 9.2e18 llround is undefined; such values only arrive from garbage input.
    if (scaled >= 9.2e18) return kMax;
    if (scaled <= -9.2e18) return kMin;
    return static_cast<std::int64_t>(std::llround(scaled));
}

std::string ScaledToText(std::int64_t scaled, int places)
{
    bool neg = scaled < 0;
    // Negating as unsigned gives the right magnitude even for kMin, which has no positive
    // counterpart.
    std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t p = static_cast<std::uint64_t>(Pow10(places));
    std::string s = std::to_string(a / p);
    if (places > 0) {
        std::string f = std::to_string(a % p);
        // Restores the zeros to_string drops: 28 with 3 places has f = "28" and becomes "0.028".
        s += '.' + std::string(static_cast<std::size_t>(places) - f.size(), '0') + f;
    }
    return neg ? "-" + s : s;
}

std::optional<std::string> RealToText(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string("0");  // also -0
    // Fixed notation needs fewer than 330 characters, even for the largest and smallest doubles.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::nullopt;
    return std::string(buf, r.ptr);
}

std::int64_t DivideRounded(std::int64_t num, std::int64_t den, Rounding rounding)
{
    return Saturate(Divide128(num, den, rounding));
}

std::int64_t MulDiv(std::int64_t num, std::int64_t mul, std::int64_t den, Rounding rounding)
{
    return Saturate(Divide128(static_cast<i128>(num) * mul, den, rounding));
}

// Fewer places means a rounded division: 1250 from 3 places to 1 is 1250 / 100, giving 13.
std::int64_t Rescale(std::int64_t scaled, int from, int to, Rounding rounding)
{
    if (to >= from) return MulDiv(scaled, Pow10(to - from), 1, rounding);
    return DivideRounded(scaled, Pow10(from - to), rounding);
}

std::int64_t ClampToDigits(std::int64_t scaled, int digits)
{
    // Pow10 stops at 18, so a limit for more digits would come out too small.
    if (digits > 18) return scaled;
    std::int64_t limit = Pow10(digits) - 1;
    return std::clamp(scaled, -limit, limit);
}

}  // namespace zrt
