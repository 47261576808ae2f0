// The program's own definitions, read from the compiled-in resources: they load, and the control
// numbers the procedures dispatch on are where the procedures expect them.
#include "runtime/ui/definition.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <set>

using namespace zrt;

namespace {

// Module and label together find a structure, since one module can hold several, as zelmo008 does.
// An empty name list means that the numbers are not compared through this table, not that the
// structure has no controls.
struct Expected {
    const char* module;
    const char* label;
    std::vector<const char*> names;  // the controls in number order, from 1
};

// Every structure, with the names of its numbered controls in number order.
const std::vector<Expected>& everyStructure()
{
    // Built at the first call and kept until the program ends, so the tests can hold references
    // into it.
    static const std::vector<Expected> all = {
        {"zelmo_sf", "REPORTPREVIEW$PREVIEWWINDOW",
         {"?FULLWIDTH", "?FULLHEIGHT", "?ZOOMPCTVAL", "?STRING1", "?FIRSTPAGE", "?PREVPAGE", "?NEXTPAGE", "?LASTPAGE",
          "?VISIBLEPAGENUMBER", "?PAGECOUNT", "?PRINT", "?CLOSE", "?BORDER", "?ZOOMEDIMAGE"}},
        {"zelmo001", "PEOEDIT$FORMWINDOW",
         {"?PEO:LASTNAME:PROMPT", "?PEO:LASTNAME", "?PEO:FIRSTNAME:PROMPT", "?PEO:FIRSTNAME", "?PEO:COMPANY:PROMPT",
          "?PEO:COMPANY", "?PEO:POSITION:PROMPT", "?PEO:POSITION", "?PHONES", "?LOOKUPBUTTON", "?LCL:PHONEBOOK",
          "?PEO:ROLSYSID", "?OK", "?CANCEL", "?NOTESBUTTON"}},
        {"zelmo002", "PEOVIEW$BROWSEWINDOW", {"?LIST", "?INSERT", "?CHANGE", "?DELETE", "?SELECT", "?CLOSE"}},
        {"zelmo003", "MAIN$APPFRAME", {}},
        {"zelmo004", "DEMODATE$WINDOW",
         {"?LCL:DATETESTONE:PROMPT", "?LCL:DATETESTONE", "?DATESELECTLOOKUP", "?LCL:DATETESTTWO:PROMPT",
          "?LCL:DATETESTTWO", "?DATESELECTLOOKUP:1", "?CLOSEBUTTON"}},
        {"zelmo005", "DEMOMSGBOX$WINDOW", {"?DEMO1", "?DEMO2", "?CLOSE"}},
        {"zelmo006", "DEMOTIMEMSG$WINDOW", {"?DEMO1", "?LCL:RETURNSTRING", "?CLOSE"}},
        {"zelmo007", "HELPABOUT$LABEL",
         {"?GROUP1", "?STRING1", "?STRING2", "?STRING5", "?IMAGE1", "?OKBUTTON", "?STRING6", "?GLO:APPVERSION"}},
        {"zelmo008", "VIEWTEXTFILE$ASC1:REPORT", {"?QUEUE:ASCII"}},
        {"zelmo008", "VIEWTEXTFILE$ASC1:SEARCHWINDOW",
         {"?ASC1:TEXTPROMPT", "?ASC1:SEARCHSTRING", "?ASC1:WHOLEWORD", "?ASC1:MATCHCASE", "?ASC1:DIRECTION",
          "?ASC1:SEARCH", "?ASC1:CANCELSEARCH"}},
        {"zelmo008", "VIEWTEXTFILE$VIEWWINDOW", {"?ASCIIBOX", "?ASCIIPRINT", "?ASCIISEARCH", "?ASCIIREPEAT", "?CLOSE"}},
        {"zelmo008", "VIEWTEXTFILE$PROGRESSWINDOW",
         {"?PROGRESS:USERSTRING", "?PROGRESS:THERMOMETER", "?PROGRESS:PCTTEXT", "?PROGRESS:CANCEL"}},
        {"zelmo009", "GRAPHICSVIEW$LABEL", {"?LOOKUPFILE", "?IMAGE1"}},
        {"zelmo010", "DATESELECT$LABEL", {}},  // checked on its own below
        {"zelmo011", "NTSVIEW$BROWSEWINDOW", {"?LIST", "?INSERT", "?CHANGE", "?DELETE", "?SELECT", "?CLOSE"}},
        {"zelmo012", "NTSEDIT$FORMWINDOW",
         {"?NTS:EDITDATE", "?STRING1", "?NTS:EDITTIME", "?NTS:NOTES:PROMPT", "?NTS:NOTES", "?STAMPBUTTON", "?STRING2",
          "?OK", "?CANCEL"}},
        {"zelmo013", "PBKVIEW$BROWSEWINDOW", {"?LIST", "?INSERT", "?CHANGE", "?DELETE", "?SELECT", "?CLOSE"}},
        {"zelmo014", "PBKEDIT$FORMWINDOW", {"?PBK:DESC:PROMPT", "?PBK:DESC", "?OK", "?CANCEL"}},
        {"zelmo015", "PEOREPORT$REPORT",
         {"?LCL:RPTDATE", "?LCL:RPTTIME", "?LCL:FULLNAME", "?PEO:COMPANY", "?PEO:POSITION", "?TEL:LOCATION",
          "?TEL:AREA", "?TEL:PHONE"}},
        {"zelmo015", "PEOREPORT$PROGRESSWINDOW",
         {"?PROGRESS:USERSTRING", "?PROGRESS:THERMOMETER", "?PROGRESS:PCTTEXT", "?PROGRESS:CANCEL"}},
        {"zelmo016", "TELVIEW$BROWSEWINDOW", {"?LIST", "?INSERT", "?CHANGE", "?DELETE", "?SELECT", "?CLOSE"}},
        {"zelmo017", "TELEDIT$FORMWINDOW",
         {"?TEL:ROLSYSID", "?TEL:LOCATION:PROMPT", "?TEL:LOCATION", "?TEL:AREA:PROMPT", "?TEL:AREA",
          "?TEL:PHONE:PROMPT", "?TEL:PHONE", "?OK", "?CANCEL"}},
        {"zelmo018", "TIMEDMESSAGE$WINDOW", {"?LCL:TEXT", "?BUTTON1", "?LCL:TIMELEFT"}},
    };
    return all;
}

// Comparing the two sets catches both a structure that is missing and one the table does not know.
// A new structure needs an entry in the table and a higher count below.
TEST(Definitions, EveryModuleLoadsWithExactlyTheProgramsStructures)
{
    std::set<std::pair<std::string, std::string>> expected, found;
    for (const Expected& e : everyStructure()) expected.insert({e.module, e.label});
    for (const std::string& module : AllModules()) {
        DefinitionError error;
        auto structures = LoadModule(module, &error);
        // Stops at the first module that does not load, with the loader's own message, before the
        // empty result is followed.
        ASSERT_TRUE(structures) << error.text();
        for (const StructureDef& s : *structures) found.insert({module, s.label});
    }
    EXPECT_EQ(found, expected);
    // Still fails when the table and the definitions lose the same entry together, which the
    // comparison of the sets would let through.
    EXPECT_EQ(found.size(), 23u);
}

// A control added or moved in a definition shifts the numbers of those after it, and a procedure
// that compares the current field with a fixed number would then answer for another control. The
// whole list is compared so that such a shift shows.
TEST(Definitions, ControlNumbersAreThoseTheProceduresUse)
{
    for (const Expected& e : everyStructure()) {
        // The frame and the calendar have tests of their own below.
        if (e.names.empty()) continue;
        const StructureDef& s = FindDefinition(e.module, e.label);
        std::vector<std::string> actual;
        for (const ControlDef* c : s.numbered()) actual.push_back(c->name);
        // Turned into strings so that the texts are compared and not the addresses of the
        // literals.
        EXPECT_EQ(actual, std::vector<std::string>(e.names.begin(), e.names.end())) << e.label;
    }
}

TEST(Definitions, CalendarDayButtonsAre8To49RowMajor)
{
    const StructureDef& s = FindDefinition("zelmo010", "DATESELECT$LABEL");
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 7; ++c) {
            // Seven controls come before the days, and each row adds seven: row 1, column 1 is 7 +
            // 0 + 1 = 8, and row 6, column 7 is 7 + 35 + 7 = 49.
            const ControlDef* b = s.control(7 + 7 * (r - 1) + c);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->name, "?BUTTON" + std::to_string(r) + std::to_string(c));
            EXPECT_EQ(b->kind, ControlKind::Button);
            // Buttons stand 12 units apart both ways: column 7 is at 4 + 72 = 76 and row 6 at 44 +
            // 60 = 104.
            EXPECT_EQ(*b->at.x, 4 + 12 * (c - 1));
            EXPECT_EQ(*b->at.y, 44 + 12 * (r - 1));
        }
    EXPECT_EQ(s.numberOf("?BUTTON11"), 8);
    EXPECT_EQ(s.numberOf("?BUTTON67"), 49);
    EXPECT_EQ(s.numberOf("?STRING3"), 1);
    EXPECT_EQ(s.numberOf("?STRING9"), 7);
    std::vector<std::string> after = {"?PREVMONTH", "?LCL:MONTHNAME", "?NEXTMONTH", "?PREVYEAR", "?LCL:YEARNAME",
                                      "?NEXTYEAR", "?CANCELBUTTON"};
    // These follow the last day button without a gap, from 50 for ?PREVMONTH to 56 for
    // ?CANCELBUTTON, which is also the last number of the window.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(s.numberOf(after[i]), 50 + int(i)) << after[i];
    EXPECT_EQ(s.lastNumber(), 56);
}

TEST(Definitions, ThermometerIsControl2OfBothLoadingWindowsBehindTwoUnnamedBoxes)
{
    // The first pair fixes the element type, so the second can be written with bare braces.
    for (auto [module, label] : {std::pair{"zelmo008", "VIEWTEXTFILE$PROGRESSWINDOW"}, {"zelmo015", "PEOREPORT$PROGRESSWINDOW"}}) {
        const StructureDef& s = FindDefinition(module, label);
        // The index here is the place in the definition, counted from 0, while control(2) below
        // looks up by control number. The boxes at places 1 and 2 have number 0 and use none up,
        // so the bar behind them is still control 2.
        EXPECT_EQ(s.controls[1].kind, ControlKind::Box);
        EXPECT_EQ(s.controls[1].number, 0);
        EXPECT_EQ(s.controls[2].number, 0);
        const ControlDef* bar = s.control(2);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->name, "?PROGRESS:THERMOMETER");
        EXPECT_FALSE(bar->border);
        EXPECT_EQ(*bar->fill, 0x0000FFu);
        EXPECT_EQ(s.timer, 1);
    }
}

// Menu entries count downwards from -1, which keeps them apart from the positive numbers of
// controls. An entry without a name has number 0 and leaves no gap in the count.
TEST(Definitions, FrameMenuNumbersSkipTheUnnamedEntries)
{
    const StructureDef& f = FindDefinition("zelmo003", "MAIN$APPFRAME");
    const std::vector<std::pair<int, const char*>> items = {
        {-1, "?FILEMENU"}, {-2, "?PEOVIEW"}, {-3, "?PRINTSETUP"}, {-4, "?EXIT"}, {-5, "?DEMOS"}, {-6, "?DEMOGUIDE"},
        {-7, "?ITEM21"}, {-8, "?RUNTALLY"}, {-9, "?COMMENTS"}, {-10, "?VAULTMAP"}, {-11, "?DEMODATE"},
        {-12, "?GRAPHICSVIEW"}, {-13, "?DEMOMSGBOX"}, {-14, "?DEMOTIMEMSG"}, {-15, "?REPORTS"}, {-16, "?PEOREPORT"},
        {-17, "?EDITMENU"}, {-18, "?CUT"}, {-19, "?COPY"}, {-20, "?PASTE"}, {-21, "?TILE"}, {-22, "?CASCADE"},
        {-23, "?ARRANGE"}, {-24, "?HELPABOUT"}, {-25, "?HELPINDEX"}, {-26, "?HELPSEARCH"}, {-27, "?HELPONHELP"}};
    for (auto [number, name] : items) {
        const MenuItemDef* m = f.menuItem(number);
        ASSERT_NE(m, nullptr) << number;
        EXPECT_EQ(m->name, name);
    }
    // Nothing follows -27, so the list above is complete.
    EXPECT_EQ(f.menuItem(-28), nullptr);
    EXPECT_EQ(f.menuItem(-7)->text, "Item&21");
    EXPECT_TRUE(f.menuItem(-7)->separator);
    ASSERT_EQ(f.menuBar.size(), 6u);
    EXPECT_EQ(f.menuBar[4].text, "&Window");
    EXPECT_EQ(f.menuBar[4].number, 0);
    EXPECT_EQ(f.menuBar[5].text, "&Help");
    EXPECT_EQ(f.menuBar[5].number, 0);
    EXPECT_TRUE(f.menuBar[0].items[1].separator);
    EXPECT_EQ(f.menuBar[0].items[1].number, 0);
    // The status bar test builds its own frame with these same four widths, so a change here calls
    // for one there.
    EXPECT_EQ(f.statusBar, (std::vector<int>{-1, 80, 120, 45}));
    EXPECT_EQ(f.menuItem(-4)->action, "exit");
    EXPECT_EQ(f.menuItem(-25)->action, "helpcontents");
}

// The browse buttons are the same in all four windows: texts, keys and the default.
TEST(Definitions, BrowseButtonsShareTextsKeysAndDefault)
{
    struct Button { const char* name; const char* text; int key; bool isDefault; };
    // The keys of ?CHANGE and ?SELECT differ only by the bit 0x200, so the whole code has to be
    // compared.
    const Button buttons[] = {{"?INSERT", "&Insert", 0x2D, false}, {"?CHANGE", "C&hange", 0x20D, true},
                              {"?DELETE", "&Delete", 0x2E, false}, {"?SELECT", "&Select", 0x0D, false},
                              {"?CLOSE", "&Close", 0, false}};
    for (auto [module, label] : {std::pair{"zelmo002", "PEOVIEW$BROWSEWINDOW"}, {"zelmo013", "PBKVIEW$BROWSEWINDOW"},
                                 {"zelmo016", "TELVIEW$BROWSEWINDOW"}, {"zelmo011", "NTSVIEW$BROWSEWINDOW"}}) {
        const StructureDef& s = FindDefinition(module, label);
        EXPECT_TRUE(s.resizable) << label;
        // Control 1 is ?LIST in all four windows, as the table above has it.
        EXPECT_TRUE(s.control(1)->immediate) << label;
        for (const Button& b : buttons) {
            // Looked up by name, since the order of the buttons is already held by the test of the
            // control numbers.
            const ControlDef* c = s.control(b.name);
            ASSERT_NE(c, nullptr) << label << " " << b.name;
            EXPECT_EQ(c->text, b.text);
            EXPECT_EQ(c->key.code, b.key) << label << " " << b.name;
            EXPECT_EQ(c->isDefault, b.isDefault) << label << " " << b.name;
        }
    }
}

// Every icon a definition names is one we ship, readable as an icon.
TEST(Definitions, EveryIconNamedIsShipped)
{
    // A set, so an icon named by several windows or buttons is checked and counted once.
    std::set<std::string> icons;
    for (const Expected& e : everyStructure()) {
        const StructureDef& s = FindDefinition(e.module, e.label);
        if (!s.icon.empty()) icons.insert(s.icon);
        for (const ControlDef* c : s.numbered())
            if (!c->icon.empty()) icons.insert(c->icon);
    }
    // Added by hand, because the loop above gathers only names written in a definition. Both are
    // part of the count of 16.
    for (const char* runtimeSet : {"BOOK01A.ICO", "BOOK01B.ICO"}) icons.insert(runtimeSet);
    EXPECT_EQ(icons.size(), 16u);
    for (const std::string& icon : icons) {
        std::string path = IconPath(icon);
        // rfind with position 0 only tries the very start, so this asks whether the path begins
        // with the prefix. The leading colon makes it a Qt resource, compiled into the program and
        // not looked for on disk.
        EXPECT_EQ(path.rfind(":/windows/icons/", 0), 0u) << icon;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), "ico") << icon;
        std::set<int> sizes;
        // An icon file holds several images, and the reader has to be moved to each before it is
        // read.
        for (int i = 0; i < reader.imageCount(); ++i) {
            reader.jumpToImage(i);
            QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << icon << " image " << i;
            EXPECT_TRUE(image.hasAlphaChannel()) << icon;
            sizes.insert(image.width());
        }
        // Fails on a missing size and on an extra one; two images of the same width count as one.
        EXPECT_EQ(sizes, (std::set<int>{16, 32, 48})) << icon;
    }
}

}  // namespace

namespace {

// Kinds that may share their place with other controls give false: boxes, lines and groups are
// drawn around or behind others, and a picture may lie under them too. The overlap check passes
// over a pair when either one is of such a kind.
bool solid(ControlKind k)
{
    return k != ControlKind::Box && k != ControlKind::Line && k != ControlKind::Group && k != ControlKind::Option &&
           k != ControlKind::Image;
}

// A rectangle by its edges, with x1 and y1 just past the last unit covered.
struct Area {
    int x0, y0, x1, y1;
    // The comparisons are strict, so neighbours that share an edge do not overlap: 0 to 10 and 10
    // to 20 pass, 0 to 11 and 10 to 20 do not.
    bool overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Equal edges are allowed here, so a control may fill its window or group completely.
    bool inside(const Area& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// Gives nothing unless place and size are all there, and the callers then leave the control out of
// the check. An x of 4 with a width of 30 gives the edges 4 and 34.
std::optional<Area> areaOf(const Rect& r)
{
    if (!r.x || !r.y || !r.width || !r.height) return std::nullopt;
    return Area{*r.x, *r.y, *r.x + *r.width, *r.y + *r.height};
}

// Adds each control before its contents, at any depth, so the order is that of the definition. The
// pointers lead into the given list, which must stay alive and unchanged while they are used.
void collect(const std::vector<ControlDef>& list, std::vector<const ControlDef*>& out)
{
    for (const ControlDef& c : list) {
        out.push_back(&c);
        collect(c.controls, out);
    }
}

// Layouts we keep exactly as designed although two boxes touch: the About box's title is given a
// box taller than its text, which reaches into the credit line's box below it.
const std::set<std::pair<std::string, std::string>> keptOverlaps = {{"?STRING1", "?STRING2"}};

}  // namespace

// Windows and dialogs: every control whose size is given lies inside its window (or tool bar),
// a group's contents inside the group, and no two controls that show something cover each other.
TEST(Layout, NothingClippedNothingOverlapping)
{
    for (const Expected& e : everyStructure()) {
        const StructureDef& s = FindDefinition(e.module, e.label);
        if (s.kind == StructureKind::Report || s.kind == StructureKind::Frame) continue;
        struct Part { const std::vector<ControlDef>* list; Area bounds; };
        std::vector<Part> parts;
        // The tool bar is a part of its own, measured from its own corner, so its controls are not
        // compared with those of the window. A width left open becomes 1048576, far enough out
        // that the right edge sets no real limit.
        if (s.toolBarAt) parts.push_back({&s.toolBar, Area{0, 0, s.toolBarAt->width.value_or(1 << 20), *s.toolBarAt->height}});
        parts.push_back({&s.controls, Area{0, 0, s.at.width.value_or(1 << 20), s.at.height.value_or(1 << 20)}});
        for (const Part& part : parts) {
            std::vector<const ControlDef*> all;
            collect(*part.list, all);
            for (const ControlDef* c : all) {
                auto a = areaOf(c->at);
                if (!a) continue;
                EXPECT_TRUE(a->inside(part.bounds)) << e.label << " " << c->name << " lies outside its window";
                // A group's contents are placed in the window's units and not from the group's
                // corner, so the same numbers are held against the group here and against the
                // window above.
                for (const ControlDef& inner : c->controls) {
                    if (auto b = areaOf(inner.at)) {
                        EXPECT_TRUE(b->inside(*a)) << e.label << " " << inner.name << " outside its group";
                    }
                }
            }
            // Starting j after i takes each pair once and never a control with itself. The earlier
            // control always comes first, so a pair in keptOverlaps has to be written in the order
            // of the definition.
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    auto a = areaOf(all[i]->at), b = areaOf(all[j]->at);
                    if (!a || !b || !solid(all[i]->kind) || !solid(all[j]->kind)) continue;
                    if (keptOverlaps.count({all[i]->name, all[j]->name})) continue;
                    EXPECT_FALSE(a->overlaps(*b)) << e.label << ": " << all[i]->name << " overlaps " << all[j]->name;
                }
        }
    }
}
