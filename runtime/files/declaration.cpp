/*
 * Builds the texts that describe a file's record layout and keys, following the declared order of
 * fields and keys, and quotes identifiers for SQL.
 */
#include "runtime/files/declaration.h"

namespace zrt::driver {

std::string Quote(const std::string& identifier)
{
    std::string q = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled, so a"b becomes "a""b".
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

char TypeLetter(FieldType t)
{
    switch (t) {
    case FieldType::Text: return 'T';
    case FieldType::Byte: return 'B';
    case FieldType::Short: return 'S';
    case FieldType::Long: return 'L';
    }
    return '?';
}

std::string RecordDeclaration(const File& f)
{
    std::string d = f.label + ";" + std::to_string(f.recordSize);
    for (const auto& fd : f.fields)
        d += ";" + fd.name + ":" + TypeLetter(fd.type) + ":" + std::to_string(fd.offset) + ":" + std::to_string(fd.size);
    // Without a memo buffer the text ends after the last field.
    if (f.memo) d += ";memo=" + f.memoName + ":" + std::to_string(f.memoSize);
    return d;
}

std::string KeyDeclaration(const File& f)
{
    std::string d;
    for (const auto& k : f.keys) {
        if (!d.empty()) d += ";";
        d += k.name + (k.unique ? ":unique:" : ":dup:");
        // Component order is part of the text: a unique key K on A, then B gives "K:unique:A,B".
        for (std::size_t i = 0; i < k.components.size(); ++i) d += (i ? "," : "") + k.components[i];
    }
    return d;
}

}  // namespace zrt::driver
