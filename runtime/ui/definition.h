#pragma once
// The in-memory model of a window definition: one structure (application frame, document window,
// modal dialog or report) and its controls, every attribute as data. Definitions are stored as
// JSON under windows/definitions (one file per module; the format is described in windows/README.md),
// loaded by LoadDefinition, validated on load and numbered by the rule below.
//
// Numbering: controls are numbered 1, 2, 3 ... in definition order counting only named controls;
// a group's or option group's contents follow it; tool-bar controls come first; unnamed boxes,
// lines and radio buttons get no number. A report numbers the named controls of all its bands
// in band order (header, details, footer). Named menus and menu items are numbered -1, -2, ...
// in menu order; unnamed ones get none.
// This header uses no Qt type, so the model and its loader test without a display.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrt {

enum class StructureKind { Frame, Window, Dialog, Report };

enum class ControlKind {
    String, Display, Prompt, Entry, Text, Spin, Check, Option, Radio, Group, List, Button,
    Image, Box, Line,
};

enum class Justify { Left, Right, Center };

// A colour as written in definitions: 0xBBGGRR; nullopt is "none" (no border, no fill) or unset.
using Colour = std::optional<unsigned>;

struct FontDef {
    std::string face;          // empty: the window's
    int size = 0;              // points; 0: the window's
    Colour colour;             // text colour
    int weight = 0;            // 400 regular, 700 bold; 0: the window's
    bool italic = false, underline = false, strikeout = false;
    bool empty() const { return face.empty() && size == 0 && !colour && weight == 0 && !italic && !underline && !strikeout; }
};

// Position and size; a missing value is "default" (a window centred, a control its natural size).
struct Rect {
    std::optional<int> x, y, width, height;
};

// The type and size of the variable a control shows, as the definition records it, so that a
// binding can be checked against it. Memo is a blank-padded text area of `size` bytes.
enum class VarKind { None, Text, CString, Byte, Short, Long, Decimal, Memo, Queue };
struct VariableDef {
    VarKind type = VarKind::None;  // None: the control shows no variable
    int size = 0;                  // text, cstring, memo: bytes
    int digits = 0, places = 0;    // decimal
};

struct HotKey {
    int code = 0;  // runtime key code: 0x2D Insert, 0x2E Delete, 0x0D Enter; 0x200 Ctrl, 0x100 Shift, 0x400 Alt added
};

struct ControlDef {
    ControlKind kind = ControlKind::String;
    std::string name;         // "?PEO:LASTNAME", "?OK"; empty when unnamed
    int number = 0;           // assigned by the numbering rule; 0 when unnumbered
    Rect at;
    std::string text;         // string, prompt, check box, radio, button, group/option caption
    std::string picture;      // display, entry, spin, report band controls
    std::string tip;
    std::optional<FontDef> font;
    Justify justify = Justify::Left;
    // kind-specific
    bool frame = false;              // group, option group: draw a frame
    bool vscroll = false, hscroll = false;  // text, list
    bool immediate = false;          // list: scroll requests go to the procedure
    std::string format;              // list: column format "46L~Location~@s10@..."
    double low = 0, high = 0, step = 1;  // spin box
    std::string icon;                // button, image: icon or picture file
    HotKey key;                      // button hot key
    bool isDefault = false;          // button: pressed by Enter
    Colour border, fill;             // box
    Colour colour;                   // line; display/string text colour shortcut is font.colour
    bool hidden = false, disabled = false;
    bool upper = false;              // entry: upper-case what is typed
    VariableDef var;                 // display, entry, text, spin, check, option, list, report display
    std::vector<ControlDef> controls;  // group, option group (radios and others)
};

struct MenuItemDef {
    std::string text;         // "&People"; a separator has none unless named ("Item&21")
    std::string name;         // "?PEOVIEW"; empty when unnamed
    int number = 0;           // -1, -2, ... for named entries; 0 for unnamed
    std::string message;      // status-bar message
    std::string action;       // standard action: "printsetup", "exit", "cut", "copy", "paste",
                              // "tile", "cascade", "arrange", "helpcontents", "helpsearch", "helponhelp"
    bool separator = false;
    std::vector<MenuItemDef> items;  // a menu's items; empty for an item
    bool isMenu = false;
};

struct BandDef {
    std::string name;         // optional
    Rect at;                  // header/footer: area on the page; detail: height only (at.height)
    std::vector<ControlDef> controls;
};

struct StructureDef {
    std::string module;       // "zelmo002"
    std::string label;        // "PEOVIEW$BROWSEWINDOW"
    StructureKind kind = StructureKind::Window;
    std::string title;
    std::string icon;
    FontDef font;
    Rect at;                  // default position: centred
    bool resizable = false;
    bool maximized = false;   // opens maximised
    bool mdi = true;          // window: a document window inside the frame (false: top level)
    int timer = 0;            // hundredths of a second; 0: no timer events
    std::vector<int> statusBar;      // section widths, -1 the rest
    std::vector<MenuItemDef> menuBar;
    std::optional<Rect> toolBarAt;
    std::vector<ControlDef> toolBar;
    std::vector<ControlDef> controls;
    // reports
    Rect printArea;
    std::optional<BandDef> header, footer;
    std::vector<BandDef> details;

    // Lookups over the numbered controls (tool bar, controls, groups, bands).
    const ControlDef* control(int number) const;
    const ControlDef* control(const std::string& name) const;
    int numberOf(const std::string& name) const;  // 0 when not found
    int lastNumber() const;
    const MenuItemDef* menuItem(int number) const;
    // Every numbered control in number order.
    std::vector<const ControlDef*> numbered() const;
};

// Thrown by FindDefinition; what() is DefinitionError::text().
struct DefinitionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DefinitionError {
    std::string file;
    std::string where;    // label and control, e.g. "PEOEDIT$FORMWINDOW / ?PEO:LASTNAME"
    std::string message;
    std::string text() const { return file + ": " + where + ": " + message; }
};

// Loads and validates one module's definition file and numbers its structures.
// On failure, returns nullopt and fills `error` (unknown attribute, missing attribute,
// bad value, duplicate name: naming the file and the control).
std::optional<std::vector<StructureDef>> LoadModule(const std::string& module, DefinitionError* error);
// Parses a definition file's JSON text (used by LoadModule and by tests).
std::optional<std::vector<StructureDef>> ParseModule(const std::string& fileName, const std::string& json,
                                                     DefinitionError* error);
// Finds a structure by module and label (cached after the first load). Throws DefinitionFailure
// with the error text when the module does not load or the label is missing.
const StructureDef& FindDefinition(const std::string& module, const std::string& label);
// Folder the definitions are read from: the compiled-in resources ":/windows/definitions" unless
// set (tests point it at a folder of their own).
void SetDefinitionFolder(const std::string& folder);
std::vector<std::string> AllModules();  // every module in the definition folder

// Applies the numbering rule to a structure (used by the loader; exposed for tests).
void NumberStructure(StructureDef& s);

// Resource path of an icon or picture named in a definition: "CLOCK.ICO" and the built-in
// tool-bar images "0x7F82" (first page) and "0x7F85" (last page) live under ":/windows/icons";
// any other name (a picture file chosen at run time) is returned unchanged.
std::string IconPath(const std::string& icon);

}  // namespace zrt
