#include "runtime/core/text.h"

#include <QString>

namespace zrt {

std::size_t Utf8FitLength(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return text.size();
    std::size_t n = max;
    // Step back over continuation bytes so that a character is never cut in two.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::string_view TrimRight(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

std::string Upper(std::string_view text)
{
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
    if (ascii) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    // Qt's conversion would replace invalid bytes with U+FFFD; a name with a stray byte keeps it.
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QByteArray back = s.toUtf8();
    if (std::string_view(back.constData(), static_cast<std::size_t>(back.size())) != text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    QByteArray up = s.toUpper().toUtf8();
    return std::string(up.constData(), static_cast<std::size_t>(up.size()));
}

}  // namespace zrt
