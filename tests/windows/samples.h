/*
 * Makes bindings for a window definition in which every variable has its own storage.
 * Samples::bind goes through the tool bar and then the control tree, and for each control that
 * records a plain variable it has make allocate storage of the recorded type and fill it. The
 * values come from two tables looked up by control name; a name in neither leaves a text blank and
 * a number zero. The bindings point into the Samples object, so that object has to outlive every
 * use of them.
 */
#pragma once
// Storage for the variables a window of the program binds, made from what its definition records
// of each, filled with values that look like real data and are about as wide as real data gets.
#include "runtime/core/dates.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace windowstest {

using namespace zrt;

inline const std::map<std::string, std::string>& sampleTexts()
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

// Values are raw integers as the variable holds them: a date is what MakeDate returns, and the
// time 10:45 is (36000 + 2700) * 100 = 3870000 hundredths of a second.
inline std::int64_t sampleNumber(const std::string& name)
{
    static const std::map<std::string, std::int64_t> numbers = {
        {"?PEO:ROLSYSID", 123456}, {"?TEL:ROLSYSID", 1234}, {"?TEL:AREA", 555}, {"?TEL:PHONE", 5551234},
        {"?NTS:EDITDATE", MakeDate(9, 15, 1994)}, {"?NTS:EDITTIME", (10 * 3600 + 45 * 60) * 100},
        {"?LCL:DATETESTTWO", MakeDate(9, 15, 1994)}, {"?LCL:TIMELEFT", 850}, {"?GLO:APPVERSION", 100},
        {"?ZOOMPCTVAL", 100}, {"?VISIBLEPAGENUMBER", 1}, {"?ASC1:MATCHCASE", 1}};
    auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
}

// One window's bound variables.
class Samples {
public:
    Bindings bind(const StructureDef& s)
    {
        Bindings out;
        // The lambda takes itself as a parameter because a lambda held in auto cannot name itself
        // in its own body.
        auto walk = [&](auto& self, const std::vector<ControlDef>& list) -> void {
            for (const ControlDef& c : list) {
                // A control without a variable, or with a queue, gets no binding, but its child
                // controls are still visited below.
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
            // Text and Memo buffers start as spaces over their full size, CString buffers as
            // zeros.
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
    // A deque does not move its elements when it grows at the end, so references already handed
    // out stay valid while later controls add more. A vector would leave them dangling.
    std::deque<std::uint8_t> bytes_;
    std::deque<std::int16_t> shorts_;
    std::deque<std::int32_t> longs_;
    std::deque<std::int64_t> decimals_;
};

}  // namespace windowstest
