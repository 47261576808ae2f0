// Opens every window and dialog of the program from its definition, with sample values in every
// bound control. With ZELMORAN_GALLERY_DIR set, writes <label>.png of each into that folder, for
// looking at (scripts/gallery.sh).
#include "runtime/core/dates.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>

using namespace zrt;

namespace {

// Values that look like real data and are about as wide as real data gets.
const std::map<std::string, std::string>& sampleTexts()
{
    static const std::map<std::string, std::string> texts = {
        {"?PEO:LASTNAME", "Kowalczyk"},
        {"?PEO:FIRSTNAME", "Annemarie"},
        {"?PEO:COMPANY", "Northwind Garden Supplies"},
        {"?PEO:POSITION", "Purchasing Manager"},
        {"?LCL:PHONEBOOK", "Business"},
        {"?TEL:LOCATION", "Office"},
        {"?PBK:DESC", "Business"},
        {"?NTS:NOTES", "Met at the spring fair; wants the autumn catalogue.\r\nCall back after the 20th."},
        {"?LCL:RETURNSTRING", "The Timed Message button was not pressed."},
        {"?LCL:TEXT", "This is a timed message"},
        {"?LCL:MONTHNAME", "September"},
        {"?LCL:YEARNAME", "1994"},
        {"?ASC1:SEARCHSTRING", "Zelmoran"},
        {"?ASC1:DIRECTION", "Down"},
    };
    return texts;
}

std::int64_t sampleNumber(const std::string& name)
{
    static const std::map<std::string, std::int64_t> numbers = {
        {"?PEO:ROLSYSID", 123456}, {"?TEL:ROLSYSID", 1234}, {"?TEL:AREA", 555}, {"?TEL:PHONE", 5551234},
        {"?NTS:EDITDATE", MakeDate(9, 15, 1994)}, {"?NTS:EDITTIME", (10 * 3600 + 45 * 60) * 100},
        {"?LCL:DATETESTTWO", MakeDate(9, 15, 1994)}, {"?LCL:TIMELEFT", 850}, {"?GLO:APPVERSION", 100},
        {"?ZOOMPCTVAL", 100}, {"?VISIBLEPAGENUMBER", 1}, {"?ASC1:MATCHCASE", 1}};
    auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
}

// Storage for one window's bound variables, made from what the definition records of each.
class Samples {
public:
    Bindings bind(const StructureDef& s)
    {
        Bindings out;
        auto walk = [&](auto& self, const std::vector<ControlDef>& list) -> void {
            for (const ControlDef& c : list) {
                if (c.var.type != VarKind::None && c.var.type != VarKind::Queue) out.push_back({c.name, make(c)});
                self(self, c.controls);
            }
        };
        walk(walk, s.toolBar);
        walk(walk, s.controls);
        return out;
    }

private:
    VarRef make(const ControlDef& c)
    {
        const VariableDef& v = c.var;
        VarRef ref;
        switch (v.type) {
        case VarKind::Text:
        case VarKind::Memo:
        case VarKind::CString: {
            auto& buffer = texts_.emplace_back(std::make_unique<char[]>(v.size));
            ref = v.type == VarKind::CString ? VarRef{VarType::CString, buffer.get(), std::size_t(v.size)}
                                             : TextArea(buffer.get(), v.size);
            std::fill(buffer.get(), buffer.get() + v.size, v.type == VarKind::CString ? '\0' : ' ');
            auto t = sampleTexts().find(c.name);
            ref.setText(t == sampleTexts().end() ? "" : t->second);
            return ref;
        }
        case VarKind::Byte: ref = Var(bytes_.emplace_back(0)); break;
        case VarKind::Short: ref = Var(shorts_.emplace_back(0)); break;
        case VarKind::Long: ref = Var(longs_.emplace_back(0)); break;
        case VarKind::Decimal:
            ref = VarRef{VarType::Decimal, &decimals_.emplace_back(0), sizeof(std::int64_t), v.digits, v.places};
            break;
        default: break;
        }
        ref.setScaled(sampleNumber(c.name));
        return ref;
    }

    std::deque<std::unique_ptr<char[]>> texts_;
    std::deque<std::uint8_t> bytes_;
    std::deque<std::int16_t> shorts_;
    std::deque<std::int32_t> longs_;
    std::deque<std::int64_t> decimals_;
};

// What the procedures put into a few controls right after opening, so the pictures show the
// windows as a user sees them.
void dress(const StructureDef& s)
{
    if (s.label == "PEOREPORT$PROGRESSWINDOW" || s.label == "VIEWTEXTFILE$PROGRESSWINDOW") {
        bool report = s.label == "PEOREPORT$PROGRESSWINDOW";
        SetProperty(0, PropText, report ? "Generating Report" : "Reading File");
        SetProperty(s.numberOf("?PROGRESS:USERSTRING"), PropText, report ? "Printing Rolodex" : "Programmer comments in source code");
        SetProperty(s.numberOf("?PROGRESS:PCTTEXT"), PropText, report ? " 42.0% Completed" : " 42% Completed (21000) bytes");
        SetProperty(s.numberOf("?PROGRESS:THERMOMETER"), PropWidth, 42);
    }
    if (s.label == "PEOEDIT$FORMWINDOW") SetProperty(s.numberOf("?NOTESBUTTON"), PropIcon, "BOOK01B.ICO");
}

// A window procedure reduced to its skeleton: open, show, wait until closed.
void ShowStructure(const StructureDef* s)
{
    Samples samples;
    Bindings bindings = samples.bind(*s);
    OpenWindow(s->module, s->label, bindings);
    ActivateWindow();
    dress(*s);
    while (EventLoopHead()) EventLoopTail(0);
}

TEST(Gallery, EveryWindowAndDialogOpensFromItsDefinition)
{
    const char* folder = std::getenv("ZELMORAN_GALLERY_DIR");
    robot::Robot robot;
    const StructureDef& frameDef = FindDefinition("zelmo003", "MAIN$APPFRAME");
    int frameContext = robot.start([&] { ShowStructure(&frameDef); });
    robot::WindowRef frame = robot.window("MAIN$APPFRAME");
    EXPECT_EQ(frame.title(), "Zelmoran Sample Application");

    std::vector<std::string> notRendered;
    for (const std::string& module : AllModules()) {
        DefinitionError error;
        auto structures = LoadModule(module, &error);
        ASSERT_TRUE(structures) << error.text();
        for (const StructureDef& loaded : *structures) {
            if (loaded.kind == StructureKind::Frame) continue;
            if (loaded.kind == StructureKind::Report) {
                notRendered.push_back(loaded.label);
                continue;
            }
            const StructureDef* s = &FindDefinition(module, loaded.label);
            int context = robot.start([s] { ShowStructure(s); });
            robot::WindowRef w = robot.window(s->label);
            robot.settle();
            Position at = w.position();
            if (s->at.width) EXPECT_NEAR(at.width, *s->at.width, 1) << s->label << " opens at the wrong width";
            if (s->at.height) EXPECT_NEAR(at.height, *s->at.height, 1) << s->label << " opens at the wrong height";
            if (s->at.x && s->at.y) EXPECT_EQ(std::pair(at.x, at.y), std::pair(*s->at.x, *s->at.y)) << s->label;
            if (s->label.find("$PROGRESSWINDOW") == std::string::npos) EXPECT_EQ(w.title(), s->title) << s->label;
            for (const ControlDef* c : s->numbered()) {
                if (c->hidden) continue;
                EXPECT_TRUE(w.shown(c->number)) << s->label << " " << c->name << " is not shown";
            }
            if (folder) EXPECT_TRUE(w.png(std::string(folder) + "/" + s->label + ".png")) << s->label;
            w.close();
            robot.waitEnded(context);
            EXPECT_EQ(robot.endReason(context), "") << s->label;
        }
    }
    if (folder) {
        EXPECT_TRUE(frame.png(std::string(folder) + "/MAIN$APPFRAME.png"));
        std::ofstream list(std::string(folder) + "/not-rendered.txt");
        for (const std::string& label : notRendered) list << label << "\n";
    }
    frame.close();
    robot.waitEnded(frameContext);
}

}  // namespace
