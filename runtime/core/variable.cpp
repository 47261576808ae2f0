/*
 * Reads and writes a variable through its type tag and address, converting between text, scaled
 * integers and doubles. Numeric types meet in scaled() and setScaled(): text access goes through
 * them, and so does real access except for Real itself. For text types the direction reverses, and
 * setScaled() hands formatted digits to setText(). The setters are const because they change the
 * variable pointed to, which must outlive the reference.
 */
#include "runtime/core/variable.h"

#include <cmath>
#include <cstring>

namespace zrt {

std::string VarRef::text() const
{
    auto* p = static_cast<const char*>(ptr);
    switch (type) {
    case VarType::Text: return std::string(TrimRight({p, size}));
    case VarType::CString: return std::string(p, ::strnlen(p, size));
    default: return ScaledToText(scaled(), type == VarType::Decimal ? places : 0);
    }
}

void VarRef::setText(std::string_view t) const
{
    auto* p = static_cast<char*>(ptr);
    switch (type) {
    case VarType::Text: {
        // The cut falls between characters: "abé" is 4 bytes, so a 3-byte field takes "ab" and one
        // blank.
        std::size_t n = Utf8FitLength(t, size);
        std::memcpy(p, t.data(), n);
        std::memset(p + n, ' ', size - n);
        break;
    }
    case VarType::CString: {
        // One byte stays free for the NUL, so size must be at least 1.
        std::size_t n = Utf8FitLength(t, size - 1);
        std::memcpy(p, t.data(), n);
        std::memset(p + n, 0, size - n);
        break;
    }
    case VarType::Queue: break;
    default:
        // Text that does not parse replaces the old number with 0.
        if (auto v = ParseScaled(t, type == VarType::Decimal ? places : 0))
            setScaled(*v);
        else
            setScaled(0);
    }
}

namespace {
// Record buffers put integers at odd offsets (a 3-byte text before a 32-bit number), so they are
// read and written bytewise rather than through an aligned pointer.
template <class T>
T load(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void store(void* p, T v) { std::memcpy(p, &v, sizeof v); }
}  // namespace

std::int64_t VarRef::scaled() const
{
    switch (type) {
    case VarType::Byte: return *static_cast<const std::uint8_t*>(ptr);
    case VarType::Short: return load<std::int16_t>(ptr);
    case VarType::Long: return load<std::int32_t>(ptr);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    case VarType::Real: return std::llround(*static_cast<const double*>(ptr));
    case VarType::Decimal: return *static_cast<const std::int64_t*>(ptr);
    default: {
        auto v = ParseScaled(text(), 0);
        return v ? *v : 0;
    }
    }
}

void VarRef::setScaled(std::int64_t v) const
{
    switch (type) {
    // The cast keeps the low 8 bits, so 300 is stored as 44; Decimal goes through ClampToDigits
    // instead.
    case VarType::Byte: *static_cast<std::uint8_t*>(ptr) = static_cast<std::uint8_t>(v); break;
    case VarType::Short: store(ptr, static_cast<std::int16_t>(v)); break;
    case VarType::Long: store(ptr, static_cast<std::int32_t>(v)); break;
    case VarType::Real: *static_cast<double*>(ptr) = static_cast<double>(v); break;
    case VarType::Decimal: *static_cast<std::int64_t*>(ptr) = ClampToDigits(v, digits); break;
    case VarType::Text:
    case VarType::CString: setText(ScaledToText(v, 0)); break;
    case VarType::Queue: break;
    }
}

double VarRef::real() const
{
    if (type == VarType::Real) return *static_cast<const double*>(ptr);
    // With 2 places a stored 1234 reads as 12.34.
    if (type == VarType::Decimal) return static_cast<double>(scaled()) / static_cast<double>(Pow10(places));
    return static_cast<double>(scaled());
}

void VarRef::setReal(double v) const
{
    if (type == VarType::Real) *static_cast<double*>(ptr) = v;
    else if (type == VarType::Decimal) setScaled(ScaleFromReal(v, places));
    else setScaled(ScaleFromReal(v, 0));
}

}  // namespace zrt
