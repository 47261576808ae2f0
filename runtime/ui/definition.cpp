// Loads window definitions from their JSON files, checks every attribute and numbers the controls.
// The format is written down in windows/README.md; every rule enforced here is stated there.
#include "runtime/ui/definition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace zrt {

namespace {

// Thrown inside the parser only; ParseModule turns it into a DefinitionError.
struct Bad {
    // Finished text, from Place::text or joined by hand as "label / name"; ParseModule copies it
    // unchanged into the DefinitionError.
    std::string where;
    std::string message;
};

// Where we are in the file, for error texts: "LABEL / ?NAME" or "LABEL / control 3 (box)".
struct Place {
    // Empty while the module object itself is checked, which makes text() answer "module". It
    // holds "structure 3" until that structure's label has been read.
    std::string label;
    // Path below the structure, such as "?GROUP > control 2 (box)"; empty while the structure's
    // own attributes are checked.
    std::string control;
    std::string text() const
    {
        if (label.empty()) return "module";
        return control.empty() ? label : label + " / " + control;
    }
};

// The noreturn mark matters to callers: they go on to use a looked-up iterator or an optional
// straight after the check, without an else branch.
[[noreturn]] void fail(const Place& at, const std::string& message) { throw Bad{at.text(), message}; }

std::string quoted(const QString& s) { return "\"" + s.toStdString() + "\""; }

// Every attribute of an object must be one the object's kind allows.
void allowOnly(const QJsonObject& o, const std::set<QString>& allowed, const Place& at, const std::string& what)
{
    // Stops at the first unknown key, so a load reports one problem at a time. A misspelt optional
    // attribute would otherwise be ignored silently and its default used.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.count(it.key())) fail(at, "unknown attribute " + quoted(it.key()) + " for " + what);
}

void require(const QJsonObject& o, const QString& key, const Place& at)
{
    if (!o.contains(key)) fail(at, "missing attribute " + quoted(key));
}

// A missing optional text and an explicit "" both come back empty. Callers that must tell them
// apart ask o.contains or require first. A JSON null counts as present and fails the type check.
std::string str(const QJsonObject& o, const QString& key, const Place& at, bool required = false)
{
    if (!o.contains(key)) {
        if (required) require(o, key, at);
        return {};
    }
    if (!o[key].isString()) fail(at, "attribute " + quoted(key) + " must be a text");
    return o[key].toString().toStdString();
}

// Missing means false. Numbers, texts and null are refused rather than converted.
bool flag(const QJsonObject& o, const QString& key, const Place& at)
{
    if (!o.contains(key)) return false;
    if (!o[key].isBool()) fail(at, "attribute " + quoted(key) + " must be true or false");
    return o[key].toBool();
}

int integer(const QJsonValue& v, const QString& key, const Place& at)
{
    double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 1e9)
        fail(at, "attribute " + quoted(key) + " must be a whole number");
    return int(d);
}

// Keeps "not given" apart from 0, so the caller picks the default. An explicit null is not a
// missing attribute here and fails in integer().
std::optional<int> optInt(const QJsonObject& o, const QString& key, const Place& at)
{
    if (!o.contains(key)) return std::nullopt;
    return integer(o[key], key, at);
}

// The fallback stands in for a missing attribute only; a value of the wrong type is an error.
double number(const QJsonObject& o, const QString& key, double fallback, const Place& at)
{
    if (!o.contains(key)) return fallback;
    if (!o[key].isDouble()) fail(at, "attribute " + quoted(key) + " must be a number");
    return o[key].toDouble();
}

// "at": [x, y, width, height], each a whole number or null for the default; sizes not negative.
Rect rect(const QJsonValue& v, const QString& key, const Place& at, bool allowNegativeSize = false)
{
    // Exactly four entries are needed even when some are defaults: the position in the array alone
    // says which part a value is.
    if (!v.isArray() || v.toArray().size() != 4)
        fail(at, "attribute " + quoted(key) + " must be [x, y, width, height] (null for a default)");
    QJsonArray a = v.toArray();
    std::optional<int> part[4];
    for (int i = 0; i < 4; ++i) {
        // A null leaves the part unset, not 0: [10, null, 100, null] gives x 10 and width 100,
        // with y and height left for the user of the Rect to decide.
        if (a[i].isNull()) continue;
        part[i] = integer(a[i], key, at);
        // Entries 2 and 3 are width and height. x and y may be negative in any rectangle; a
        // negative size passes only where the caller allows it, as control() does for lines.
        if (i >= 2 && !allowNegativeSize && *part[i] < 0) fail(at, "attribute " + quoted(key) + " has a negative size");
    }
    return Rect{part[0], part[1], part[2], part[3]};
}

// "0xBBGGRR" or "none".
Colour colour(const QJsonObject& o, const QString& key, const Place& at)
{
    // A missing attribute and "none" give the same empty result, so a caller that insists on the
    // attribute has to test for it separately.
    if (!o.contains(key)) return std::nullopt;
    QString s = o[key].toString();
    if (o[key].isString() && s == "none") return std::nullopt;
    bool ok = false;
    // ok turns true only through toUInt, so a wrong prefix or length fails as well: "0xFF" has 4
    // characters, not 8, and is refused. "0x0000FF" gives 255, which is pure red because red is
    // the lowest byte.
    unsigned value = s.startsWith("0x") && s.size() == 8 ? s.mid(2).toUInt(&ok, 16) : 0;
    // QJsonDocument takes an array or an object, not a bare value, so the offending value is
    // wrapped in an array to print it. A colour given as 12 appears in the message as [12].
    if (!o[key].isString() || !ok)
        fail(at, "attribute " + quoted(key) + " must be a colour \"0xBBGGRR\" or \"none\", not " +
                     QJsonDocument(QJsonArray{o[key]}).toJson(QJsonDocument::Compact).toStdString());
    return value;
}

FontDef font(const QJsonValue& v, const Place& at)
{
    if (!v.isObject()) fail(at, "attribute \"font\" must be an object");
    QJsonObject o = v.toObject();
    allowOnly(o, {"face", "size", "colour", "weight", "italic", "underline", "strikeout"}, at, "a font");
    // In the result, size 0 and weight 0 mean "not given". That is accepted for a control's font,
    // while structure() insists on a face and a size for its own.
    FontDef f;
    f.face = str(o, "face", at);
    f.size = optInt(o, "size", at).value_or(0);
    if (f.size < 0 || f.size > 200) fail(at, "font size must be 1 to 200 points");
    f.colour = colour(o, "colour", at);
    f.weight = optInt(o, "weight", at).value_or(0);
    if (f.weight < 0 || f.weight > 1000) fail(at, "font weight must be 100 to 900");
    f.italic = flag(o, "italic", at);
    f.underline = flag(o, "underline", at);
    f.strikeout = flag(o, "strikeout", at);
    return f;
}

// "Insert", "Ctrl+Enter", "Shift+Alt+Delete"...
HotKey hotKey(const QJsonObject& o, const Place& at)
{
    HotKey k;
    if (!o.contains("key")) return k;
    // The last part is the key and the parts before it are modifiers. A value that is not a text
    // turns into an empty string, which matches no key and so ends in the error below.
    QStringList parts = o["key"].toString().split('+');
    static const std::map<QString, int> keys = {{"Insert", 0x2D}, {"Delete", 0x2E}, {"Enter", 0x0D}, {"Escape", 0x1B}};
    static const std::map<QString, int> modifiers = {{"Shift", 0x100}, {"Ctrl", 0x200}, {"Alt", 0x400}};
    auto key = keys.find(parts.value(parts.size() - 1));
    if (!o["key"].isString() || key == keys.end())
        fail(at, "attribute \"key\" must be Insert, Delete, Enter or Escape with optional Shift+, Ctrl+, Alt+");
    // Key codes stay below 0x100 and modifiers are single bits from 0x100 up, so they combine
    // without overlap: "Shift+Ctrl+Delete" becomes 0x2E + 0x100 + 0x200 = 0x32E. The order of the
    // modifiers does not change the code, which lets checkButtons compare plain numbers.
    k.code = key->second;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        auto m = modifiers.find(parts[i]);
        // A bit that is already set means the modifier was written twice, as in "Ctrl+Ctrl+Enter".
        if (m == modifiers.end() || (k.code & m->second)) fail(at, "bad modifier " + quoted(parts[i]) + " in \"key\"");
        k.code |= m->second;
    }
    return k;
}

VariableDef variable(const QJsonValue& v, const Place& at)
{
    if (!v.isObject()) fail(at, "attribute \"var\" must be an object");
    QJsonObject o = v.toObject();
    allowOnly(o, {"type", "size", "digits", "places"}, at, "a variable");
    static const std::map<std::string, VarKind> types = {
        {"text", VarKind::Text}, {"cstring", VarKind::CString}, {"byte", VarKind::Byte},
        {"short", VarKind::Short}, {"long", VarKind::Long}, {"decimal", VarKind::Decimal},
        {"memo", VarKind::Memo}, {"queue", VarKind::Queue}};
    auto t = types.find(str(o, "type", at, true));
    if (t == types.end()) fail(at, "variable type must be text, cstring, byte, short, long, decimal, memo or queue");
    VariableDef d;
    d.type = t->second;
    // These three types need a length. For the others a "size" is an error instead of being
    // ignored.
    bool sized = d.type == VarKind::Text || d.type == VarKind::CString || d.type == VarKind::Memo;
    if (sized) {
        // A missing size becomes 0 and so fails the same check as an explicit 0.
        d.size = optInt(o, "size", at).value_or(0);
        if (d.size < 1) fail(at, "a text variable needs a \"size\" of at least 1");
    } else if (o.contains("size")) {
        fail(at, "only text variables have a \"size\"");
    }
    // Places are counted within the digits: digits 7 with places 2 passes, digits 2 with places 3
    // does not. Missing places mean 0, but missing digits fail the lower limit of 1.
    if (d.type == VarKind::Decimal) {
        d.digits = optInt(o, "digits", at).value_or(0);
        d.places = optInt(o, "places", at).value_or(0);
        if (d.digits < 1 || d.digits > 18 || d.places < 0 || d.places > d.digits)
            fail(at, "a decimal variable needs \"digits\" 1 to 18 and \"places\" 0 to digits");
    } else if (o.contains("digits") || o.contains("places")) {
        fail(at, "only decimal variables have \"digits\" and \"places\"");
    }
    return d;
}

// One row of the table in kinds(). control() uses it to decide which attributes to accept, whether
// to demand a variable and whether to read inner controls.
struct KindInfo {
    ControlKind kind;
    std::set<QString> extra;   // attributes beyond the common ones
    bool needsVar = false;     // shows a bound variable
    bool contains = false;     // holds "controls"
};

// A row with needsVar must also list "var", and one with contains must list "controls"; otherwise
// allowOnly would refuse the very attribute that control() goes on to read. Flags left out of a
// row are false.
const std::map<std::string, KindInfo>& kinds()
{
    static const std::map<std::string, KindInfo> table = {
        {"string", {ControlKind::String, {"text", "justify"}}},
        {"display", {ControlKind::Display, {"picture", "justify", "var"}, true}},
        {"prompt", {ControlKind::Prompt, {"text"}}},
        {"entry", {ControlKind::Entry, {"picture", "justify", "var", "upper"}, true}},
        {"text", {ControlKind::Text, {"var", "vscroll", "hscroll"}, true}},
        {"spin", {ControlKind::Spin, {"picture", "var", "low", "high", "step"}, true}},
        {"check", {ControlKind::Check, {"text", "var"}, true}},
        {"option", {ControlKind::Option, {"text", "frame", "var", "controls"}, true, true}},
        {"radio", {ControlKind::Radio, {"text"}}},
        {"group", {ControlKind::Group, {"text", "frame", "controls"}, false, true}},
        {"list", {ControlKind::List, {"format", "vscroll", "hscroll", "immediate", "var"}, true}},
        {"button", {ControlKind::Button, {"text", "icon", "key", "default"}}},
        {"image", {ControlKind::Image, {"icon"}}},
        {"box", {ControlKind::Box, {"border", "fill"}}},
        {"line", {ControlKind::Line, {"colour"}}},
    };
    return table;
}

// The column format of a list: groups of width, justification, ~header~ and @picture@.
void checkListFormat(const std::string& format, const Place& at)
{
    // Checks the text without changing or storing anything. "40L~Name~@s20@20R~Qty~" splits into
    // two groups: the first takes 14 characters, so the second starts at index 14. An empty format
    // passes.
    std::size_t i = 0;
    while (i < format.size()) {
        std::size_t start = i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        // At least one digit is required, which also guarantees that each round of the loop moves
        // forward.
        bool ok = i > start && i < format.size() && (format[i] == 'L' || format[i] == 'R' || format[i] == 'C');
        if (ok) {
            ++i;
            // Both parts are optional, but the header must come before the picture. A "~" after
            // the closing "@" is taken as the start of a new group and fails there for want of a
            // width.
            for (char delimiter : {'~', '@'}) {
                if (i < format.size() && format[i] == delimiter) {
                    // The text between the delimiters is not inspected and may be empty. Without a
                    // closing delimiter the whole group is bad.
                    std::size_t end = format.find(delimiter, i + 1);
                    if (end == std::string::npos) { ok = false; break; }
                    i = end + 1;
                }
            }
        }
        // Points to the start of the faulty group, counted from 1, not to the exact character
        // inside it.
        if (!ok) fail(at, "bad list format at character " + std::to_string(start + 1) + " of \"" + format + "\"");
    }
}

// Declared early because controls() and control() call each other for nested groups.
ControlDef control(const QJsonValue& v, Place at, int index, bool inReport);

// A missing list is the same as an empty one. Positions in error texts start at 1 and count within
// this list only.
std::vector<ControlDef> controls(const QJsonObject& o, const QString& key, const Place& at, bool inReport)
{
    std::vector<ControlDef> out;
    if (!o.contains(key)) return out;
    if (!o[key].isArray()) fail(at, "attribute " + quoted(key) + " must be a list of controls");
    int index = 0;
    for (const QJsonValue& v : o[key].toArray()) out.push_back(control(v, at, ++index, inReport));
    return out;
}

ControlDef control(const QJsonValue& v, Place at, int index, bool inReport)
{
    // The place is passed by value, so extending the path affects this control and those inside it
    // but not its neighbours. The first control of an unnamed group reads "control 3 (group) >
    // control 1" until its own name or kind is known.
    at.control = (at.control.empty() ? "" : at.control + " > ") + "control " + std::to_string(index);
    if (!v.isObject()) fail(at, "a control must be an object");
    QJsonObject o = v.toObject();
    ControlDef c;
    // Name and kind are read before the attribute check, so that an unknown attribute is reported
    // against "?NAME" or "control 3 (box)" instead of a bare position.
    c.name = str(o, "name", at);
    if (!c.name.empty()) {
        if (c.name.size() < 2 || c.name[0] != '?') fail(at, "a control name starts with \"?\": \"" + c.name + "\"");
        at.control = c.name;
    }
    std::string kindName = str(o, "kind", at, true);
    auto info = kinds().find(kindName);
    if (info == kinds().end()) fail(at, "unknown control kind \"" + kindName + "\"");
    if (c.name.empty()) at.control += " (" + kindName + ")";
    c.kind = info->second.kind;

    // Because foreign attributes are refused here, the code below can read the attributes of every
    // kind without asking which one it has: those that do not belong are absent and yield their
    // defaults.
    std::set<QString> allowed = {"kind", "name", "at", "tip", "font", "hidden", "disabled"};
    allowed.insert(info->second.extra.begin(), info->second.extra.end());
    allowOnly(o, allowed, at, "a " + kindName);

    require(o, "at", at);
    c.at = rect(o["at"], "at", at, c.kind == ControlKind::Line);
    c.text = str(o, "text", at);
    c.picture = str(o, "picture", at);
    c.tip = str(o, "tip", at);
    if (o.contains("font")) c.font = font(o["font"], at);
    c.hidden = flag(o, "hidden", at);
    c.disabled = flag(o, "disabled", at);

    // A missing value and "left" both leave the member at its initial value.
    std::string justify = str(o, "justify", at);
    if (justify == "right") c.justify = Justify::Right;
    else if (justify == "center") c.justify = Justify::Center;
    else if (!justify.empty() && justify != "left") fail(at, "attribute \"justify\" must be left, right or center");

    if (info->second.needsVar) {
        if (c.name.empty()) fail(at, "a " + kindName + " shows a variable and needs a name");
        require(o, "var", at);
        c.var = variable(o["var"], at);
        bool isQueue = c.var.type == VarKind::Queue;
        // Works in both directions: a list with a text variable fails, and so does an entry bound
        // to a queue.
        if ((c.kind == ControlKind::List) != isQueue)
            fail(at, c.kind == ControlKind::List ? "a list shows a queue" : "only a list shows a queue");
    }
    // Tests the value rather than the key, so an empty picture is refused like a missing one.
    if ((c.kind == ControlKind::Display || c.kind == ControlKind::Entry || c.kind == ControlKind::Spin) && c.picture.empty())
        fail(at, "missing attribute \"picture\"");
    // Groups and options are refused in a band too, so a report never has nested controls.
    if (inReport && c.kind != ControlKind::String && c.kind != ControlKind::Display && c.kind != ControlKind::Box &&
        c.kind != ControlKind::Line && c.kind != ControlKind::Image)
        fail(at, "a report band holds only strings, display strings, boxes, lines and images");

    c.frame = flag(o, "frame", at);
    c.vscroll = flag(o, "vscroll", at);
    c.hscroll = flag(o, "hscroll", at);
    c.immediate = flag(o, "immediate", at);
    c.format = str(o, "format", at);
    if (!c.format.empty()) checkListFormat(c.format, at);
    c.low = number(o, "low", 0, at);
    c.high = number(o, "high", 0, at);
    // The step defaults to 1, while low and high have no usable default: their 0 is just a filler,
    // and a spin box must give both. Equal limits are allowed.
    c.step = number(o, "step", 1, at);
    if (c.kind == ControlKind::Spin) {
        if (!o.contains("low") || !o.contains("high")) fail(at, "a spin box needs \"low\" and \"high\"");
        if (c.low > c.high || c.step <= 0) fail(at, "a spin box needs low <= high and a step above 0");
    }
    c.icon = str(o, "icon", at);
    c.key = hotKey(o, at);
    c.isDefault = flag(o, "default", at);
    c.upper = flag(o, "upper", at);
    // colour() cannot tell "none" from a missing attribute, so presence is checked first. A box
    // without a border or a fill has to say "none" explicitly.
    if (c.kind == ControlKind::Box) {
        require(o, "border", at);
        require(o, "fill", at);
    }
    c.border = colour(o, "border", at);
    c.fill = colour(o, "fill", at);
    c.colour = colour(o, "colour", at);
    if (c.kind == ControlKind::Line && !o.contains("colour")) fail(at, "missing attribute \"colour\"");

    // Inner controls get this control's place as the start of their path and the same report rule.
    // The check on option groups needs to look at direct children only, as a radio button cannot
    // contain controls.
    if (info->second.contains) {
        c.controls = controls(o, "controls", at, inReport);
        for (const ControlDef& inner : c.controls)
            if (c.kind == ControlKind::Option && inner.kind != ControlKind::Radio)
                fail(at, "an option group holds radio buttons only");
    }
    if (c.kind == ControlKind::Radio && !o.contains("text")) fail(at, "missing attribute \"text\"");
    return c;
}

// Declared early because a menu entry with "items" reads its own list through this function.
std::vector<MenuItemDef> menuItems(const QJsonValue& v, const Place& at);

MenuItemDef menuItem(const QJsonValue& v, Place at, int index)
{
    at.control = (at.control.empty() ? "" : at.control + " > ") + "menu entry " + std::to_string(index);
    if (!v.isObject()) fail(at, "a menu entry must be an object");
    QJsonObject o = v.toObject();
    MenuItemDef m;
    m.name = str(o, "name", at);
    m.text = str(o, "text", at);
    // The attribute check comes after this, so its errors can name the entry. Without a name the
    // text helps instead: menu entry 2 "Open".
    if (!m.name.empty()) {
        if (m.name.size() < 2 || m.name[0] != '?') fail(at, "a menu name starts with \"?\": \"" + m.name + "\"");
        at.control = m.name;
    } else if (!m.text.empty()) {
        at.control += " \"" + m.text + "\"";
    }
    allowOnly(o, {"text", "name", "message", "action", "separator", "items"}, at, "a menu entry");
    m.message = str(o, "message", at);
    m.action = str(o, "action", at);
    static const std::set<std::string> actions = {"printsetup", "exit", "cut", "copy", "paste", "tile",
                                                  "cascade", "arrange", "helpcontents", "helpsearch", "helponhelp"};
    if (!m.action.empty() && !actions.count(m.action)) fail(at, "unknown standard action \"" + m.action + "\"");
    m.separator = flag(o, "separator", at);
    // The presence of "items" makes an entry a menu, even when the list is empty.
    m.isMenu = o.contains("items");
    if (m.isMenu) {
        if (m.separator || !m.action.empty()) fail(at, "a menu has no action and is no separator");
        m.items = menuItems(o["items"], at);
    }
    // Separators are the only entries that may go without a text; a menu needs one like any plain
    // entry.
    if (!m.separator && m.text.empty()) fail(at, "missing attribute \"text\"");
    return m;
}

std::vector<MenuItemDef> menuItems(const QJsonValue& v, const Place& at)
{
    if (!v.isArray()) fail(at, "a menu's \"items\" must be a list");
    std::vector<MenuItemDef> out;
    int index = 0;
    for (const QJsonValue& item : v.toArray()) out.push_back(menuItem(item, at, ++index));
    return out;
}

// Bands come in two shapes: a detail band gives just a height and leaves its other measures unset,
// while a header or footer gives a full rectangle. The which text serves both as the place in
// errors and, for header and footer, as the kind in messages.
BandDef band(const QJsonValue& v, Place at, const std::string& which, bool detail)
{
    at.control = which;
    if (!v.isObject()) fail(at, "a band must be an object");
    QJsonObject o = v.toObject();
    BandDef b;
    b.name = str(o, "name", at);
    if (!b.name.empty()) at.control = which + " " + b.name;
    if (detail) {
        allowOnly(o, {"name", "height", "controls"}, at, "a detail band");
        require(o, "height", at);
        b.at.height = integer(o["height"], "height", at);
        if (*b.at.height <= 0) fail(at, "a detail band needs a height above 0");
    } else {
        allowOnly(o, {"name", "at", "controls"}, at, "a " + which);
        require(o, "at", at);
        b.at = rect(o["at"], "at", at);
    }
    // The true turns on the report rule, which limits the kinds of control allowed.
    b.controls = controls(o, "controls", at, true);
    return b;
}

StructureDef structure(const QJsonValue& v, const std::string& module, int index)
{
    // The position stands in for the label until the label has been read and checked.
    Place at{"structure " + std::to_string(index), ""};
    if (!v.isObject()) fail(at, "a structure must be an object");
    QJsonObject o = v.toObject();
    StructureDef s;
    s.module = module;
    s.label = str(o, "label", at, true);
    // Both sides of the "$" must have text: "Orders$Window" passes, "$Window" and "Orders$" do
    // not.
    auto dollar = s.label.find('$');
    if (dollar == std::string::npos || dollar == 0 || dollar + 1 == s.label.size())
        fail(at, "a label is procedure$name: \"" + s.label + "\"");
    at.label = s.label;

    std::string kind = str(o, "kind", at, true);
    static const std::map<std::string, StructureKind> structureKinds = {
        {"frame", StructureKind::Frame}, {"window", StructureKind::Window},
        {"dialog", StructureKind::Dialog}, {"report", StructureKind::Report}};
    auto k = structureKinds.find(kind);
    if (k == structureKinds.end()) fail(at, "kind must be frame, window, dialog or report, not \"" + kind + "\"");
    s.kind = k->second;

    // These four are the starting set for windows and frames. A report replaces the set instead of
    // adding to it, so "at" is refused there and "printArea" takes its place.
    std::set<QString> allowed = {"label", "kind", "font", "at"};
    switch (s.kind) {
    case StructureKind::Frame:
        allowed.insert({"title", "icon", "timer", "menuBar", "statusBar", "maximized"});
        break;
    case StructureKind::Window:
    case StructureKind::Dialog:
        allowed.insert({"title", "icon", "timer", "resizable", "maximized", "toolBar", "controls"});
        if (s.kind == StructureKind::Window) allowed.insert("mdi");
        break;
    case StructureKind::Report:
        allowed = {"label", "kind", "font", "printArea", "header", "details", "footer"};
        break;
    }
    allowOnly(o, allowed, at, "a " + kind);

    require(o, "font", at);
    s.font = font(o["font"], at);
    // font() lets both be left out; for a structure that is refused here. Size 0 is how a missing
    // size arrives.
    if (s.font.face.empty() || s.font.size == 0) fail(at, "a structure's font needs a face and a size");

    if (s.kind == StructureKind::Report) {
        require(o, "printArea", at);
        s.printArea = rect(o["printArea"], "printArea", at);
        // rect() accepts null for any part, but a print area has no defaults. The tests ask
        // whether a part was given, so an x or y of 0 is fine.
        if (!s.printArea.x || !s.printArea.y || !s.printArea.width || !s.printArea.height)
            fail(at, "the print area needs x, y, width and height");
        if (o.contains("header")) s.header = band(o["header"], at, "header", false);
        if (o.contains("footer")) s.footer = band(o["footer"], at, "footer", false);
        require(o, "details", at);
        if (!o["details"].isArray() || o["details"].toArray().isEmpty()) fail(at, "a report needs one or more detail bands");
        int n = 0;
        for (const QJsonValue& d : o["details"].toArray()) s.details.push_back(band(d, at, "detail " + std::to_string(++n), true));
        // A report is complete at this point. The rest reads window attributes and would fail on
        // the missing "title".
        return s;
    }

    require(o, "title", at);
    s.title = str(o, "title", at);
    s.icon = str(o, "icon", at);
    require(o, "at", at);
    s.at = rect(o["at"], "at", at);
    s.timer = optInt(o, "timer", at).value_or(0);
    if (s.timer < 0) fail(at, "the timer interval cannot be negative");
    s.resizable = flag(o, "resizable", at);
    s.maximized = flag(o, "maximized", at);
    // The default depends on the kind: a window is an MDI window unless it says "mdi": false, and
    // other kinds never are.
    s.mdi = s.kind == StructureKind::Window && (!o.contains("mdi") || flag(o, "mdi", at));

    if (o.contains("statusBar")) {
        if (!o["statusBar"].isArray()) fail(at, "\"statusBar\" must be a list of section widths");
        for (const QJsonValue& w : o["statusBar"].toArray()) {
            int width = integer(w, "statusBar", at);
            // So [-1, 100, 80] is accepted, while 0 or -2 in the list is an error.
            if (width < -1 || width == 0) fail(at, "a status-bar section is -1 (the rest) or a width above 0");
            s.statusBar.push_back(width);
        }
    }
    if (o.contains("menuBar")) s.menuBar = menuItems(o["menuBar"], at);
    if (o.contains("toolBar")) {
        // A copy, so the errors of the window's own controls below do not carry "tool bar" in
        // their path.
        Place tb = at;
        tb.control = "tool bar";
        if (!o["toolBar"].isObject()) fail(tb, "\"toolBar\" must be an object");
        QJsonObject t = o["toolBar"].toObject();
        allowOnly(t, {"at", "controls"}, tb, "a tool bar");
        require(t, "at", tb);
        s.toolBarAt = rect(t["at"], "at", tb);
        s.toolBar = controls(t, "controls", tb, false);
    }
    s.controls = controls(o, "controls", at, false);
    return s;
}

// Visits a control before the controls inside it. fn is handed down as the same object, so a
// counter or a found pointer it captures carries on through the nesting. This overload lets
// NumberStructure write to the controls.
template <class Fn>
void eachControl(std::vector<ControlDef>& list, Fn&& fn)
{
    for (ControlDef& c : list) {
        fn(c);
        eachControl(c.controls, fn);
    }
}
// Read-only twin with the same order; lookups and checks on a const structure end up here.
template <class Fn>
void eachControl(const std::vector<ControlDef>& list, Fn&& fn)
{
    for (const ControlDef& c : list) {
        fn(c);
        eachControl(c.controls, fn);
    }
}

// Every control list of a structure, in numbering order.
template <class S, class Fn>
void eachList(S& s, Fn&& fn)
{
    // The order of these calls decides the control numbers, so moving one renumbers controls. S
    // may be const or not, which keeps numbering and lookups on the same path. Windows have no
    // bands and reports no tool bar or direct controls, so the unused lists are simply empty.
    fn(s.toolBar);
    fn(s.controls);
    if (s.header) fn(s.header->controls);
    for (auto& d : s.details) fn(d.controls);
    if (s.footer) fn(s.footer->controls);
}

// A menu comes before its entries, the same parent-first order as for controls.
template <class Fn>
void eachMenu(std::vector<MenuItemDef>& items, Fn&& fn)
{
    for (MenuItemDef& m : items) {
        fn(m);
        eachMenu(m.items, fn);
    }
}

// Enter presses one default button, and a hot key presses one button.
void checkButtons(const StructureDef& s)
{
    // These pointers lead into s and live only as long as this check, so the later move of the
    // structure does not affect them. The search covers the tool bar and nested groups too,
    // because the rule holds for the whole structure.
    const ControlDef* defaultButton = nullptr;
    std::map<int, const ControlDef*> keys;
    auto where = [&](const ControlDef& c) { return s.label + " / " + (c.name.empty() ? "(unnamed button)" : c.name); };
    eachList(s, [&](const std::vector<ControlDef>& list) {
        eachControl(list, [&](const ControlDef& c) {
            if (c.kind != ControlKind::Button) return;
            if (c.isDefault) {
                if (defaultButton) throw Bad{where(c), "a second default button (the first is " + defaultButton->name + ")"};
                defaultButton = &c;
            }
            // Code 0 means the button has no hot key; without this test, any two such buttons
            // would clash.
            if (c.key.code) {
                // emplace leaves an existing entry alone, so on a clash the iterator leads to the
                // first button with the key.
                auto [it, fresh] = keys.emplace(c.key.code, &c);
                if (!fresh) throw Bad{where(c), "the same hot key as " + it->second->name};
            }
        });
    });
}

void checkUniqueNames(const StructureDef& s)
{
    // Controls and menu entries share one set, so a menu entry may not reuse the name of a
    // control. Unnamed ones are skipped and may occur any number of times.
    std::set<std::string> seen;
    auto check = [&](const std::string& name) {
        if (name.empty()) return;
        if (!seen.insert(name).second) throw Bad{s.label + " / " + name, "duplicate name"};
    };
    eachList(s, [&](const std::vector<ControlDef>& list) { eachControl(list, [&](const ControlDef& c) { check(c.name); }); });
    // A std::function because a plain lambda has no name by which to call itself for submenus.
    std::function<void(const std::vector<MenuItemDef>&)> menus = [&](const std::vector<MenuItemDef>& items) {
        for (const MenuItemDef& m : items) {
            check(m.name);
            menus(m.items);
        }
    };
    menus(s.menuBar);
}

using Module = std::unique_ptr<std::vector<StructureDef>>;
// Holds the parsed modules, so each file is read once per folder. Structures are handed out by
// reference and must keep their address for as long as the cache exists.
struct Cache {
    std::string folder;  // empty: the compiled-in resources
    // The pointer keeps a module's vector in place on the heap, even when its owner moves from
    // this map to retired.
    std::map<std::string, Module> modules;
    // Modules of folders no longer in use: open windows keep pointers into their structures.
    std::vector<Module> retired;
};
Cache& cache()
{
    static Cache c;
    return c;
}

// A path starting with ":/" is served by Qt's resource system, so QDir and QFile treat both cases
// alike.
QString folderPath()
{
    return cache().folder.empty() ? QStringLiteral(":/windows/definitions") : QString::fromStdString(cache().folder);
}

}  // namespace

// ---- Lookups ----------------------------------------------------------------------------------

const ControlDef* StructureDef::control(int number) const
{
    // Number 0 finds nothing, since numbered() leaves out unnumbered controls.
    for (const ControlDef* c : numbered())
        if (c->number == number) return c;
    return nullptr;
}

const ControlDef* StructureDef::control(const std::string& name) const
{
    // The walk cannot be broken off, so the test for found makes the first match win. An empty
    // name gives null rather than the first unnamed control.
    const ControlDef* found = nullptr;
    eachList(*this, [&](const std::vector<ControlDef>& list) {
        eachControl(list, [&](const ControlDef& c) {
            if (!found && !name.empty() && c.name == name) found = &c;
        });
    });
    return found;
}

// 0 is free to mean "no such control" because real numbers start at 1.
int StructureDef::numberOf(const std::string& name) const
{
    const ControlDef* c = control(name);
    return c ? c->number : 0;
}

// The last one has the highest number because numbered() walks in the same order in which
// NumberStructure counted.
int StructureDef::lastNumber() const
{
    std::vector<const ControlDef*> all = numbered();
    return all.empty() ? 0 : all.back()->number;
}

const MenuItemDef* StructureDef::menuItem(int number) const
{
    // Menu numbers are negative. Unnamed entries share the number 0, so 0 is ruled out as a search
    // value.
    const MenuItemDef* found = nullptr;
    std::function<void(const std::vector<MenuItemDef>&)> walk = [&](const std::vector<MenuItemDef>& items) {
        for (const MenuItemDef& m : items) {
            if (!found && number != 0 && m.number == number) found = &m;
            walk(m.items);
        }
    };
    walk(menuBar);
    return found;
}

// Returns pointers into this structure, valid while its lists are neither changed nor destroyed.
// The result is empty until NumberStructure has run.
std::vector<const ControlDef*> StructureDef::numbered() const
{
    std::vector<const ControlDef*> out;
    eachList(*this, [&](const std::vector<ControlDef>& list) {
        eachControl(list, [&](const ControlDef& c) {
            if (c.number > 0) out.push_back(&c);
        });
    });
    return out;
}

// ---- Numbering --------------------------------------------------------------------------------

void NumberStructure(StructureDef& s)
{
    // Unnamed controls get 0 and use up no number: ?New, an unnamed box and ?List become 1, 0 and
    // 2. Putting a named control in between shifts the ones that follow.
    int next = 1;
    eachList(s, [&](std::vector<ControlDef>& list) {
        eachControl(list, [&](ControlDef& c) { c.number = c.name.empty() ? 0 : next++; });
    });
    // Menus count downwards, -1, -2 and so on, so a number's sign tells a menu entry from a
    // control and the two ranges never meet.
    int menu = -1;
    eachMenu(s.menuBar, [&](MenuItemDef& m) { m.number = m.name.empty() ? 0 : menu--; });
}

// ---- Loading ----------------------------------------------------------------------------------

std::optional<std::vector<StructureDef>> ParseModule(const std::string& fileName, const std::string& json,
                                                     DefinitionError* error)
{
    // Fills in the error if the caller wants one. The returned nullopt lets each failure be a
    // single return statement.
    auto report = [&](const std::string& where, const std::string& message) {
        if (error) *error = DefinitionError{fileName, where, message};
        return std::nullopt;
    };
    QJsonParseError parseError;
    QByteArray bytes = QByteArray::fromStdString(json);
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        int line = 1 + int(bytes.left(parseError.offset).count('\n'));
        return report("line " + std::to_string(line), parseError.errorString().toStdString());
    }
    // Drops the folder and the last extension: "defs/orders.json" gives "orders", which the file's
    // own "module" attribute must match exactly.
    std::string module = QFileInfo(QString::fromStdString(fileName)).completeBaseName().toStdString();
    try {
        Place top;
        if (!doc.isObject()) fail(top, "the file must hold one object");
        QJsonObject o = doc.object();
        allowOnly(o, {"module", "structures"}, top, "a module");
        std::string declared = str(o, "module", top, true);
        if (declared != module) fail(top, "declares module \"" + declared + "\" but the file is named for \"" + module + "\"");
        require(o, "structures", top);
        if (!o["structures"].isArray()) fail(top, "\"structures\" must be a list");
        std::vector<StructureDef> out;
        std::set<std::string> labels;
        int index = 0;
        for (const QJsonValue& v : o["structures"].toArray()) {
            // The checks need the finished structure with its nested lists. Numbering comes after
            // them, so that it works on names already known to be unique. One bad structure
            // rejects the whole module.
            StructureDef s = structure(v, module, ++index);
            if (!labels.insert(s.label).second) throw Bad{s.label, "duplicate label"};
            checkUniqueNames(s);
            checkButtons(s);
            NumberStructure(s);
            out.push_back(std::move(s));
        }
        return out;
    } catch (const Bad& bad) {
        // Only Bad is caught; any other exception passes on to the caller.
        return report(bad.where, bad.message);
    }
}

std::optional<std::vector<StructureDef>> LoadModule(const std::string& module, DefinitionError* error)
{
    // The module name becomes the file name as it stands, so its case matters wherever the file
    // system or the resources distinguish case.
    QString path = folderPath() + "/" + QString::fromStdString(module) + ".json";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = DefinitionError{path.toStdString(), "module " + module, "cannot be read: " + file.errorString().toStdString()};
        return std::nullopt;
    }
    // The full path goes along as the file name, which puts it into error texts and lets
    // ParseModule derive the module name from it.
    return ParseModule(path.toStdString(), file.readAll().toStdString(), error);
}

// The reference stays valid after later calls and after a change of folder, because a loaded
// module is never altered or freed while the cache exists. Failures throw and are not remembered,
// so the next call tries the file again.
const StructureDef& FindDefinition(const std::string& module, const std::string& label)
{
    auto& modules = cache().modules;
    auto it = modules.find(module);
    if (it == modules.end()) {
        DefinitionError error;
        auto loaded = LoadModule(module, &error);
        if (!loaded) throw DefinitionFailure(error.text());
        // Moves the parsed structures into a vector of their own on the heap; from here on their
        // addresses are fixed.
        it = modules.emplace(module, std::make_unique<std::vector<StructureDef>>(std::move(*loaded))).first;
    }
    for (const StructureDef& s : *it->second)
        if (s.label == label) return s;
    throw DefinitionFailure(module + ": no structure labelled \"" + label + "\"");
}

void SetDefinitionFolder(const std::string& folder)
{
    // Setting the same folder again keeps the loaded modules, so it does not make changed files be
    // read anew.
    if (folder == cache().folder) return;
    cache().folder = folder;
    // Has to come before the clear, which would destroy the structures that windows still point
    // to. Moving the pointer changes the owner, not the address of the structures.
    for (auto& [name, module] : cache().modules) cache().retired.push_back(std::move(module));
    cache().modules.clear();
}

// Lists the names in the current folder in sorted order without opening the files, so a name in
// the result may still fail to load.
std::vector<std::string> AllModules()
{
    std::vector<std::string> out;
    QDir dir(folderPath());
    for (const QString& name : dir.entryList({"*.json"}, QDir::Files, QDir::Name))
        out.push_back(QFileInfo(name).completeBaseName().toStdString());
    return out;
}

// Two fixed codes map to file names; anything else is taken as a file name. It is put in upper
// case for the lookup in the resources: "open.ico" is sought as ":/windows/icons/OPEN.ICO". If
// nothing is there, the caller gets its own text back unchanged, not the upper-case form.
std::string IconPath(const std::string& icon)
{
    static const std::map<std::string, std::string> builtIn = {{"0x7F82", "FIRSTPAGE.ICO"}, {"0x7F85", "LASTPAGE.ICO"}};
    auto b = builtIn.find(icon);
    QString file = QString::fromStdString(b != builtIn.end() ? b->second : icon).toUpper();
    QString path = ":/windows/icons/" + file;
    return QFile::exists(path) ? path.toStdString() : icon;
}

}  // namespace zrt
