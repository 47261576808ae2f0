#pragma once
// Packed decimal: D digits, P of them after the point, exact arithmetic.
// Held as a scaled 64-bit integer (value * 10^P); D <= 18.
//
// A value that does not fit in D digits is held at the largest value the field can show (with its
// sign): a control measured beyond its window keeps a fraction of 0.999, not the wrapped 0.200.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrt {

enum class Rounding { HalfAwayFromZero, TowardZero };

// Scaled-integer helpers shared by every Decimal<D,P> (and by pictures).
std::int64_t Pow10(int p);
// Parses "12", "-3.5", " 2.50 " into value * 10^places, rounding half away from zero.
std::optional<std::int64_t> ParseScaled(std::string_view text, int places);
std::int64_t ScaleFromReal(double value, int places);  // rounded half away from zero; NaN is 0
// The runtime's number-to-text conversion: plain digits, a minus sign, the value's own places.
std::string ScaledToText(std::int64_t scaled, int places);
// The same for a real: an integer as plain digits, 0.028 as "0.028" (the shortest text that reads
// back to the same value, never an exponent). Nothing for infinities and NaN.
std::optional<std::string> RealToText(double value);
// num / den, rounded as asked; 0 when den is 0. Exact for every 64-bit input.
std::int64_t DivideRounded(std::int64_t num, std::int64_t den, Rounding rounding);
// num * mul / den without intermediate overflow, rounded as asked, held to the 64-bit range.
std::int64_t MulDiv(std::int64_t num, std::int64_t mul, std::int64_t den, Rounding rounding);
// A scaled value moved from `from` places to `to` places.
std::int64_t Rescale(std::int64_t scaled, int from, int to, Rounding rounding = Rounding::HalfAwayFromZero);
// Holds a scaled value to what `digits` digits can show.
std::int64_t ClampToDigits(std::int64_t scaled, int digits);

template <int D, int P>
struct Decimal {
    static_assert(D > 0 && D <= 18 && P >= 0 && P <= D);
    static constexpr int digits = D;
    static constexpr int places = P;
    std::int64_t scaled = 0;

    Decimal() = default;
    Decimal(int v) : scaled(clampToDigits(MulDiv(v, Pow10(P), 1, Rounding::TowardZero))) {}
    Decimal(double v) : scaled(clampToDigits(ScaleFromReal(v, P))) {}
    static Decimal fromScaled(std::int64_t s) { Decimal d; d.scaled = clampToDigits(s); return d; }
    static std::optional<Decimal> fromText(std::string_view t)
    {
        auto s = ParseScaled(t, P);
        if (!s) return std::nullopt;
        return fromScaled(*s);
    }
    // num / den kept with this type's places ("divide first, keep one place").
    static Decimal ratio(std::int64_t num, std::int64_t den, Rounding r = Rounding::HalfAwayFromZero)
    {
        return fromScaled(MulDiv(num, Pow10(P), den, r));
    }
    template <int D2, int P2>
    static Decimal from(Decimal<D2, P2> o, Rounding r = Rounding::HalfAwayFromZero)
    {
        return fromScaled(Rescale(o.scaled, P2, P, r));
    }

    double toReal() const { return static_cast<double>(scaled) / static_cast<double>(Pow10(P)); }
    std::string text() const { return ScaledToText(scaled, P); }
    // The whole part, rounded as asked (a fraction times a window size becomes a position).
    std::int64_t whole(Rounding r = Rounding::HalfAwayFromZero) const { return DivideRounded(scaled, Pow10(P), r); }

    // This value times a whole number, as a whole number (a fraction of 0.029 of a 280-unit window
    // is the position 8).
    std::int64_t multiplyToWhole(std::int64_t k, Rounding r = Rounding::HalfAwayFromZero) const
    {
        return MulDiv(scaled, k, Pow10(P), r);
    }

    Decimal operator+(Decimal o) const { return fromScaled(scaled + o.scaled); }
    Decimal operator-(Decimal o) const { return fromScaled(scaled - o.scaled); }
    Decimal operator-() const { return fromScaled(-scaled); }
    Decimal operator*(std::int64_t k) const { return fromScaled(MulDiv(scaled, k, 1, Rounding::TowardZero)); }
    // Products and quotients of decimals come back in this type's places, rounded as asked.
    template <int D2, int P2>
    Decimal times(Decimal<D2, P2> o, Rounding r = Rounding::HalfAwayFromZero) const
    {
        return fromScaled(MulDiv(scaled, o.scaled, Pow10(P2), r));
    }
    template <int D2, int P2>
    Decimal dividedBy(Decimal<D2, P2> o, Rounding r = Rounding::HalfAwayFromZero) const
    {
        return fromScaled(MulDiv(scaled, Pow10(P2), o.scaled, r));
    }
    Decimal dividedBy(std::int64_t k, Rounding r = Rounding::HalfAwayFromZero) const
    {
        return fromScaled(DivideRounded(scaled, k, r));
    }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;
    bool operator==(int v) const { return scaled == static_cast<std::int64_t>(v) * Pow10(P); }
    auto operator<=>(int v) const { return scaled <=> static_cast<std::int64_t>(v) * Pow10(P); }

    static std::int64_t clampToDigits(std::int64_t s) { return ClampToDigits(s, D); }
};

}  // namespace zrt
