// Proportional control layout. Invariant: fractions are written only when "WindowScaled" is
// missing or 0, and "WindowScaled" = 1 is written after every fraction, so a run that ends half
// way measures again next time instead of reading a half-written set.
#include "program/scaling.h"

#include "runtime/core/ini.h"
#include "runtime/ui/ui.h"

#include <cmath>

using namespace zrt;

namespace {

// The index of each suffix is also the slot within a control's four fractions. The arrays in
// SetUpScaling and f[0] to f[3] in ScaleControls follow the same order, so they must change
// together.
const char* const Suffixes[4] = {"XPOS", "YPOS", "Width", "Height"};

// Rounds to the nearest unit: 0.333 of 400 is 133.2 and gives 133.
int Scaled(Fraction f, int whole) { return static_cast<int>(std::lround(f.toReal() * whole)); }

}  // namespace

// A lastButton of 3 gives LIST1, BUTTON2 and BUTTON3; below 2 only the list is returned.
std::vector<ScaledControl> ListAndButtons(int lastButton)
{
    std::vector<ScaledControl> controls{{1, "LIST1"}};
    for (int c = 2; c <= lastButton; ++c)
        controls.push_back({c, "BUTTON" + std::to_string(c)});
    return controls;
}

Fraction FractionOf(int part, int whole)
{
    // Without a positive size there is nothing to measure against, and 0 would be a divisor, so
    // the fraction is 0.
    if (whole <= 0)
        return Fraction(0);
    // ratio() rounds half away from zero and clamps to what three digits hold (0.999).
    return Fraction::ratio(part, whole);
}

void SetUpScaling(ScaledLayout& layout)
{
    // Four slots per control is also the test by which ScaleControls knows that setup has run.
    layout.fractions.assign(layout.controls.size() * 4, Fraction(0));
    double scaled = GetIniNumber(layout.iniFile, layout.section, "WindowScaled", 0);
    if (scaled != 0) {
        // A key missing from a stored set reads as 0.1, which puts that edge or size at a tenth of
        // the window.
        for (std::size_t i = 0; i < layout.controls.size(); ++i)
            for (int k = 0; k < 4; ++k)
                layout.fractions[i * 4 + static_cast<std::size_t>(k)] =
                    Fraction(GetIniNumber(layout.iniFile, layout.section, layout.controls[i].keyPrefix + Suffixes[k], 0.1));
        // Loaded before the ScaleControls call below, which enforces this minimum.
        if (layout.keepsMinimum) {
            layout.MinWinWidth = static_cast<int>(GetIniNumber(layout.iniFile, layout.section, "MinWinWidth", 100));
            layout.MinWinHeight = static_cast<int>(GetIniNumber(layout.iniFile, layout.section, "MinWinHeight", 100));
        }
        ScaleControls(layout);
        return;
    }
    int W = GetPropertyInt(0, PropWidth);
    int H = GetPropertyInt(0, PropHeight);
    if (layout.keepsMinimum) {
        layout.MinWinWidth = W;
        layout.MinWinHeight = H;
    }
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        Position p = GetPosition(layout.controls[i].control);
        const int parts[4] = {p.x, p.y, p.width, p.height};
        // x and width are measured against W, y and height against H: an x of 50 in a window 400
        // wide is stored as 0.125.
        const int wholes[4] = {W, H, W, H};
        for (int k = 0; k < 4; ++k) {
            Fraction f = FractionOf(parts[k], wholes[k]);
            layout.fractions[i * 4 + static_cast<std::size_t>(k)] = f;
            PutIniNumber(layout.iniFile, layout.section, layout.controls[i].keyPrefix + Suffixes[k], f.toReal());
        }
    }
    if (layout.keepsMinimum) {
        PutIniNumber(layout.iniFile, layout.section, "MinWinWidth", layout.MinWinWidth);
        PutIniNumber(layout.iniFile, layout.section, "MinWinHeight", layout.MinWinHeight);
    }
    PutIniNumber(layout.iniFile, layout.section, "WindowScaled", 1);
}

void ScaleControls(const ScaledLayout& layout)
{
    if (layout.fractions.size() != layout.controls.size() * 4)
        return;  // not set up yet: nothing measured to scale by
    if (layout.keepsMinimum) {
        if (GetPropertyInt(0, PropWidth) < layout.MinWinWidth)
            SetProperty(0, PropWidth, layout.MinWinWidth);
        if (GetPropertyInt(0, PropHeight) < layout.MinWinHeight)
            SetProperty(0, PropHeight, layout.MinWinHeight);
    }
    // Read only after the minimum has been enforced, so the fractions apply to the enlarged window
    // and not to the size it had before.
    int W = GetPropertyInt(0, PropWidth);
    int H = GetPropertyInt(0, PropHeight);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const Fraction* f = &layout.fractions[i * 4];
        SetPosition(layout.controls[i].control, {Scaled(f[0], W), Scaled(f[1], H), Scaled(f[2], W), Scaled(f[3], H)});
    }
}
