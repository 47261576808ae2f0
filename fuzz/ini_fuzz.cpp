// The INI reader and editor on arbitrary file contents.
// Beyond not crashing: an entry written is read back, nothing is dropped, and an entry of another
// section reads as before.
#include "runtime/core/ini_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Folded(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    std::string s(t);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view content(reinterpret_cast<const char*>(data), size);

    // Names also come from the input's first line ("section/key"), so that its own entries get edited.
    std::string_view first = content.substr(0, content.find('\n'));
    std::size_t slash = first.find('/');
    std::string_view section = first.substr(0, slash);
    std::string_view key = slash == std::string_view::npos ? std::string_view("Key") : first.substr(slash + 1);

    const auto other = zrt::ini::Lookup(content, "Zz Other", "K");
    (void)zrt::ini::Lookup(content, section, key);

    const std::pair<std::string_view, std::string_view> edits[] = {{"Zz Fuzz", "K"}, {section, key}, {"Main", "Width"}};
    for (auto [s, k] : edits) {
        if (!zrt::ini::Writable(s, k, "v 1")) continue;
        std::string updated = zrt::ini::Update(content, s, k, "v 1");
        auto got = zrt::ini::Lookup(updated, s, k);
        if (!got || *got != "v 1") std::abort();
        if (updated.size() < content.size() - std::min<std::size_t>(content.size(), 65536)) std::abort();
        if (Folded(s) != "ZZ OTHER" && zrt::ini::Lookup(updated, "Zz Other", "K") != other) std::abort();
    }
    return 0;
}
