#pragma once
// Packed decimal: D digits, P of them after the point, exact arithmetic.
// Held as a scaled 64-bit integer (value * 10^P); D <= 18.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrt {

// Scaled-integer helpers shared by every Decimal<D,P> (and by pictures).
std::int64_t Pow10(int p);
// Parses "12", "-3.5", " 2.50 " into value * 10^places, rounding half away from zero.
std::optional<std::int64_t> ParseScaled(std::string_view text, int places);
std::int64_t ScaleFromReal(double value, int places);  // rounded half away from zero
// The runtime's number-to-text conversion: plain digits, a minus sign, the value's own places.
std::string ScaledToText(std::int64_t scaled, int places);

template <int D, int P>
struct Decimal {
    static_assert(D > 0 && D <= 18 && P >= 0 && P <= D);
    static constexpr int digits = D;
    static constexpr int places = P;
    std::int64_t scaled = 0;

    Decimal() = default;
    Decimal(int v) : scaled(clampToDigits(static_cast<std::int64_t>(v) * Pow10(P))) {}
    Decimal(double v) : scaled(clampToDigits(ScaleFromReal(v, P))) {}
    static Decimal fromScaled(std::int64_t s) { Decimal d; d.scaled = clampToDigits(s); return d; }
    static std::optional<Decimal> fromText(std::string_view t)
    {
        auto s = ParseScaled(t, P);
        if (!s) return std::nullopt;
        return fromScaled(*s);
    }

    double toReal() const { return static_cast<double>(scaled) / static_cast<double>(Pow10(P)); }
    std::string text() const { return ScaledToText(scaled, P); }

    Decimal operator+(Decimal o) const { return fromScaled(scaled + o.scaled); }
    Decimal operator-(Decimal o) const { return fromScaled(scaled - o.scaled); }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(int v) const { return scaled == static_cast<std::int64_t>(v) * Pow10(P); }

    // Values beyond D digits keep their low digits, as a packed field of D digits would.
    static std::int64_t clampToDigits(std::int64_t s) { return s % Pow10(D); }
};

}  // namespace zrt
