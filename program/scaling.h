#pragma once
// Proportional control layout for resizable windows (the browses, the text viewer).
//
// Each scaled control's position and size are kept as fractions of the window's width and height,
// measured once against the window as its definition laid it out and stored in the window's INI
// section ("LIST1XPOS", "LIST1YPOS", "LIST1Width", "LIST1Height", "BUTTON2XPOS" ...), with
// "WindowScaled" = 1 written last. Every later opening and every EventSized lays the controls out
// again from the stored fractions; the fractions themselves are never rewritten.
//
//   ScaledLayout layout{"ZELMORAN.INI", "PeoView", BrowseScaledControls(), true};
//   SetUpScaling(layout);                      // after RestoreWindowGeometry
//   ... case EventSized: ScaleControls(layout);
#include "runtime/core/decimal.h"

#include <string>
#include <vector>

struct ScaledControl {
    int control;            // control number in the current window
    std::string keyPrefix;  // "LIST1", "BUTTON2": the INI keys are <prefix>XPOS ... <prefix>Height
};

using Fraction = zrt::Decimal<3, 3>;  // -0.999 .. 0.999

struct ScaledLayout {
    std::string iniFile;
    std::string section;
    std::vector<ScaledControl> controls;
    bool keepsMinimum = false;  // the window never gets smaller than at its first opening

    // Filled by SetUpScaling: per control x / W, y / H, width / W, height / H.
    std::vector<Fraction> fractions;
    int MinWinWidth = 0;
    int MinWinHeight = 0;
};

// The list (control 1, "LIST1") and the buttons 2 to `lastButton` ("BUTTON2" ...).
std::vector<ScaledControl> ListAndButtons(int lastButton);

// Reads the stored fractions and lays the controls out, or, on the first opening (no
// "WindowScaled" or 0), measures them in the current window and stores them, leaving the controls
// where the definition put them. Works on the calling context's current window.
void SetUpScaling(ScaledLayout& layout);
// Keeps the window at its minimum size (when it has one), then places every control at its
// fractions of the window's present size.
void ScaleControls(const ScaledLayout& layout);

// A fraction stored with three places: rounded to the nearest thousandth; a control reaching past
// the window's edge gives at most 0.999 (and at least -0.999).
Fraction FractionOf(int part, int whole);
