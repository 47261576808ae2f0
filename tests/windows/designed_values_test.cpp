// The values of the program's definitions that users read and procedures count on: titles, fonts,
// sizes, texts, pictures, tips, colours, default buttons, bound variables, the frame's menus and
// the two reports' bands. The numbering itself is pinned in definitions_test.cpp; here every
// value a window's design fixes is checked where it lives, so a layout touch-up cannot quietly
// rename a button, drop a tip or move a control the procedures place by number.
#include "runtime/ui/definition.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace zrt;

namespace {

// Doubles as the mark of an absent coordinate: expectAt reads a missing value as -1 too. That
// stays unambiguous because an expected -1 is skipped before any comparison. The price is that a
// designed coordinate of -1 cannot be checked through these tables.
constexpr int U = -1;  // not fixed by the design: left to the layout

// The defaults let a row stop early. {0, 0} fixes x and y and leaves width and height to the
// layout, {U, U, 40} fixes the width alone, and {} fixes nothing. Zero is a real value here and is
// compared like any other.
struct At {
    int x = U, y = U, w = U, h = U;
};

// Compares the fixed coordinates one by one, so a single wrong row can report several differences.
// With want {U, U, 196, 100} x and y are passed over, while width must be 196 and height 100.
// These are EXPECTs, so the caller carries on after a mismatch.
void expectAt(const Rect& r, const At& want, const std::string& what)
{
    // The pairs point at the optionals inside r so that one loop can serve all four coordinates.
    // Their order must match the names array below, or a failure would be reported under the wrong
    // coordinate.
    const std::pair<const std::optional<int>*, int> parts[] = {{&r.x, want.x}, {&r.y, want.y}, {&r.width, want.w},
                                                               {&r.height, want.h}};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto [have, expected] = parts[i];
        if (expected == U) continue;
        // A coordinate the definition lacks reads as -1 here. Since an expected -1 has already
        // been skipped, a missing value cannot pass for a fixed one; the failure then shows -1
        // against, say, 196.
        EXPECT_EQ(have->value_or(U), expected) << what << " " << names[i];
    }
}

// Face names are matched without regard to case, as the system the definitions come from does:
// "Fixedsys" and "FixedSys" are one face.
bool sameFace(const std::string& a, const std::string& b)
{
    // compare returns 0 for equal strings. Only letter case is forgiven: a different spelling or
    // an extra space still makes two faces differ.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// "text 20", "cstring 80", "memo 1200", "byte", "short", "long", "decimal 5.2", "queue"
std::string describe(const VariableDef& v)
{
    // Only type and size go into the text, so two variables of one shape describe alike. Digits
    // come before places: 5 and 2 give "decimal 5.2", and 3 and 0 give "decimal 3.0", with the
    // zero kept. Byte, short, long and queue carry no size.
    switch (v.type) {
    case VarKind::None: return "";
    case VarKind::Text: return "text " + std::to_string(v.size);
    case VarKind::CString: return "cstring " + std::to_string(v.size);
    case VarKind::Memo: return "memo " + std::to_string(v.size);
    case VarKind::Byte: return "byte";
    case VarKind::Short: return "short";
    case VarKind::Long: return "long";
    case VarKind::Decimal: return "decimal " + std::to_string(v.digits) + "." + std::to_string(v.places);
    case VarKind::Queue: return "queue";
    }
    // Reached by a kind that has no case above. No expected text in the tables is "?", so such a
    // variable fails its comparison instead of passing unnoticed.
    return "?";
}

// Gives the module a definition must be looked up in, since FindDefinition wants both. Several
// labels can share a module, as the four of the text viewer do. A window or report added to the
// tables below needs its label entered here first.
const char* moduleOf(const std::string& label)
{
    // Built once, on the first call. The values are string literals, so the returned pointer stays
    // good for the whole run.
    static const std::map<std::string, const char*> modules = {
        {"REPORTPREVIEW$PREVIEWWINDOW", "zelmo_sf"}, {"PEOEDIT$FORMWINDOW", "zelmo001"},
        {"PEOVIEW$BROWSEWINDOW", "zelmo002"},        {"MAIN$APPFRAME", "zelmo003"},
        {"DEMODATE$WINDOW", "zelmo004"},             {"DEMOMSGBOX$WINDOW", "zelmo005"},
        {"DEMOTIMEMSG$WINDOW", "zelmo006"},          {"HELPABOUT$LABEL", "zelmo007"},
        {"VIEWTEXTFILE$ASC1:REPORT", "zelmo008"},    {"VIEWTEXTFILE$ASC1:SEARCHWINDOW", "zelmo008"},
        {"VIEWTEXTFILE$VIEWWINDOW", "zelmo008"},     {"VIEWTEXTFILE$PROGRESSWINDOW", "zelmo008"},
        {"GRAPHICSVIEW$LABEL", "zelmo009"},          {"DATESELECT$LABEL", "zelmo010"},
        {"NTSVIEW$BROWSEWINDOW", "zelmo011"},        {"NTSEDIT$FORMWINDOW", "zelmo012"},
        {"PBKVIEW$BROWSEWINDOW", "zelmo013"},        {"PBKEDIT$FORMWINDOW", "zelmo014"},
        {"PEOREPORT$REPORT", "zelmo015"},            {"PEOREPORT$PROGRESSWINDOW", "zelmo015"},
        {"TELVIEW$BROWSEWINDOW", "zelmo016"},        {"TELEDIT$FORMWINDOW", "zelmo017"},
        {"TIMEDMESSAGE$WINDOW", "zelmo018"}};
    // at() throws std::out_of_range for a label that is not in the map, so a mistyped label in a
    // table surfaces as a failed test and not as a search in the wrong module.
    return modules.at(label);
}

// The tests keep references and pointers into the returned structure while they check it, so the
// result is passed on by reference and not copied.
const StructureDef& find(const std::string& label) { return FindDefinition(moduleOf(label), label); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Windows and dialogs: kind, title, icon, font, place and size, resizing, timer.

namespace {

// One row per window or dialog; reports have their own tests. The fields are not equally strict:
// kind, title, icon and timer are compared for each row, the font only when a face is given, and
// centred and resizable only when true.
struct WindowValues {
    const char* label;
    StructureKind kind;
    const char* title;
    const char* icon;  // "" for none
    // nullptr leaves both face and size unchecked, as for the two progress windows, whose rows
    // carry a size of 0 merely to fill the place.
    const char* face;
    int size;
    At at;             // U where the window is centred or takes the runtime's default size
    bool centred;      // no position: opens centred
    // True demands a resizable window; false makes no demand.
    bool resizable;
    // Compared even when 0, so a window that gains a timer its design does not have fails.
    int timer;
};

// Rows are filled by position, so a new field in WindowValues must be added at the end or to each
// row. A centred row needs U for x and y: the test demands that those two be absent, and a number
// there would contradict it.
const WindowValues windows[] = {
    {"MAIN$APPFRAME", StructureKind::Frame, "Zelmoran Sample Application", "ZELMORAN.ICO", "Arial", 8, {0, 0, 310, 190}, false, false, 0},
    {"REPORTPREVIEW$PREVIEWWINDOW", StructureKind::Window, "Report Preview", "PREVIEW.ICO", "Arial", 8, {0, 0}, false, true, 1},
    {"PEOEDIT$FORMWINDOW", StructureKind::Window, "Update Records...", "", "Arial", 8, {U, U, 196, 100}, true, false, 0},
    {"TELEDIT$FORMWINDOW", StructureKind::Window, "Update Records...", "", "Arial", 8, {U, U, 100, 68}, true, false, 0},
    {"PBKEDIT$FORMWINDOW", StructureKind::Window, "Update Records...", "", "Arial", 8, {U, U, 124, 36}, true, false, 0},
    {"NTSEDIT$FORMWINDOW", StructureKind::Window, "Update Records...", "", "Arial", 8, {U, U, 136, 112}, true, false, 0},
    {"PEOVIEW$BROWSEWINDOW", StructureKind::Window, "Browse People", "PEOPLE.ICO", "Arial", 8, {U, U, 140, 100}, true, true, 0},
    {"PBKVIEW$BROWSEWINDOW", StructureKind::Window, "Browse Phonebooks", "", "Arial", 8, {U, U, 140, 100}, true, true, 0},
    {"TELVIEW$BROWSEWINDOW", StructureKind::Window, "Browse Telephone Records", "", "Arial", 8, {U, U, 164, 84}, true, true, 0},
    {"NTSVIEW$BROWSEWINDOW", StructureKind::Window, "Browse Records", "", "Arial", 8, {U, U, 208, 124}, true, true, 0},
    {"DEMODATE$WINDOW", StructureKind::Window, "Date Selection Demo", "", "Arial", 8, {U, U, 156, 36}, true, false, 0},
    {"DATESELECT$LABEL", StructureKind::Dialog, "Monthly Calendar", "", "MS Serif", 8, {U, U, 92, 137}, true, false, 0},
    {"DEMOMSGBOX$WINDOW", StructureKind::Window, "Message Box Template Demos", "", "Arial", 8, {U, U, 152, 20}, true, false, 0},
    {"DEMOTIMEMSG$WINDOW", StructureKind::Window, "Message Box Template Demonstration", "", "Arial", 8, {U, U, 176, 30}, true, false, 0},
    {"TIMEDMESSAGE$WINDOW", StructureKind::Dialog, "Caption", "", "MS Sans Serif", 8, {U, U, 254, 46}, true, false, 75},
    {"HELPABOUT$LABEL", StructureKind::Dialog, "About Zelmoran", "", "MS Sans Serif", 10, {U, U, 156, 71}, true, false, 0},
    {"GRAPHICSVIEW$LABEL", StructureKind::Window, "View Graphic Image", "EYE.ICO", "Arial", 8, {U, U, 260, 170}, true, true, 0},
    {"VIEWTEXTFILE$VIEWWINDOW", StructureKind::Window, "View an ASCII File", "TEXTFILE.ICO", "Arial", 8, {U, U, 344, 132}, true, true, 0},
    {"VIEWTEXTFILE$ASC1:SEARCHWINDOW", StructureKind::Dialog, "Searching Text...", "", "MS Sans Serif", 8, {43, 25, 267, 60}, false, false, 0},
    {"VIEWTEXTFILE$PROGRESSWINDOW", StructureKind::Dialog, "Progress...", "", nullptr, 0, {U, U, 142, 59}, true, false, 1},
    {"PEOREPORT$PROGRESSWINDOW", StructureKind::Dialog, "Progress...", "", nullptr, 0, {U, U, 142, 59}, true, false, 1},
};

}  // namespace

// Walks the table above, then checks separately what a row cannot express for the preview window:
// its tool bar, and the absence of a designed size.
TEST(DesignedValues, WindowsHaveTheirTitlesFontsSizesAndTimers)
{
    for (const WindowValues& w : windows) {
        const StructureDef& s = find(w.label);
        // Adds the label to each failure reported until the end of this turn of the loop, which is
        // why the expectations below do not name the window themselves.
        SCOPED_TRACE(w.label);
        EXPECT_EQ(s.kind, w.kind);
        EXPECT_EQ(s.title, w.title);
        EXPECT_EQ(s.icon, w.icon);
        // The guard keeps a null face away from sameFace, which takes std::string and could not be
        // given one.
        if (w.face) {
            EXPECT_TRUE(sameFace(s.font.face, w.face)) << s.font.face;
            EXPECT_EQ(s.font.size, w.size);
        }
        expectAt(s.at, w.at, "window");
        // The row has U for x and y, which expectAt skips, so their absence has to be demanded
        // here. The test is on presence, not on value: a position of 0 would count as a position
        // and fail.
        if (w.centred) {
            EXPECT_FALSE(s.at.x || s.at.y) << "opens centred";
        }
        if (w.resizable) {
            EXPECT_TRUE(s.resizable);
        }
        EXPECT_EQ(s.timer, w.timer);
        // Document windows open inside the frame.
        if (s.kind == StructureKind::Window) {
            // Asked of document windows only; the frame and the dialogs are left unchecked on this
            // point.
            EXPECT_TRUE(s.mdi);
        }
        EXPECT_FALSE(s.maximized);
    }
    const StructureDef& preview = find("REPORTPREVIEW$PREVIEWWINDOW");
    // Must be an ASSERT: the next line reads through the optional, which may not be done when it
    // is empty.
    ASSERT_TRUE(preview.toolBarAt);
    expectAt(*preview.toolBarAt, {U, U, 317, 18}, "tool bar");
    // The preview's row is just {0, 0}, and U there means unchecked, not absent. This line is what
    // fails if somebody gives the window a fixed width or height.
    EXPECT_FALSE(preview.at.width || preview.at.height) << "the preview takes the runtime's default size";
}

// ---------------------------------------------------------------------------------------------
// Controls: what each shows and how, as the window's design gives it.

namespace {

// Lies outside the range of real colours. Zero could not serve, because it is Black, which the box
// checks below need as an expected value.
constexpr long NoColour = -1;
// Blue is the high byte, green the middle one and red the low one, the Windows COLORREF order and
// the reverse of web notation. Thus 0x0000FF is Red, and Yellow, 0x00FFFF, is full green plus full
// red.
constexpr long Blue = 0xFF0000, Green = 0x008000, Red = 0x0000FF, DarkBlue = 0x800000, Yellow = 0x00FFFF,
               Black = 0x000000, White = 0xFFFFFF, LightGrey = 0xC0C0C0;

// Rows are positional, so reaching a late field means filling the earlier ones with values that
// ask nothing. {"?OK", K::Button, "&OK", nullptr, nullptr, nullptr, {}, NoColour, true} checks
// name, kind, text and default state, and leaves picture, tip, variable, place and colour open.
struct ControlValues {
    const char* name;
    ControlKind kind;
    const char* text = nullptr;     // nullptr: not fixed
    const char* picture = nullptr;  // "" : none
    // nullptr means the tip is not checked; it does not mean that the control has none.
    const char* tip = nullptr;
    const char* var = nullptr;      // as describe() writes it
    At at = {};
    long colour = NoColour;         // text colour
    // Has no unchecked setting. A row that leaves it out demands that the control is not the
    // default button, so a second default among the listed controls of a window fails.
    bool isDefault = false;
    // nullptr leaves the icon open, while "" demands that the design names none. Controls whose
    // icon or image is set at run time use "".
    const char* icon = nullptr;
};

using K = ControlKind;

// Controls are looked up by name, so their order in the list carries no meaning and a control of
// the window that has no row here goes unnoticed.
struct WindowControls {
    const char* label;
    std::vector<ControlValues> controls;
};

// Holds the expected controls of the windows, apart from the two loading windows, whose common
// list follows. Callers share the one table by reference.
const std::vector<WindowControls>& everyWindowsControls()
{
    // Texts are compared with their ampersands, so moving an access key fails as a changed text
    // does: "C&hange" is not "&Change". In the calendar the day headings start 12 apart and are 10
    // wide, at 4, 16, 28 and so on to 76, so shifting one means shifting the row. Prompts mostly
    // fix only their text.
    static const std::vector<WindowControls> all = {
        {"PEOEDIT$FORMWINDOW",
         {{"?PEO:LASTNAME:PROMPT", K::Prompt, "&Last Name:"},
          {"?PEO:LASTNAME", K::Entry, nullptr, "s20", "Last Name", "text 20"},
          {"?PEO:FIRSTNAME:PROMPT", K::Prompt, "&First Name:"},
          {"?PEO:FIRSTNAME", K::Entry, nullptr, "s20", "First Name", "text 20"},
          {"?PEO:COMPANY:PROMPT", K::Prompt, "Co&mpany:"},
          {"?PEO:COMPANY", K::Entry, nullptr, "s40", "Company Name", "text 40"},
          {"?PEO:POSITION:PROMPT", K::Prompt, "P&osition:"},
          {"?PEO:POSITION", K::Entry, nullptr, "s40", "Job Position", "text 40"},
          {"?PHONES", K::Button, "&Phones"},
          {"?LOOKUPBUTTON", K::Button, "Phone&book", nullptr, "Lookup %FileDescription"},
          {"?LCL:PHONEBOOK", K::Display, nullptr, "s20", nullptr, "text 20", {}, Blue},
          {"?PEO:ROLSYSID", K::Display, nullptr, "n_6", nullptr, "long", {}, Green},
          {"?OK", K::Button, "&OK", nullptr, nullptr, nullptr, {}, NoColour, true},
          {"?CANCEL", K::Button, "&Cancel"},
          // The icon is the procedure's to set: it depends on whether the person has notes.
          {"?NOTESBUTTON", K::Button, "&Notes", nullptr, "Add miscellaneous notes", nullptr, {U, U, 24, 20}, NoColour, false, ""}}},
        {"TELEDIT$FORMWINDOW",
         {{"?TEL:ROLSYSID", K::Display, nullptr, "n_4", nullptr, "long", {}, Green},
          {"?TEL:LOCATION:PROMPT", K::Prompt, "&Location:"},
          {"?TEL:LOCATION", K::Entry, nullptr, "s10", "Location of Telephone", "text 10"},
          {"?TEL:AREA:PROMPT", K::Prompt, "&Area:"},
          {"?TEL:AREA", K::Entry, nullptr, "p(<<<)pb", "Area Code", "short"},
          {"?TEL:PHONE:PROMPT", K::Prompt, "&Phone:"},
          {"?TEL:PHONE", K::Entry, nullptr, "p###-####pb", "Telephone Number", "long"},
          {"?OK", K::Button, "&OK", nullptr, nullptr, nullptr, {}, NoColour, true},
          {"?CANCEL", K::Button, "&Cancel"}}},
        {"PBKEDIT$FORMWINDOW",
         {{"?PBK:DESC:PROMPT", K::Prompt, "&Desc:"},
          {"?PBK:DESC", K::Entry, nullptr, "s20", "Description", "text 20"},
          {"?OK", K::Button, "&OK", nullptr, nullptr, nullptr, {}, NoColour, true},
          {"?CANCEL", K::Button, "&Cancel"}}},
        {"NTSEDIT$FORMWINDOW",
         {{"?NTS:EDITDATE", K::Display, nullptr, "d1b", nullptr, "long", {}, Green},
          {"?STRING1", K::String, "at"},
          {"?NTS:EDITTIME", K::Display, nullptr, "t3b", nullptr, "long", {}, Green},
          {"?NTS:NOTES:PROMPT", K::Prompt, "&Notes:"},
          {"?NTS:NOTES", K::Text, nullptr, nullptr, "Meo containing notes", "memo 1200"},
          {"?STAMPBUTTON", K::Button, "&Stamp", nullptr, "Add Date and Time to Memo"},
          {"?STRING2", K::String, "Added on"},
          {"?OK", K::Button, "&OK", nullptr, nullptr, nullptr, {}, NoColour, true},
          {"?CANCEL", K::Button, "&Cancel"}}},
        {"PEOVIEW$BROWSEWINDOW",
         {{"?LIST", K::List, nullptr, nullptr, "Browsing Records", "queue", {4, 4, 88, 92}},
          {"?INSERT", K::Button, "&Insert", nullptr, nullptr, nullptr, {96, 4, 40, 12}},
          {"?CHANGE", K::Button, "C&hange", nullptr, nullptr, nullptr, {96, 20, 40, 12}, NoColour, true},
          {"?DELETE", K::Button, "&Delete", nullptr, nullptr, nullptr, {96, 36, 40, 12}},
          {"?SELECT", K::Button, "&Select", nullptr, nullptr, nullptr, {96, 52, 40, 12}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {96, 84, 40, 12}}}},
        {"PBKVIEW$BROWSEWINDOW",
         {{"?LIST", K::List, nullptr, nullptr, "Browsing Phonebooks", "queue", {4, 4, 88, 92}},
          {"?INSERT", K::Button, "&Insert", nullptr, nullptr, nullptr, {96, 4, 40, 12}},
          {"?CHANGE", K::Button, "C&hange", nullptr, nullptr, nullptr, {96, 20, 40, 12}, NoColour, true},
          {"?DELETE", K::Button, "&Delete", nullptr, nullptr, nullptr, {96, 36, 40, 12}},
          {"?SELECT", K::Button, "&Select", nullptr, nullptr, nullptr, {96, 52, 40, 12}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {96, 84, 40, 12}}}},
        {"TELVIEW$BROWSEWINDOW",
         {{"?LIST", K::List, nullptr, nullptr, "Browsing Telephone Numbers", "queue", {4, 4, 112, 76}},
          {"?INSERT", K::Button, "&Insert", nullptr, nullptr, nullptr, {120, 4}},
          {"?CHANGE", K::Button, "C&hange", nullptr, nullptr, nullptr, {120, 20}, NoColour, true},
          {"?DELETE", K::Button, "&Delete", nullptr, nullptr, nullptr, {120, 36}},
          {"?SELECT", K::Button, "&Select", nullptr, nullptr, nullptr, {120, 52}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {120, 68}}}},
        {"NTSVIEW$BROWSEWINDOW",
         {{"?LIST", K::List, nullptr, nullptr, "Browsing Records", "queue", {4, 4, 200, 100}},
          {"?INSERT", K::Button, "&Insert", nullptr, nullptr, nullptr, {4, 108, 40, 12}},
          {"?CHANGE", K::Button, "C&hange", nullptr, nullptr, nullptr, {44, 108, 40, 12}, NoColour, true},
          {"?DELETE", K::Button, "&Delete", nullptr, nullptr, nullptr, {84, 108, 40, 12}},
          {"?SELECT", K::Button, "&Select", nullptr, nullptr, nullptr, {124, 108, 40, 12}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {164, 108, 40, 12}}}},
        {"REPORTPREVIEW$PREVIEWWINDOW",
         {{"?FULLWIDTH", K::Button, nullptr, nullptr, nullptr, nullptr, {2, 1, 14, 14}, NoColour, false, "WIDTH.ICO"},
          {"?FULLHEIGHT", K::Button, nullptr, nullptr, nullptr, nullptr, {18, 1, 14, 14}, NoColour, false, "HEIGHT.ICO"},
          {"?ZOOMPCTVAL", K::Spin, nullptr, "N3", nullptr, "decimal 3.0", {34, 1, 22, 14}},
          {"?STRING1", K::String, "%", nullptr, nullptr, nullptr, {58, 3}},
          {"?FIRSTPAGE", K::Button, nullptr, nullptr, nullptr, nullptr, {74, 1, 10, 14}, NoColour, false, "0x7F82"},
          {"?PREVPAGE", K::Button, nullptr, nullptr, nullptr, nullptr, {86, 1, 14, 14}, NoColour, false, "PREVPAGE.ICO"},
          {"?NEXTPAGE", K::Button, nullptr, nullptr, nullptr, nullptr, {102, 1, 14, 14}, NoColour, false, "NEXTPAGE.ICO"},
          {"?LASTPAGE", K::Button, nullptr, nullptr, nullptr, nullptr, {118, 1, 10, 14}, NoColour, false, "0x7F85"},
          {"?VISIBLEPAGENUMBER", K::Spin, nullptr, "n3", nullptr, "short", {130, 1, 22, 14}},
          {"?PAGECOUNT", K::String, "of  1", nullptr, nullptr, nullptr, {154, 4, 24, 10}},
          {"?PRINT", K::Button, nullptr, nullptr, nullptr, nullptr, {180, 1, 14, 14}, NoColour, false, "PRINTIT.ICO"},
          {"?CLOSE", K::Button, nullptr, nullptr, nullptr, nullptr, {198, 1, 14, 14}, NoColour, false, "EXIT.ICO"},
          {"?BORDER", K::Box, nullptr, nullptr, nullptr, nullptr, {0, 0, 50, 50}},
          // No page at first: the procedure names the page file once it has one.
          {"?ZOOMEDIMAGE", K::Image, nullptr, nullptr, nullptr, nullptr, {1, 1}, NoColour, false, ""}}},
        {"DEMODATE$WINDOW",
         {{"?LCL:DATETESTONE:PROMPT", K::Prompt, "Test &One:"},
          {"?LCL:DATETESTONE", K::Entry, nullptr, "d1b", "First Date Selection Test Field", "long", {U, U, 40}},
          {"?DATESELECTLOOKUP", K::Button, "...", nullptr, "Select Date", nullptr, {U, U, 12, 12}},
          {"?LCL:DATETESTTWO:PROMPT", K::Prompt, "Test &Two:"},
          {"?LCL:DATETESTTWO", K::Entry, nullptr, "d4b", "Second Date Test Field", "long", {U, U, 88}},
          {"?DATESELECTLOOKUP:1", K::Button, "...", nullptr, "Select Date"},
          {"?CLOSEBUTTON", K::Button, "&Close"}}},
        {"DATESELECT$LABEL",
         {{"?STRING3", K::String, "S", nullptr, nullptr, nullptr, {4, 32, 10, 10}, Red},
          {"?STRING4", K::String, "M", nullptr, nullptr, nullptr, {16, 32, 10, 10}, DarkBlue},
          {"?STRING5", K::String, "Tu", nullptr, nullptr, nullptr, {28, 32, 10, 10}, DarkBlue},
          {"?STRING6", K::String, "W", nullptr, nullptr, nullptr, {40, 32, 10, 10}, DarkBlue},
          {"?STRING7", K::String, "Th", nullptr, nullptr, nullptr, {52, 32, 10, 10}, DarkBlue},
          {"?STRING8", K::String, "F", nullptr, nullptr, nullptr, {64, 32, 10, 10}, DarkBlue},
          {"?STRING9", K::String, "Sa", nullptr, nullptr, nullptr, {76, 32, 10, 10}, Red},
          {"?PREVMONTH", K::Button, "<<", nullptr, nullptr, nullptr, {4, 4, 12, 12}},
          {"?LCL:MONTHNAME", K::Display, nullptr, "s20", nullptr, "text 9", {20, 4, 52, 10}},
          {"?NEXTMONTH", K::Button, ">>", nullptr, nullptr, nullptr, {76, 4, 12, 12}},
          {"?PREVYEAR", K::Button, "<<", nullptr, nullptr, nullptr, {4, 16, 12, 12}},
          {"?LCL:YEARNAME", K::Display, nullptr, "s20", nullptr, "text 4", {20, 16, 52, 10}},
          {"?NEXTYEAR", K::Button, ">>", nullptr, nullptr, nullptr, {76, 16, 12, 12}},
          {"?CANCELBUTTON", K::Button, "&Cancel", nullptr, nullptr, nullptr, {28, 120, 36, 12}}}},
        {"DEMOMSGBOX$WINDOW",
         {{"?DEMO1", K::Button, "&Demo 1", nullptr, nullptr, nullptr, {4, 4, 40, 12}},
          {"?DEMO2", K::Button, "Demo &2", nullptr, nullptr, nullptr, {56, 4, 40, 12}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {108, 4, 40, 12}}}},
        {"DEMOTIMEMSG$WINDOW",
         {{"?DEMO1", K::Button, "&Demo", nullptr, nullptr, nullptr, {4, 16, 40, 12}},
          {"?LCL:RETURNSTRING", K::Display, nullptr, "s41", nullptr, "text 41", {4, 4, 168, 10}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {52, 16, 40, 12}}}},
        {"TIMEDMESSAGE$WINDOW",
         {{"?LCL:TEXT", K::Display, nullptr, "s60", nullptr, "text 60", {4, 4, 248, 10}, Blue},
          {"?BUTTON1", K::Button, "Button 1", nullptr, nullptr, nullptr, {116, 16, 28, 28}, NoColour, false, "CLOCK.ICO"},
          {"?LCL:TIMELEFT", K::Display, nullptr, "t4b", nullptr, "long", {156, 24, 36, 10}}}},
        {"HELPABOUT$LABEL",
         {{"?GROUP1", K::Group, nullptr, nullptr, nullptr, nullptr, {4, 0, 148, 68}},
          {"?STRING1", K::String, "Zelmoran", nullptr, nullptr, nullptr, {8, 8, 140, 20}, Yellow},
          {"?STRING2", K::String, nullptr, nullptr, nullptr, nullptr, {32, 24, 111, 10}, Red},
          {"?STRING5", K::String, nullptr, nullptr, nullptr, nullptr, {32, 36}},
          {"?IMAGE1", K::Image, nullptr, nullptr, nullptr, nullptr, {12, 28, 15, 16}, NoColour, false, "ZELMORAN.ICO"},
          {"?OKBUTTON", K::Button, "OK", nullptr, nullptr, nullptr, {104, 48, 40, 12}, NoColour, true},
          {"?STRING6", K::String, "Version", nullptr, nullptr, nullptr, {12, 48}},
          {"?GLO:APPVERSION", K::Display, nullptr, "n5.2b", nullptr, "decimal 5.2", {44, 48, 20, 10}, Green}}},
        {"GRAPHICSVIEW$LABEL",
         {{"?LOOKUPFILE", K::Button, "...", nullptr, nullptr, nullptr, {0, 0, 12, 12}, NoColour, true},
          {"?IMAGE1", K::Image, nullptr, nullptr, nullptr, nullptr, {0, 15}, NoColour, false, ""}}},
        {"VIEWTEXTFILE$VIEWWINDOW",
         {{"?ASCIIBOX", K::List, nullptr, nullptr, nullptr, "queue", {4, 4, 336, 108}},
          {"?ASCIIPRINT", K::Button, "&Print", nullptr, nullptr, nullptr, {184, 116, 40, 12}},
          {"?ASCIISEARCH", K::Button, "&Find...", nullptr, nullptr, nullptr, {224, 116, 40, 12}},
          {"?ASCIIREPEAT", K::Button, "Find &Next", nullptr, nullptr, nullptr, {264, 116, 40, 12}},
          {"?CLOSE", K::Button, "&Close", nullptr, nullptr, nullptr, {304, 116, 36, 12}}}},
        {"VIEWTEXTFILE$ASC1:SEARCHWINDOW",
         {{"?ASC1:TEXTPROMPT", K::Prompt, "Find What:"},
          {"?ASC1:SEARCHSTRING", K::Entry, nullptr, "s20", nullptr, "cstring 80", {U, U, 149}},
          {"?ASC1:WHOLEWORD", K::Check, "Match &Whole Word Only", nullptr, nullptr, "byte"},
          {"?ASC1:MATCHCASE", K::Check, "Match &Case", nullptr, nullptr, "byte"},
          {"?ASC1:DIRECTION", K::Option, "Direction", nullptr, nullptr, "cstring 5"},
          {"?ASC1:SEARCH", K::Button, "Find", nullptr, nullptr, nullptr, {}, NoColour, true},
          {"?ASC1:CANCELSEARCH", K::Button, "Cancel"}}},
    };
    return all;
}

// Both loading windows share one design.
const std::vector<ControlValues> loadingWindow = {
    {"?PROGRESS:USERSTRING", K::String, nullptr, nullptr, nullptr, nullptr, {0, 3, 141, 10}},
    {"?PROGRESS:THERMOMETER", K::Box, nullptr, nullptr, nullptr, nullptr, {21, 18, 100, 6}},
    {"?PROGRESS:PCTTEXT", K::String, nullptr, nullptr, nullptr, nullptr, {0, 30, 141, 10}},
    {"?PROGRESS:CANCEL", K::Button, "Cancel", nullptr, nullptr, nullptr, {45, 42, 50, 15}},
};

// Checks one control against its row. A failed ASSERT in here returns from this helper only, so
// the remaining controls of the window are still checked and one run can show several faults.
void expectControl(const StructureDef& s, const ControlValues& want)
{
    // The lookup has to reach nested controls as well as the window's own: the rows of the About
    // box name strings and a button that lie inside its group.
    const ControlDef* c = s.control(want.name);
    // Stops before the pointer is used; the later checks would otherwise read through null.
    ASSERT_NE(c, nullptr) << want.name << " is missing";
    SCOPED_TRACE(want.name);
    EXPECT_EQ(c->kind, want.kind);
    // A null expectation must not reach the comparison with a string, so each optional text is
    // guarded this way. An empty one does reach it, and demands an empty value.
    if (want.text) {
        EXPECT_EQ(c->text, want.text);
    }
    if (want.picture) {
        EXPECT_EQ(c->picture, want.picture);
    }
    if (want.tip) {
        EXPECT_EQ(c->tip, want.tip);
    }
    if (want.var) {
        // Compares the shape of the bound variable, not its contents. For "text 20" both the kind
        // and the length 20 must agree, so a field shortened in the definition is caught here.
        EXPECT_EQ(describe(c->var), want.var);
    }
    expectAt(c->at, want.at, "control");
    if (want.colour != NoColour) {
        // Font and colour may each be absent, and both must be there before the next line reads
        // through them. When either is missing, the default state and icon of this control are not
        // checked.
        ASSERT_TRUE(c->font && c->font->colour) << "has no text colour";
        // NoColour has been ruled out just above, so the cast never sees -1; it only brings the
        // expected value to an unsigned type for the comparison.
        EXPECT_EQ(*c->font->colour, unsigned(want.colour));
    }
    EXPECT_EQ(c->isDefault, want.isDefault);
    if (want.icon) {
        EXPECT_EQ(c->icon, want.icon);
    }
}

}  // namespace

// Both traces nest: a failure names the window from here and the control from expectControl. A
// missing control ends only its own check, and the loop goes on to the next.
TEST(DesignedValues, ControlsShowWhatTheirWindowsDesignSays)
{
    for (const WindowControls& w : everyWindowsControls()) {
        SCOPED_TRACE(w.label);
        const StructureDef& s = find(w.label);
        for (const ControlValues& c : w.controls) expectControl(s, c);
    }
    // The same list is applied to both windows, so a change to the design of one has to be made in
    // the other, or the expectations split in two.
    for (const char* label : {"VIEWTEXTFILE$PROGRESSWINDOW", "PEOREPORT$PROGRESSWINDOW"}) {
        SCOPED_TRACE(label);
        const StructureDef& s = find(label);
        for (const ControlValues& c : loadingWindow) expectControl(s, c);
    }
}

// The fonts a few controls carry of their own, and the colours of the boxes that draw.
TEST(DesignedValues, ControlFontsAndBoxColours)
{
    // Unlike in the tables above, false is a demand here: a control that turns bold or italic
    // fails although its row says false.
    struct FontValues {
        const char* label;
        const char* name;
        const char* face;
        // 0 leaves the size open, as for the version number in the About box, whose face alone is
        // fixed.
        int size;
        bool bold, italic;
    };
    // Face names follow the forgiving comparison of sameFace, so the spelling "FixedSys" also
    // accepts "Fixedsys".
    const FontValues fonts[] = {
        {"DATESELECT$LABEL", "?LCL:MONTHNAME", "Times New Roman", 10, false, false},
        {"DATESELECT$LABEL", "?LCL:YEARNAME", "Times New Roman", 10, false, false},
        {"HELPABOUT$LABEL", "?STRING1", "Times New Roman", 20, true, true},
        {"HELPABOUT$LABEL", "?STRING2", "Arial", 14, false, false},
        {"HELPABOUT$LABEL", "?GLO:APPVERSION", "Arial", 0, false, false},
        {"REPORTPREVIEW$PREVIEWWINDOW", "?STRING1", "Arial", 14, false, false},
        {"VIEWTEXTFILE$VIEWWINDOW", "?ASCIIBOX", "FixedSys", 9, false, false},
    };
    for (const FontValues& f : fonts) {
        const ControlDef* c = find(f.label).control(f.name);
        // This sits in the test body, so a missing control ends the whole test, the box checks
        // below included, and not just this turn of the loop.
        ASSERT_NE(c, nullptr) << f.label << " " << f.name;
        ASSERT_TRUE(c->font) << f.label << " " << f.name;
        EXPECT_TRUE(sameFace(c->font->face, f.face)) << f.label << " " << f.name << ": " << c->font->face;
        if (f.size) {
            EXPECT_EQ(c->font->size, f.size) << f.label << " " << f.name;
        }
        // Weight is a number on the Windows scale, where 400 is normal and 700 bold. A weight of
        // 700 or more counts as bold; anything lower, 0 included, counts as not bold.
        EXPECT_EQ(c->font->weight >= 700, f.bold) << f.label << " " << f.name;
        EXPECT_EQ(c->font->italic, f.italic) << f.label << " " << f.name;
    }

    // Frame, track and bar of both thermometers, and the preview's page frame.
    struct BoxValues {
        // The track and the bar have the same rectangle, so they are told apart by their place in
        // the list. Inserting or moving a control before them shifts these numbers.
        std::size_t index;  // position among the window's own controls
        At at;
        long border, fill;  // NoColour: none
    };
    // The frame spans 15 to 126 across and 15 to 27 down; track and bar span 21 to 121 and 18 to
    // 24, so they lie inside it. The bar has no border, which NoColour demands here, not skips.
    const BoxValues thermometer[] = {{1, {15, 15, 111, 12}, Black, White},
                                     {2, {21, 18, 100, 6}, Black, LightGrey},
                                     {3, {21, 18, 100, 6}, NoColour, Red}};
    // Turns an absent colour into NoColour so that presence and value are settled by one
    // comparison. Presence is what is tested: Black, whose value is 0, comes back as 0 and not as
    // NoColour.
    auto colourOf = [](const Colour& c) { return c ? long(*c) : NoColour; };
    for (const char* label : {"VIEWTEXTFILE$PROGRESSWINDOW", "PEOREPORT$PROGRESSWINDOW"}) {
        const StructureDef& s = find(label);
        for (const BoxValues& b : thermometer) {
            // The index comes from the table, so the list must be known to be long enough before
            // it is used.
            ASSERT_LT(b.index, s.controls.size()) << label;
            const ControlDef& c = s.controls[b.index];
            EXPECT_EQ(c.kind, K::Box) << label << " control " << b.index;
            expectAt(c.at, b.at, std::string(label) + " box");
            EXPECT_EQ(colourOf(c.border), b.border) << label << " box " << b.index;
            EXPECT_EQ(colourOf(c.fill), b.fill) << label << " box " << b.index;
        }
    }
    const ControlDef* border = find("REPORTPREVIEW$PREVIEWWINDOW").control("?BORDER");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(colourOf(border->border), Black);
    // Demands an unfilled box: a missing fill becomes NoColour, while any real fill, even black,
    // would differ.
    EXPECT_EQ(colourOf(border->fill), NoColour);
}

// The parts of list boxes and option groups the procedures and the user depend on.
TEST(DesignedValues, ListsAndOptionGroups)
{
    // All rows are also expected to scroll vertically, so that has no field; hscroll does, and
    // false there demands that no horizontal bar is present.
    struct ListValues {
        const char* label;
        const char* name;
        const char* format;
        bool immediate, hscroll;
    };
    // The formats are compared as whole strings, so a changed width, heading or picture fails
    // alike. The telephone list uses the same area and number pictures as the telephone form,
    // p(<<<)pb and p###-####pb, and a change to one of them belongs in both tables.
    const ListValues lists[] = {
        {"PEOVIEW$BROWSEWINDOW", "?LIST", "100L~Name~@s25@", true, false},
        {"PBKVIEW$BROWSEWINDOW", "?LIST", "80L~Description~@s20@", true, false},
        {"TELVIEW$BROWSEWINDOW", "?LIST", "46L~Location~@s10@20L~Area~@p(<<<)pb@32L~Phone~@p###-####pb@", true, false},
        {"NTSVIEW$BROWSEWINDOW", "?LIST", "200L~Notes~@s255@", true, false},
        // One column of the file's lines, scrolled by the list itself.
        {"VIEWTEXTFILE$VIEWWINDOW", "?ASCIIBOX", "", false, true},
    };
    for (const ListValues& l : lists) {
        const ControlDef* c = find(l.label).control(l.name);
        ASSERT_NE(c, nullptr) << l.label;
        EXPECT_EQ(c->format, l.format) << l.label;
        EXPECT_EQ(c->immediate, l.immediate) << l.label;
        EXPECT_TRUE(c->vscroll) << l.label;
        EXPECT_EQ(c->hscroll, l.hscroll) << l.label;
    }

    const ControlDef* direction = find("VIEWTEXTFILE$ASC1:SEARCHWINDOW").control("?ASC1:DIRECTION");
    ASSERT_NE(direction, nullptr);
    EXPECT_TRUE(direction->frame);
    // Gathering the texts first lets one comparison settle count, order and spelling together: a
    // third radio, or Down before Up, fails just as a renamed one does.
    std::vector<std::string> radios;
    for (const ControlDef& r : direction->controls) {
        EXPECT_EQ(r.kind, K::Radio);
        radios.push_back(r.text);
    }
    // The chosen radio's text is what the search compares with "Down".
    EXPECT_EQ(radios, (std::vector<std::string>{"Up", "Down"}));

    const StructureDef& about = find("HELPABOUT$LABEL");
    // Also guards the two lines below, which read the first control by index.
    ASSERT_EQ(about.controls.size(), 1u) << "everything in the About box lies inside its one group";
    EXPECT_TRUE(about.controls[0].frame);
    // Seven is the number of About box rows in the controls table without the group's own row.
    // Since each of those is looked up by name, a count above seven reveals a control that no row
    // describes.
    EXPECT_EQ(about.controls[0].controls.size(), 7u);

    const ControlDef* zoom = find("REPORTPREVIEW$PREVIEWWINDOW").control("?ZOOMPCTVAL");
    const ControlDef* page = find("REPORTPREVIEW$PREVIEWWINDOW").control("?VISIBLEPAGENUMBER");
    ASSERT_TRUE(zoom && page);
    // Exact comparison of doubles is sound here because 25, 250 and 5 are represented exactly. The
    // highest value has three digits, which is what the spin's picture N3 allows for.
    EXPECT_EQ(std::tuple(zoom->low, zoom->high, zoom->step), std::tuple(25.0, 250.0, 5.0));
    // The designed range holds a single page, in step with the page count text "of  1" beside it.
    EXPECT_EQ(std::tuple(page->low, page->high, page->step), std::tuple(1.0, 1.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// The frame's menus: every text, status-bar message and standard action.

TEST(DesignedValues, FrameMenusTextsMessagesAndActions)
{
    // The strings have no unchecked setting here: "" demands an empty message or action, so a
    // command that gains a standard action by mistake fails.
    struct Item {
        int number;
        const char* text;
        const char* message;
        const char* action;
    };
    // The Window and Help menus carry no number, so they are missing from this list: it runs
    // straight from Paste, -20, to Tile, -21. Their texts and messages are checked with the menu
    // bar further down.
    const Item items[] = {
        {-1, "&File", "", ""},
        {-2, "&People", "Browse People", ""},
        {-3, "P&rint Setup...", "Setup Printer", "printsetup"},
        {-4, "E&xit", "Exit this application", "exit"},
        {-5, "&Demos", "Additional Zelmoran Demonstrations", ""},
        {-6, "&Demo Guide", "Guide to Built-in Demonstrations", ""},
        {-7, "Item&21", "", ""},
        {-8, "&RunTally Example", "View sample RunTally output", ""},
        {-9, "&Comments Example", "Programmer Comments Example", ""},
        {-10, "Vau&ltMap Example", "View sample VaultMap Output", ""},
        {-11, "Date &Selection", "Date Selection Demo", ""},
        {-12, "&Graphics Viewer", "View Graphics Files", ""},
        {-13, "&Message Box", "Message Box demonstrations", ""},
        {-14, "&Timed Message", "Timed Message Box demonstration", ""},
        {-15, "&Reports", "Print Reports", ""},
        {-16, "&Rolodex Report", "Print Rolodex Report", ""},
        {-17, "&Edit", "", ""},
        {-18, "Cu&t", "Remove item to Windows Clipboard", "cut"},
        {-19, "&Copy", "Copy item to Windows Clipboard", "copy"},
        {-20, "&Paste", "Paste contents of Windows Clipboard", "paste"},
        {-21, "T&ile", "Make all open windows visible", "tile"},
        {-22, "&Cascade", "Stack all open windows", "cascade"},
        {-23, "&Arrange Icons", "Align all window icons", "arrange"},
        {-24, "&About", "About Zelmoran", ""},
        {-25, "&Contents", "View the contents of the help file", "helpcontents"},
        {-26, "&Search for Help On...", "Search for help on a subject", "helpsearch"},
        {-27, "&How to Use Help", "How to use Windows Help", "helponhelp"},
    };
    const StructureDef& frame = find("MAIN$APPFRAME");
    for (const Item& i : items) {
        // The lookup must reach entries below the top level, since most of these numbers belong to
        // items inside the menus and not to the menus themselves.
        const MenuItemDef* m = frame.menuItem(i.number);
        ASSERT_NE(m, nullptr) << i.number;
        EXPECT_EQ(m->text, i.text) << i.number;
        EXPECT_EQ(m->message, i.message) << i.number;
        EXPECT_EQ(m->action, i.action) << i.number;
    }
    // The menu bar in order, with the two unnamed menus' status-bar messages.
    std::vector<std::pair<std::string, std::string>> bar;
    // Only the top level is gathered, in order, so the comparison fails for a menu that is added,
    // dropped, moved or renamed, or whose message changes.
    for (const MenuItemDef& menu : frame.menuBar) bar.push_back({menu.text, menu.message});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"&File", ""}, {"&Demos", "Additional Zelmoran Demonstrations"}, {"&Reports", "Print Reports"},
        {"&Edit", ""}, {"&Window", "Create and Arrange windows"}, {"&Help", "Windows Help"}};
    EXPECT_EQ(bar, expected);
    // The unnamed separator sits between People and Print Setup and does nothing.
    const MenuItemDef& separator = frame.menuBar[0].items[1];
    // Found by its place, second among the items of File after People, because it cannot be asked
    // for by number. An item inserted above it would move it and make these checks look at a
    // different entry.
    EXPECT_TRUE(separator.separator);
    EXPECT_EQ(separator.text, "");
    EXPECT_EQ(separator.action, "");
}

// ---------------------------------------------------------------------------------------------
// Reports: print areas, fonts and bands in thousandths of an inch.

namespace {

// The name is compared for each control, so "" demands an unnamed one; there is no way to leave it
// open. A null text or picture, by contrast, is not checked.
struct BandControl {
    ControlKind kind;
    const char* name;     // "" for an unnamed one
    const char* text;     // strings
    const char* picture;  // display strings
    At at;
    // The control's own colour, not the text colour that ControlValues holds under the same name.
    long colour = NoColour;  // line colour
};

// Matches by position, unlike expectControl, because many band controls have no name to look up.
// The list must therefore be complete and in the definition's order: one control too many, or two
// swapped, fails.
void expectBand(const BandDef& band, const std::vector<BandControl>& want, const std::string& what)
{
    // With unequal counts the pairs would not correspond, and the loop could run past the end of
    // the band, so nothing further is compared.
    ASSERT_EQ(band.controls.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const ControlDef& c = band.controls[i];
        const BandControl& w = want[i];
        // Counted from 1 to agree with the way the details are numbered: "detail 2 control 1" is
        // the location in the telephone band.
        std::string where = what + " control " + std::to_string(i + 1);
        EXPECT_EQ(c.kind, w.kind) << where;
        EXPECT_EQ(c.name, w.name) << where;
        if (w.text) {
            EXPECT_EQ(c.text, w.text) << where;
        }
        if (w.picture) {
            EXPECT_EQ(c.picture, w.picture) << where;
        }
        expectAt(c.at, w.at, where);
        if (w.colour != NoColour) {
            ASSERT_TRUE(c.colour) << where;
            EXPECT_EQ(*c.colour, unsigned(w.colour)) << where;
        }
    }
}

}  // namespace

// Checks the report from the page inwards: print area and font, heading, the four detail bands,
// footer, and finally the variables behind the fields.
TEST(DesignedValues, RolodexReportBands)
{
    const StructureDef& r = find("PEOREPORT$REPORT");
    ASSERT_EQ(r.kind, StructureKind::Report);
    expectAt(r.printArea, {490, 740, 7000, 9760}, "print area");
    EXPECT_TRUE(sameFace(r.font.face, "Times New Roman"));
    EXPECT_EQ(r.font.size, 10);
    // Asks only that the text is not bold; the exact weight is left open, unlike in the text
    // listing report.
    EXPECT_LT(r.font.weight, 700);

    ASSERT_TRUE(r.header);
    // The header has the same left edge and width as the print area, 490 and 7000, so changing one
    // alone would put the heading out of line with the body.
    expectAt(r.header->at, {490, 115, 7000, 656}, "header");
    // Positions count from the band's own corner. The second title begins at 260, exactly where
    // the first, 260 high, ends. The time field and the rule share a right edge: 6198 + 677 and
    // 104 + 6771 both give 6875.
    expectBand(*r.header,
               {{K::String, "", "Zelmoran", nullptr, {1875, 0, 3125, 260}},
                {K::String, "", "Sample Rolodex Report", nullptr, {1875, 260, 3125, 260}},
                {K::Display, "?LCL:RPTDATE", nullptr, "d4b", {104, 313, 1458, 156}},
                {K::Display, "?LCL:RPTTIME", nullptr, "t3", {6198, 313, 677, 208}},
                {K::Box, "", nullptr, nullptr, {104, 521, 6771, 104}}},
               "header");
    // In the order of the header's first two controls, since the loop uses one index for both
    // lists.
    const std::pair<int, const char*> titleFonts[] = {{16, "Zelmoran"}, {14, "Sample Rolodex Report"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const ControlDef& title = r.header->controls[i];
        ASSERT_TRUE(title.font) << titleFonts[i].second;
        EXPECT_TRUE(sameFace(title.font->face, "Arial")) << titleFonts[i].second;
        EXPECT_EQ(title.font->size, titleFonts[i].first) << titleFonts[i].second;
    }
    // The fifth control of the header as listed above; a control inserted before it would move it
    // to another index.
    const ControlDef& rule = r.header->controls[4];
    ASSERT_TRUE(rule.fill) << "the rule under the heading is a filled black box";
    EXPECT_EQ(*rule.fill, unsigned(Black));

    // Printed by number: 1 person, 2 telephone, 3 telephones heading, 4 end of telephones.
    ASSERT_EQ(r.details.size(), 4u);
    // A band without a height reads as 0, which is none of these, so a missing height fails as a
    // wrong one does.
    const int heights[] = {219, 156, 135, 63};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.details[i].at.height.value_or(0), heights[i]) << "detail " << i + 1;
    expectBand(r.details[0],
               {{K::Display, "?LCL:FULLNAME", nullptr, "s25", {104, 52, 1615, 156}},
                {K::Display, "?PEO:COMPANY", nullptr, "s40", {1771, 52, 2500, 156}},
                {K::Display, "?PEO:POSITION", nullptr, "s40", {4323, 52, 2083, 156}}},
               "detail 1");
    // Area and number fix only where they start; their width and height are left to the layout.
    expectBand(r.details[1],
               {{K::Display, "?TEL:LOCATION", nullptr, "s10", {1750, 10, 729, 156}},
                {K::Display, "?TEL:AREA", nullptr, "p(<<<)pb", {2635, 10}},
                {K::Display, "?TEL:PHONE", nullptr, "p###-####pb", {3021, 10}}},
               "detail 2");
    // A line is drawn from (x, y) to (x + width, y + height): both rules are level.
    expectBand(r.details[2],
               {{K::String, "", "Telephones", nullptr, {1813, 10, 781, 156}},
                {K::Line, "", nullptr, nullptr, {2490, 73, 1385, 0}, Red}},
               "detail 3");
    // With a height of 0 this rule runs level from (1719, 0) to (3854, 0), along the top edge of
    // the band that closes a person's telephones.
    expectBand(r.details[3], {{K::Line, "", nullptr, nullptr, {1719, 0, 2135, 0}, Red}}, "detail 4");

    ASSERT_TRUE(r.footer);
    // Only the top and the height are fixed; the left edge and width are left open.
    expectAt(r.footer->at, {U, 10490, U, 250}, "footer");
    EXPECT_TRUE(r.footer->controls.empty());

    // Area and number have the types of the telephone form, short and long, and company and
    // position those of the person form, text 40. Changing a field's type therefore touches both
    // tables.
    const std::pair<const char*, const char*> bound[] = {
        {"?LCL:RPTDATE", "long"},      {"?LCL:RPTTIME", "long"}, {"?LCL:FULLNAME", "text 25"},
        {"?PEO:COMPANY", "text 40"},   {"?PEO:POSITION", "text 40"}, {"?TEL:LOCATION", "text 10"},
        {"?TEL:AREA", "short"},        {"?TEL:PHONE", "long"}};
    for (auto [name, var] : bound) {
        // The names come from the header and from two different details, so the report's lookup
        // has to search its bands.
        const ControlDef* c = r.control(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(describe(c->var), var) << name;
    }
}

// This report is one repeated line of text: a single detail with one field, and neither header nor
// footer.
TEST(DesignedValues, TextListingReport)
{
    const StructureDef& r = find("VIEWTEXTFILE$ASC1:REPORT");
    ASSERT_EQ(r.kind, StructureKind::Report);
    expectAt(r.printArea, {1000, 2500, 6000, 6000}, "print area");
    // Face and size agree with those expected of the viewer's list box, Fixedsys 9, so the two
    // tables should change together.
    EXPECT_TRUE(sameFace(r.font.face, "Fixedsys")) << r.font.face;
    EXPECT_EQ(r.font.size, 9);
    EXPECT_EQ(r.font.weight, 400);
    EXPECT_FALSE(r.header);
    EXPECT_FALSE(r.footer);
    // The lines below read the first detail by index, so it must be known to exist.
    ASSERT_EQ(r.details.size(), 1u);
    // At 167 a line, 35 bands take 5845 of the print area's 6000, and a 36th would need 6012.
    EXPECT_EQ(r.details[0].at.height.value_or(0), 167);
    expectBand(r.details[0], {{K::Display, "?QUEUE:ASCII", nullptr, "s255", {104, 0}}}, "detail 1");
    // The length matches the field's picture s255: a change to either one alone would leave
    // variable and picture at odds.
    EXPECT_EQ(describe(r.details[0].controls[0].var), "text 255");
}
