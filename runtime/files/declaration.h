#pragma once
// What every keyed-file driver writes into a file and compares on opening: the record and key
// declarations as texts, one spelling for all stores, so that a file copied from one store to
// another is recognised there (errors 46 and 47 mean the same on both). Private to the drivers.
#include "runtime/files/files.h"

#include <string>

namespace zrt::driver {

std::string RecordDeclaration(const File& f);  // label, size, each field's name, type, place
std::string KeyDeclaration(const File& f);     // each key's name, uniqueness and components
char TypeLetter(FieldType t);
inline bool IsText(FieldType t) { return t == FieldType::Text; }
std::string Quote(const std::string& identifier);  // "name", inner quotes doubled (SQL)

}  // namespace zrt::driver
