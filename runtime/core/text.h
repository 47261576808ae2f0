#pragma once
// Fixed-length texts as the record buffers and procedures hold them.
//
// FixedString<N>: N bytes, blank padded, UTF-8 content. Assignment cuts to the field without ever
// splitting a character; comparison and str() ignore trailing blanks. Standard layout and exactly N
// bytes, so it can sit inside a packed record buffer.
// CString<N>: N bytes, NUL terminated (at most N-1 bytes of content).
#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zrt {

// Length of the longest prefix of text that fits in max bytes without splitting a UTF-8 character.
std::size_t Utf8FitLength(std::string_view text, std::size_t max);
// Text without its trailing blanks.
std::string_view TrimRight(std::string_view text);
// Upper case of UTF-8 text by the Unicode rules ("émile" -> "ÉMILE"); invalid bytes stay as they are.
std::string Upper(std::string_view text);

template <std::size_t N>
struct FixedString {
    char data[N];

    FixedString() { clear(); }
    FixedString(std::string_view text) { assign(text); }
    FixedString(const char* text) { assign(text); }
    FixedString& operator=(std::string_view text) { assign(text); return *this; }
    FixedString& operator=(const char* text) { assign(text); return *this; }
    FixedString& operator=(const std::string& text) { assign(text); return *this; }
    template <std::size_t M>
    FixedString& operator=(const FixedString<M>& other) { assign(other.view()); return *this; }

    void clear() { std::memset(data, ' ', N); }
    void assign(std::string_view text)
    {
        std::size_t n = Utf8FitLength(text, N);
        std::memcpy(data, text.data(), n);
        std::memset(data + n, ' ', N - n);
    }
    static constexpr std::size_t size() { return N; }
    std::string_view raw() const { return {data, N}; }           // with the padding
    std::string_view view() const { return TrimRight(raw()); }   // without trailing blanks
    std::string str() const { return std::string(view()); }
    bool blank() const { return view().empty(); }

    template <std::size_t M>
    bool operator==(const FixedString<M>& o) const { return view() == o.view(); }
    bool operator==(std::string_view o) const { return view() == TrimRight(o); }
    template <std::size_t M>
    std::strong_ordering operator<=>(const FixedString<M>& o) const { return view() <=> o.view(); }
};

template <std::size_t N>
struct CString {
    char data[N];

    CString() { clear(); }
    CString(std::string_view text) { assign(text); }
    CString(const char* text) { assign(text); }
    CString& operator=(std::string_view text) { assign(text); return *this; }
    CString& operator=(const char* text) { assign(text); return *this; }

    void clear() { std::memset(data, 0, N); }
    void assign(std::string_view text)
    {
        std::size_t n = Utf8FitLength(text, N - 1);
        std::memcpy(data, text.data(), n);
        std::memset(data + n, 0, N - n);
    }
    static constexpr std::size_t size() { return N; }
    std::string_view view() const { return {data, ::strnlen(data, N)}; }
    std::string str() const { return std::string(view()); }
    bool operator==(std::string_view o) const { return view() == o; }
};

// Concatenation uses a fixed text without its trailing blanks ("Notes for " + PEO.FIRSTNAME + ...).
template <std::size_t N>
std::string operator+(const FixedString<N>& a, std::string_view b) { return a.str().append(b); }
template <std::size_t N>
std::string operator+(std::string_view a, const FixedString<N>& b) { return std::string(a).append(b.view()); }
template <std::size_t N, std::size_t M>
std::string operator+(const FixedString<N>& a, const FixedString<M>& b) { return a.str().append(b.view()); }

}  // namespace zrt
