// Windows reopen where the user left them: position, size and maximised state in ZELMORAN.INI,
// one section per procedure, in the window units of the runtime (dialog units; a document
// window's position is relative to the frame's client area).
#include "runtime/core/ini.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"
#include "program/geometry.h"

#include <charconv>
#include <string>

using namespace zrt;

namespace {

// An INI entry read as an integer: a missing entry, or one that does not start with a number,
// counts as 0, which the rules below take as "not stored".
int IniInteger(const std::string& iniFile, const std::string& section, const char* key)
{
    std::string text = GetIniValue(iniFile, section, key, "");
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Where the desktop places top-level windows itself (Wayland), only the size and the maximised
// state come back; the position is the desktop's, so the XPosit-0 rule has nothing to guard.
void RestoreWindowSize(const std::string& iniFile, const std::string& section)
{
    if (GetPropertyInt(0, PropMaximize) == 0 && GetPropertyInt(0, PropResize) != 0) {
        int width = IniInteger(iniFile, section, "Width");
        int height = IniInteger(iniFile, section, "Height");
        if (width != 0 && height != 0) {
            Position at = GetPosition(0);
            SetPosition(0, {at.x, at.y, width, height});
        }
    }
}

}  // namespace

void RestoreWindowGeometry(const std::string& iniFile, const std::string& section)
{
    if (!WindowCanBePlaced()) {
        RestoreWindowSize(iniFile, section);
    } else {
        // A window against the left edge stores XPosit 0, and that means "nothing stored".
        if (IniInteger(iniFile, section, "XPosit") == 0)
            return;
        if (GetPropertyInt(0, PropMaximize) == 0) {
            Position at = GetPosition(0);
            int x = IniInteger(iniFile, section, "XPosit");
            int y = IniInteger(iniFile, section, "YPosit");
            bool stored = x != 0 && y != 0;
            if (stored && GetPropertyInt(0, PropResize) != 0) {
                int width = IniInteger(iniFile, section, "Width");
                int height = IniInteger(iniFile, section, "Height");
                stored = width != 0 && height != 0;
                at.width = width;
                at.height = height;
            }
            if (stored)
                SetPosition(0, {x, y, at.width, at.height});
        }
    }
    FixedString<20> maximize(GetIniValue(iniFile, section, "Maximize", ""));
    SetProperty(0, PropMaximize, maximize == "Yes" ? 1 : 0);
}

void SaveWindowGeometry(const std::string& iniFile, const std::string& section)
{
    FixedString<80> sectionText(section);
    const std::string where = sectionText.str();
    auto put = [&](const char* key, const std::string& value) {
        FixedString<20> keyText(key);
        FixedString<20> valueText(value);
        PutIniValue(iniFile, where, keyText.str(), valueText.str());
    };
    put("Maximize", GetPropertyInt(0, PropMaximize) != 0 ? "Yes" : "No");
    // The stored position and size are the normal window's, so that a window closed maximised
    // comes back maximised over the place it had before.
    SetProperty(0, PropMaximize, 0);
    Position at = GetPosition(0);
    put("XPosit", std::to_string(at.x));
    put("YPosit", std::to_string(at.y));
    put("Width", std::to_string(at.width));
    put("Height", std::to_string(at.height));
}
