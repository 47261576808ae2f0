/*
 * Reads and edits INI text held in memory; opening and replacing the file is left to the caller.
 * Walk cuts the text into lines, Classify tells what each line is, and Lookup and Update act on
 * what they are shown. Both settle on the first matching entry, so a lookup after an update finds
 * the entry just changed. Update does not check its arguments: call Writable first, as PutIniValue
 * does.
 */
#include "runtime/core/ini_text.h"

#include <cstddef>

namespace zrt::ini {

namespace {

// Counting '\r' as blank lets Trim drop the CR of a CRLF line.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view t)
{
    while (!t.empty() && Blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && Blank(t.back())) t.remove_suffix(1);
    return t;
}

// Folds ASCII letters only; bytes of accented UTF-8 letters must match exactly.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// Other covers blank lines, comments and anything malformed; Update leaves such lines in place.
enum class Kind { Other, Header, Entry };

// The views point into the content given to Classify, so a Line must not outlive that text.
struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // one past its last byte, before the '\n'
    Kind kind = Kind::Other;
    std::string_view name;  // section of a header, key of an entry
    std::string_view value; // value of an entry
};

Line Classify(std::string_view content, std::size_t begin, std::size_t end)
{
    Line line;
    line.begin = begin;
    line.end = end;
    std::string_view t = content.substr(begin, end - begin);
    // Editors on other systems start a file with a UTF-8 byte order mark; it is not part of the
    // first line, which is usually the first section's header.
    if (begin == 0 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    t = Trim(t);
    if (t.empty() || t.front() == ';' || t.front() == '#') return line;
    if (t.front() == '[') {
        // A '[' line without ']' stays Other and does not end the current section. Text after the
        // first ']' is ignored.
        std::size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Header;
            line.name = Trim(t.substr(1, close - 1));
        }
        return line;
    }
    // The first '=' splits the line, so a value may contain more: "a=b=c" is key a with value
    // "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return line;
    line.name = Trim(t.substr(0, eq));
    if (line.name.empty()) return line;
    line.kind = Kind::Entry;
    line.value = Trim(t.substr(eq + 1));
    return line;
}

// Walks the lines once, calling visit(line, inSection) until it returns true.
template <class Visit>
void Walk(std::string_view content, std::string_view section, Visit&& visit)
{
    // Entries ahead of the first header belong to no section.
    bool inSection = false;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t nl = content.find('\n', at);
        std::size_t end = nl == std::string_view::npos ? content.size() : nl;
        Line line = Classify(content, at, end);
        // Decided afresh at each header and before the visit, so a section that appears twice
        // matches both times.
        if (line.kind == Kind::Header) inSection = SameName(line.name, section);
        if (visit(line, inSection)) return;
        at = nl == std::string_view::npos ? content.size() : nl + 1;
    }
}

// The explicit length 3 keeps the NUL in the set; a plain C string would end before it.
bool HasBreak(std::string_view t) { return t.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

// An entry with nothing after '=' gives an empty string, while a missing one gives nullopt, so
// only the latter makes GetIniValue use its default.
std::optional<std::string> Lookup(std::string_view content, std::string_view section, std::string_view key)
{
    section = Trim(section);
    key = Trim(key);
    std::optional<std::string> found;
    Walk(content, section, [&](const Line& line, bool inSection) {
        if (inSection && line.kind == Kind::Entry && SameName(line.name, key)) {
            found = std::string(line.value);
            return true;
        }
        return false;
    });
    return found;
}

// Refuses what Classify would read back differently: a ']' would end the section name early, an
// '=' the key, and a key starting with '[', ';' or '#' would not be an entry. An empty value is
// allowed.
bool Writable(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty()) return false;
    if (HasBreak(section) || HasBreak(key) || HasBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' || key.front() == '#')
        return false;
    return true;
}

std::string Update(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    // One CRLF anywhere makes the added lines CRLF too.
    const std::string_view eol = content.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string entry = std::string(key) + "=" + std::string(value);

    bool sectionSeen = false;
    std::size_t insertAt = std::string_view::npos;  // after the last entry of the first matching section
    std::optional<Line> target;
    bool inFirst = false;
    Walk(content, section, [&](const Line& line, bool inSection) {
        if (line.kind == Kind::Header) {
            // Only the first matching section sets the insertion point, but the search for the key
            // goes on through later ones of the same name.
            inFirst = inSection && !sectionSeen;
            if (inFirst) {
                sectionSeen = true;
                insertAt = line.end;
            }
        }
        if (inSection && line.kind == Kind::Entry && SameName(line.name, key)) {
            target = line;
            return true;
        }
        // Blank and comment lines do not move the point: adding y=2 to section a of
        // "[a]\nx=1\n\n[b]" puts it right after x=1, ahead of the blank line.
        if (inFirst && line.kind == Kind::Entry) insertAt = line.end;
        return false;
    });

    std::string out;
    out.reserve(content.size() + entry.size() + section.size() + 8);
    if (target) {
        // The key keeps its spelling in the file; a CR of a CRLF line stays.
        std::size_t end = target->end;
        if (end > target->begin && content[end - 1] == '\r') --end;
        out.append(content.substr(0, target->begin)).append(target->name).append("=").append(value);
        out.append(content.substr(end));
    } else if (sectionSeen) {
        std::size_t at = insertAt;
        // Stepping before the CR leaves the old line ending to close the new entry, while eol
        // closes the line above it.
        if (at > 0 && content[at - 1] == '\r') --at;
        out.append(content.substr(0, at)).append(eol).append(entry).append(content.substr(at));
    } else {
        out.append(content);
        // An unfinished last line is ended first, or the new header would be glued to it.
        if (!out.empty() && out.back() != '\n') out.append(eol);
        out.append("[").append(section).append("]").append(eol).append(entry).append(eol);
    }
    return out;
}

}  // namespace zrt::ini
