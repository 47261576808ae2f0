#pragma once
// INI files in the user's configuration folder ($XDG_CONFIG_HOME/zelmoran/<file>).
// Section and key names match without regard to case; values come back exactly as stored.
// A write replaces the file atomically and is serialised between processes, so a crash never
// leaves a torn file and two writers of different keys lose neither write. A file the user made
// read-only, or one over 16 MiB, is never rewritten: the write is skipped (with a line on stderr),
// as any failed write is.
#include <string>

namespace zrt {

std::string GetIniValue(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue = "");
double GetIniNumber(const std::string& file, const std::string& section, const std::string& key,
                    double defaultValue = 0);
void PutIniValue(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
void PutIniNumber(const std::string& file, const std::string& section, const std::string& key, double value);
std::string IniPath(const std::string& file);  // where the file lies

}  // namespace zrt
