// The definition loader: what it refuses, and the numbering it gives.
#include "runtime/ui/definition.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zrt;

namespace {

// A module file around one structure whose controls are `controls`.
std::string windowWith(const std::string& controls, const std::string& extra = "")
{
    // The module name has to agree with the file name zelmo900.json that the tests pass to
    // ParseModule, or the loader refuses the file for that alone. The text in extra follows the
    // "at" array directly and so must begin with its own comma; several controls must come already
    // separated by commas.
    return R"({"module": "zelmo900", "structures": [{"label": "TEST$WINDOW", "kind": "window",
        "title": "Test", "font": {"face": "Arial", "size": 8}, "at": [null, null, 100, 50])" +
           extra + R"(, "controls": [)" + controls + "]}]}";
}

// One faulty module text and the error it must give. The text in what also becomes part of the
// test's name, so it has to differ from case to case even after its spaces have turned into
// underscores.
struct BadCase {
    const char* what;
    std::string json;
    // Compared whole. For a control it is the structure's label, a slash and the control's name; a
    // control without a name appears by its place and kind, as in "control 1 (box)".
    const char* where;    // expected DefinitionError::where
    // Searched for within the message, so the wording around it may change without breaking the
    // case.
    const char* message;  // expected part of the message
};

class LoaderRefuses : public testing::TestWithParam<BadCase> {};

// The parse must return nothing and fill in the error. File and place are compared exactly because
// they lead the person editing a definition to the faulty spot.
TEST_P(LoaderRefuses, NamingFileAndControl)
{
    const BadCase& c = GetParam();
    DefinitionError error;
    EXPECT_FALSE(ParseModule("zelmo900.json", c.json, &error));
    EXPECT_EQ(error.file, "zelmo900.json");
    EXPECT_EQ(error.where, c.where);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.text();
}

// Used by the duplicate name case and by the folder test. It stands above the instantiation
// because objects at namespace scope in one source file are initialised in the order they are
// defined, and a case builds its text from this one.
const std::string okButton = R"({"kind": "button", "name": "?OK", "text": "&OK", "at": [4, 4, 40, 12]})";

// Each case is meant to break one rule, so that the expected place and message can come from that
// rule alone. Where two items clash, as with two default buttons or a shared hot key, the error is
// placed at the later one and names the earlier. The duplicate ?OK sits inside a group, which
// shows that names must be unique through the whole structure and not just among siblings. Text
// that is not valid JSON has no structure to name, so its place is a line: the stray brace stands
// on the third.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderRefuses,
    testing::Values(
        BadCase{"unknown attribute", windowWith(R"({"kind": "button", "name": "?OK", "at": [4, 4, 40, 12], "colour": "0x000000"})"),
                "TEST$WINDOW / ?OK", "unknown attribute \"colour\" for a button"},
        BadCase{"attribute of another kind", windowWith(R"({"kind": "string", "name": "?S", "text": "x", "at": [0, 0, null, null], "picture": "s20"})"),
                "TEST$WINDOW / ?S", "unknown attribute \"picture\""},
        BadCase{"missing kind", windowWith(R"({"name": "?X", "at": [0, 0, 10, 10]})"), "TEST$WINDOW / ?X",
                "missing attribute \"kind\""},
        BadCase{"missing position", windowWith(R"({"kind": "box", "border": "none", "fill": "none"})"),
                "TEST$WINDOW / control 1 (box)", "missing attribute \"at\""},
        BadCase{"missing variable", windowWith(R"({"kind": "entry", "name": "?E", "picture": "s20", "at": [0, 0, 40, 12]})"),
                "TEST$WINDOW / ?E", "missing attribute \"var\""},
        BadCase{"missing picture", windowWith(R"({"kind": "display", "name": "?D", "var": {"type": "long"}, "at": [0, 0, 40, 12]})"),
                "TEST$WINDOW / ?D", "missing attribute \"picture\""},
        BadCase{"bad colour", windowWith(R"({"kind": "box", "at": [0, 0, 4, 4], "border": "red", "fill": "none"})"),
                "TEST$WINDOW / control 1 (box)", "must be a colour"},
        BadCase{"bad hot key", windowWith(R"({"kind": "button", "name": "?B", "at": [0, 0, 4, 4], "key": "Ctrl+Space"})"),
                "TEST$WINDOW / ?B", "attribute \"key\""},
        BadCase{"short position", windowWith(R"({"kind": "button", "name": "?B", "at": [0, 0, 4]})"),
                "TEST$WINDOW / ?B", "[x, y, width, height]"},
        BadCase{"negative size", windowWith(R"({"kind": "button", "name": "?B", "at": [0, 0, -4, 4]})"),
                "TEST$WINDOW / ?B", "negative size"},
        BadCase{"fractional unit", windowWith(R"({"kind": "button", "name": "?B", "at": [0, 0.5, 4, 4]})"),
                "TEST$WINDOW / ?B", "whole number"},
        BadCase{"bad list format", windowWith(R"({"kind": "list", "name": "?L", "var": {"type": "queue"}, "at": [0, 0, 4, 4], "format": "46L~Location"})"),
                "TEST$WINDOW / ?L", "bad list format"},
        BadCase{"radio outside its kind", windowWith(R"({"kind": "option", "name": "?O", "var": {"type": "text", "size": 4}, "at": [0, 0, 40, 40],
                     "controls": [{"kind": "string", "text": "x", "at": [0, 0, null, null]}]})"),
                "TEST$WINDOW / ?O", "radio buttons only"},
        BadCase{"duplicate name in a group", windowWith(okButton + R"(, {"kind": "group", "at": [0, 0, 50, 50], "controls": [)" + okButton + "]}"),
                "TEST$WINDOW / ?OK", "duplicate name"},
        BadCase{"two default buttons", windowWith(R"({"kind": "button", "name": "?A", "at": [0, 0, 4, 4], "default": true},
                     {"kind": "button", "name": "?B", "at": [8, 0, 4, 4], "default": true})"),
                "TEST$WINDOW / ?B", "a second default button (the first is ?A)"},
        BadCase{"one hot key on two buttons", windowWith(R"({"kind": "button", "name": "?A", "at": [0, 0, 4, 4], "key": "Ctrl+Enter"},
                     {"kind": "button", "name": "?B", "at": [8, 0, 4, 4], "key": "Ctrl+Enter"})"),
                "TEST$WINDOW / ?B", "the same hot key as ?A"},
        BadCase{"duplicate label", R"({"module": "zelmo900", "structures": [
                     {"label": "A$B", "kind": "dialog", "title": "", "font": {"face": "Arial", "size": 8}, "at": [null, null, 10, 10]},
                     {"label": "A$B", "kind": "dialog", "title": "", "font": {"face": "Arial", "size": 8}, "at": [null, null, 10, 10]}]})",
                "A$B", "duplicate label"},
        BadCase{"module named wrongly", R"({"module": "zelmo901", "structures": []})", "module", "file is named for \"zelmo900\""},
        BadCase{"structure without font", R"({"module": "zelmo900", "structures": [{"label": "A$B", "kind": "dialog", "title": "", "at": [null, null, 10, 10]}]})",
                "A$B", "missing attribute \"font\""},
        BadCase{"tool bar on a frame", R"({"module": "zelmo900", "structures": [{"label": "A$B", "kind": "frame", "title": "",
                     "font": {"face": "Arial", "size": 8}, "at": [0, 0, 10, 10], "toolBar": {"at": [0, 0, 10, 10]}}]})",
                "A$B", "unknown attribute \"toolBar\" for a frame"},
        BadCase{"unknown standard action", R"({"module": "zelmo900", "structures": [{"label": "A$B", "kind": "frame", "title": "",
                     "font": {"face": "Arial", "size": 8}, "at": [0, 0, 10, 10],
                     "menuBar": [{"text": "&File", "items": [{"text": "E&xit", "name": "?EXIT", "action": "quit"}]}]}]})",
                "A$B / ?EXIT", "unknown standard action \"quit\""},
        BadCase{"entry in a report band", R"({"module": "zelmo900", "structures": [{"label": "A$REPORT", "kind": "report",
                     "font": {"face": "Arial", "size": 8}, "printArea": [0, 0, 100, 100],
                     "details": [{"height": 10, "controls": [{"kind": "entry", "name": "?E", "picture": "s2", "var": {"type": "text", "size": 2}, "at": [0, 0, 1, 1]}]}]}]})",
                "A$REPORT / ?E", "a report band holds only"},
        BadCase{"syntax error", "{\"module\": \"zelmo900\",\n \"structures\": [\n }", "line 3", ""}),
    [](const testing::TestParamInfo<BadCase>& info) {
        // Builds the test's name from the description, since googletest accepts only letters,
        // digits and underscores there: "two default buttons" becomes "two_default_buttons".
        std::string n = info.param.what;
        // The cast to unsigned char is needed because isalnum is undefined for negative values
        // other than EOF, and a plain char may be negative.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Tool bar first, a group's contents after it, unnamed boxes, lines and radios skipped, named menus
// and a named separator counted, unnamed menus and separators skipped.
TEST(Numbering, FollowsDefinitionOrderCountingNamedControlsOnly)
{
    // The count runs on from the tool bar into the window's controls and down into containers.
    // Here ?TB1 is 1, a box is passed over, ?TB2 is 2, another box is passed over, ?GROUP is 3,
    // its line is passed over, ?OPT is 4, its two radios are passed over, ?IN is 5 and ?AFTER is
    // 6. Adding a named control in the middle of a definition therefore moves the numbers of those
    // after it.
    std::string json = R"({"module": "zelmo900", "structures": [
      {"label": "TEST$WINDOW", "kind": "window", "title": "T", "font": {"face": "Arial", "size": 8}, "at": [null, null, 100, 50],
       "toolBar": {"at": [0, 0, 100, 18], "controls": [
          {"kind": "button", "name": "?TB1", "at": [0, 0, 14, 14]},
          {"kind": "box", "at": [0, 0, 2, 2], "border": "0x000000", "fill": "none"},
          {"kind": "button", "name": "?TB2", "at": [16, 0, 14, 14]}]},
       "controls": [
          {"kind": "box", "at": [0, 0, 2, 2], "border": "none", "fill": "0x0000FF"},
          {"kind": "group", "name": "?GROUP", "at": [0, 20, 90, 30], "controls": [
             {"kind": "line", "at": [0, 0, 10, 0], "colour": "0x0000FF"},
             {"kind": "option", "name": "?OPT", "var": {"type": "cstring", "size": 5}, "at": [2, 2, 50, 20], "controls": [
                {"kind": "radio", "text": "Up", "at": [4, 4, null, null]},
                {"kind": "radio", "text": "Down", "at": [30, 4, null, null]}]},
             {"kind": "string", "name": "?IN", "text": "x", "at": [60, 2, null, null]}]},
          {"kind": "button", "name": "?AFTER", "at": [0, 0, 40, 12]}]},
      {"label": "TEST$FRAME", "kind": "frame", "title": "F", "font": {"face": "Arial", "size": 8}, "at": [0, 0, 300, 200],
       "menuBar": [
          {"text": "&File", "name": "?FILE", "items": [
             {"text": "&One", "name": "?ONE"}, {"separator": true}, {"text": "&Two", "name": "?TWO"}]},
          {"text": "&Window", "items": [{"separator": true, "text": "Item&9", "name": "?ITEM9"}, {"text": "&Tile", "name": "?TILE", "action": "tile"}]}]}]})";
    DefinitionError error;
    auto module = ParseModule("zelmo900.json", json, &error);
    // Stops here with the loader's message when the text is refused, because the lines below
    // dereference the result.
    ASSERT_TRUE(module) << error.text();
    const StructureDef& w = (*module)[0];
    std::vector<std::pair<std::string, int>> expected = {
        {"?TB1", 1}, {"?TB2", 2}, {"?GROUP", 3}, {"?OPT", 4}, {"?IN", 5}, {"?AFTER", 6}};
    // Checks both directions, from name to number and from number back to the control. The null
    // check is an ASSERT since the next line follows the pointer.
    for (auto& [name, number] : expected) {
        EXPECT_EQ(w.numberOf(name), number) << name;
        ASSERT_NE(w.control(number), nullptr);
        EXPECT_EQ(w.control(number)->name, name);
    }
    // The highest number equals the count of numbered controls, so the numbers 1 to 6 have no
    // gaps.
    EXPECT_EQ(w.lastNumber(), 6);
    EXPECT_EQ(w.numbered().size(), 6u);
    // controls[1] is ?GROUP, after the box; its controls[1] is ?OPT, after the line; and that
    // one's first child is the radio "Up". Number 0 marks an item left out of the count.
    EXPECT_EQ(w.controls[1].controls[1].controls[0].number, 0);  // a radio

    const StructureDef& f = (*module)[1];
    // Menu items count downwards from -1, a menu before its own items: ?FILE, ?ONE, ?TWO, then
    // past the unnamed Window menu to ?ITEM9 and ?TILE. The negative sign keeps them apart from
    // control numbers.
    std::vector<std::pair<std::string, int>> menus = {{"?FILE", -1}, {"?ONE", -2}, {"?TWO", -3}, {"?ITEM9", -4}, {"?TILE", -5}};
    for (auto& [name, number] : menus) {
        ASSERT_NE(f.menuItem(number), nullptr) << number;
        EXPECT_EQ(f.menuItem(number)->name, name);
    }
    EXPECT_EQ(f.menuBar[1].number, 0);           // the unnamed menu
    EXPECT_EQ(f.menuBar[0].items[1].number, 0);  // the unnamed separator
    // One past the last item, -5, gives null and not an error.
    EXPECT_EQ(f.menuItem(-6), nullptr);
}

// The footer is written first in the text, before header and details, yet its control gets the
// last number. The order is fixed as header, details, footer, whatever order the keys have in the
// file.
TEST(Numbering, ReportCountsBandsInOrder)
{
    std::string json = R"({"module": "zelmo900", "structures": [{"label": "R$REPORT", "kind": "report",
       "font": {"face": "Times New Roman", "size": 10}, "printArea": [490, 740, 7000, 9760],
       "footer": {"at": [490, 10490, 7000, 250], "controls": [{"kind": "string", "name": "?F", "text": "f", "at": [0, 0, 100, 100]}]},
       "header": {"at": [490, 115, 7000, 656], "controls": [{"kind": "string", "name": "?H", "text": "h", "at": [0, 0, 100, 100]}]},
       "details": [
         {"height": 219, "controls": [{"kind": "display", "name": "?D1", "picture": "s25", "var": {"type": "text", "size": 25}, "at": [104, 52, 1615, 156]}]},
         {"height": 63, "controls": [{"kind": "line", "at": [1719, 0, 2135, 0], "colour": "0x0000FF"},
                                     {"kind": "string", "name": "?D2", "text": "x", "at": [0, 0, null, null]}]}]}]})";
    DefinitionError error;
    auto module = ParseModule("zelmo900.json", json, &error);
    ASSERT_TRUE(module) << error.text();
    const StructureDef& r = (*module)[0];
    EXPECT_EQ(r.numberOf("?H"), 1);
    EXPECT_EQ(r.numberOf("?D1"), 2);
    // The line before it in the second band has no name and takes no number, and the count does
    // not restart with a new band.
    EXPECT_EQ(r.numberOf("?D2"), 3);
    EXPECT_EQ(r.numberOf("?F"), 4);
    // A detail band gives a plain "height" where header and footer have a whole "at"; it ends up
    // in the same field of the model.
    EXPECT_EQ(*r.details[0].at.height, 219);
    EXPECT_EQ(*r.details[1].controls[0].colour, 0x0000FFu);
}

TEST(Attributes, ReachTheModel)
{
    // The first argument holds four controls, the second the attributes of the window itself, so
    // both levels are covered by one parse.
    std::string json = windowWith(
        R"({"kind": "button", "name": "?CHANGE", "text": "C&hange", "at": [96, 20, 40, 12], "key": "Ctrl+Enter", "default": true, "tip": "t"},
           {"kind": "display", "name": "?N", "picture": "n5.2b", "var": {"type": "decimal", "digits": 5, "places": 2}, "justify": "right",
            "at": [null, 4, null, 10], "font": {"face": "Arial", "colour": "0x008000", "weight": 700, "italic": true}},
           {"kind": "spin", "name": "?Z", "picture": "N3", "var": {"type": "decimal", "digits": 3, "places": 0}, "low": 25, "high": 250, "step": 5, "at": [34, 1, 22, 14]},
           {"kind": "list", "name": "?L", "var": {"type": "queue"}, "format": "46L~Location~@s10@20L~Area~@p(<<<)pb@", "immediate": true, "vscroll": true, "at": [4, 4, 88, 92]})",
        R"(, "resizable": true, "timer": 75, "icon": "PEOPLE.ICO")");
    DefinitionError error;
    auto module = ParseModule("zelmo900.json", json, &error);
    ASSERT_TRUE(module) << error.text();
    const StructureDef& s = (*module)[0];
    EXPECT_EQ(s.module, "zelmo900");
    EXPECT_TRUE(s.resizable);
    // The text says nothing about mdi, so this pins what the loader gives a structure of kind
    // "window" by itself.
    EXPECT_TRUE(s.mdi);
    EXPECT_EQ(s.timer, 75);
    // A null in "at" becomes an empty optional, not zero, so a position left open can be told from
    // one at the edge. Here x is null while the width is 100.
    EXPECT_FALSE(s.at.x.has_value());
    EXPECT_EQ(*s.at.width, 100);
    const ControlDef& b = *s.control("?CHANGE");
    // "Ctrl+Enter" is held as a single code: 0x0D for Enter together with 0x200 for Ctrl.
    EXPECT_EQ(b.key.code, 0x20D);
    EXPECT_TRUE(b.isDefault);
    const ControlDef& d = *s.control("?N");
    EXPECT_EQ(d.justify, Justify::Right);
    EXPECT_EQ(d.var.type, VarKind::Decimal);
    EXPECT_EQ(d.var.places, 2);
    // The control's font is optional, and must be present before its parts are read.
    ASSERT_TRUE(d.font);
    EXPECT_EQ(*d.font->colour, 0x008000u);
    EXPECT_EQ(d.font->weight, 700);
    // A size missing from the control's font stays 0 in the model, so code using the font has to
    // treat 0 as not given.
    EXPECT_EQ(d.font->size, 0);  // the window's
    const ControlDef& z = *s.control("?Z");
    EXPECT_EQ(z.low, 25);
    EXPECT_EQ(z.high, 250);
    EXPECT_EQ(z.step, 5);
    EXPECT_TRUE(s.control("?L")->immediate);
}

TEST(Folder, FindDefinitionReadsTheChosenFolderAndSaysWhatIsMissing)
{
    // The folder and its file are deleted when dir goes out of scope, so no lookup may depend on
    // them after this test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("zelmo900.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(windowWith(okButton).c_str());
    // Closing writes out what QFile still holds in its buffer; the loader could otherwise find the
    // file incomplete.
    file.close();
    // The chosen folder outlasts this call and applies to later lookups, so the test sets it again
    // before it ends.
    SetDefinitionFolder(dir.path().toStdString());
    // A module is known by its file name without ".json".
    EXPECT_EQ(AllModules(), std::vector<std::string>{"zelmo900"});
    // A reference, not a copy, held on purpose across the change of folder below.
    const StructureDef& kept = FindDefinition("zelmo900", "TEST$WINDOW");
    EXPECT_EQ(kept.numberOf("?OK"), 1);
    // The ADD_FAILURE line is reached only when nothing is thrown. A missing label must be
    // reported by its name.
    try {
        FindDefinition("zelmo900", "TEST$OTHER");
        ADD_FAILURE() << "a missing label was found";
    } catch (const DefinitionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("TEST$OTHER"), std::string::npos) << e.what();
    }
    // Here the module has no file at all, and the message must name the file that was looked for.
    try {
        FindDefinition("zelmo999", "TEST$WINDOW");
        ADD_FAILURE() << "a missing module was found";
    } catch (const DefinitionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("zelmo999.json"), std::string::npos) << e.what();
    }
    // A window opened from the old folder keeps its structure after the switch.
    SetDefinitionFolder("");
    // Reads through the reference taken before the switch, so the loader must keep structures it
    // has handed out alive and in place.
    EXPECT_EQ(kept.control(1)->text, "&OK");
}

}  // namespace
