#include "runtime/core/decimal.h"

#include <cmath>
#include <cstdlib>

namespace zrt {

std::int64_t Pow10(int p)
{
    std::int64_t r = 1;
    for (int i = 0; i < p; ++i) r *= 10;
    return r;
}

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
            if (whole > (INT64_MAX - d) / 10 / Pow10(places)) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < places) {
            frac = frac * 10 + d; ++fracDigits;
        } else if (fracDigits == places) {
            roundUp = d >= 5; ++fracDigits;
        }
    }
    if (!any) return std::nullopt;
    for (int i = std::min(fracDigits, places); i < places; ++i) frac *= 10;
    std::int64_t v = whole * Pow10(places) + frac + (roundUp ? 1 : 0);
    return neg ? -v : v;
}

std::int64_t ScaleFromReal(double value, int places)
{
    return static_cast<std::int64_t>(std::llround(value * static_cast<double>(Pow10(places))));
}

std::string ScaledToText(std::int64_t scaled, int places)
{
    bool neg = scaled < 0;
    std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t p = static_cast<std::uint64_t>(Pow10(places));
    std::string s = std::to_string(a / p);
    if (places > 0) {
        std::string f = std::to_string(a % p);
        s += '.' + std::string(static_cast<std::size_t>(places) - f.size(), '0') + f;
    }
    return neg ? "-" + s : s;
}

}  // namespace zrt
