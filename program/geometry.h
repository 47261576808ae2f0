#pragma once
// Window geometry in ZELMORAN.INI, one section per procedure ("Maximize", "XPosit", "YPosit",
// "Width", "Height"); both work on the calling context's current window, in dialog units.
#include <string>

void RestoreWindowGeometry(const std::string& iniFile, const std::string& section);
void SaveWindowGeometry(const std::string& iniFile, const std::string& section);
