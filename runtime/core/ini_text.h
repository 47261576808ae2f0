#pragma once
// The text of an INI file, read and edited in memory (no files here, so it can be fuzzed).
//
// A header is "[name]" (blanks around the name ignored); an entry is "key=value" with the blanks
// around key and value ignored; lines starting with ';' or '#' are comments. Anything else (garbage,
// a line without '=', a header missing its ']') is kept as it is and means nothing. Names match
// without regard to ASCII case; the first matching entry in file order is the one read and written.
// A UTF-8 byte order mark before the first line is skipped (and kept by edits).
#include <optional>
#include <string>
#include <string_view>

namespace zrt::ini {

std::optional<std::string> Lookup(std::string_view content, std::string_view section, std::string_view key);

// True when the names and the value can be written without changing the file's structure
// (no line breaks or NULs anywhere, no '=' in a key, no ']' in a section name, nothing empty).
bool Writable(std::string_view section, std::string_view key, std::string_view value);

// The content with the entry set: the first matching entry's line is replaced, or a new line is
// added at the end of the first matching section, or a new section is appended. Every other byte of
// the content stays as it was. New lines follow the file's own line ending.
std::string Update(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace zrt::ini
