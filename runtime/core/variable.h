#pragma once
// A reference to a program variable of any of the runtime's types.
//
// Windows bind controls to variables through VarRef, queues describe their entry fields with it,
// and pictures format and deformat through it. It records the type and size, so the runtime can
// check a binding against what a definition expects.
#include "runtime/core/decimal.h"
#include "runtime/core/text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrt {

class QueueBase;

enum class VarType { Text, CString, Byte, Short, Long, Decimal, Real, Queue };

struct VarRef {
    VarType type = VarType::Long;
    void* ptr = nullptr;
    std::size_t size = 0;  // bytes of the variable (text: its length)
    int digits = 0;        // Decimal only
    int places = 0;        // Decimal only
    QueueBase* queue = nullptr;

    bool numeric() const { return type != VarType::Text && type != VarType::CString && type != VarType::Queue; }

    // Value access used by controls, pictures and queues.
    std::string text() const;            // Text/CString: content without trailing blanks
    void setText(std::string_view t) const;
    // Numbers as scaled integers with `places` decimals (integers: places 0).
    std::int64_t scaled() const;
    void setScaled(std::int64_t v) const;
    double real() const;
    void setReal(double v) const;
};

template <std::size_t N>
VarRef Var(FixedString<N>& s) { return {VarType::Text, s.data, N}; }
template <std::size_t N>
VarRef Var(CString<N>& s) { return {VarType::CString, s.data, N}; }
inline VarRef Var(std::uint8_t& v) { return {VarType::Byte, &v, 1}; }
inline VarRef Var(std::int16_t& v) { return {VarType::Short, &v, 2}; }
inline VarRef Var(std::int32_t& v) { return {VarType::Long, &v, 4}; }
inline VarRef Var(double& v) { return {VarType::Real, &v, 8}; }
template <int D, int P>
VarRef Var(Decimal<D, P>& d) { return {VarType::Decimal, &d, sizeof d, D, P}; }
// A raw text area (a memo buffer): blank padded, `size` bytes.
inline VarRef TextArea(char* p, std::size_t size) { return {VarType::Text, p, size}; }

}  // namespace zrt
