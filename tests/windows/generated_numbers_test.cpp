// The generated control numbers are the loader's: the numbers the procedures rely on hold at
// compile time, and every name the header spells reaches the control the definition names.
#include "program/controls.h"
#include "runtime/ui/definition.h"

#include <gtest/gtest.h>

// Numbers the procedures dispatch on; a definition edit that moves one fails the build here.
static_assert(ctl::MAIN_APPFRAME::PEOVIEW == -2);
static_assert(ctl::MAIN_APPFRAME::ITEM21 == -7);  // a named separator counts
static_assert(ctl::MAIN_APPFRAME::HELPABOUT == -24);
static_assert(ctl::PEOVIEW_BROWSEWINDOW::LIST == 1 && ctl::PEOVIEW_BROWSEWINDOW::CLOSE == 6);
static_assert(ctl::DATESELECT_LABEL::BUTTON11 == 8 && ctl::DATESELECT_LABEL::BUTTON67 == 49);
static_assert(ctl::VIEWTEXTFILE_PROGRESSWINDOW::PROGRESS_THERMOMETER == 2);  // behind two unnamed boxes
static_assert(ctl::PEOREPORT_PROGRESSWINDOW::Module[0] == 'z');

TEST(GeneratedNumbers, NamesWithColonsAndDollarsReachTheirControls)
{
    struct Case {
        const char* module;
        const char* label;
        const char* name;
        int generated;
    };
    const Case cases[] = {
        {ctl::PEOEDIT_FORMWINDOW::Module, ctl::PEOEDIT_FORMWINDOW::Label, "?PEO:LASTNAME", ctl::PEOEDIT_FORMWINDOW::PEO_LASTNAME},
        {ctl::PEOEDIT_FORMWINDOW::Module, ctl::PEOEDIT_FORMWINDOW::Label, "?PEO:LASTNAME:PROMPT",
         ctl::PEOEDIT_FORMWINDOW::PEO_LASTNAME_PROMPT},
        {ctl::DEMODATE_WINDOW::Module, ctl::DEMODATE_WINDOW::Label, "?DATESELECTLOOKUP:1",
         ctl::DEMODATE_WINDOW::DATESELECTLOOKUP_1},
        {ctl::VIEWTEXTFILE_ASC1_REPORT::Module, ctl::VIEWTEXTFILE_ASC1_REPORT::Label, "?QUEUE:ASCII",
         ctl::VIEWTEXTFILE_ASC1_REPORT::QUEUE_ASCII},
        {ctl::NTSEDIT_FORMWINDOW::Module, ctl::NTSEDIT_FORMWINDOW::Label, "?NTS:NOTES", ctl::NTSEDIT_FORMWINDOW::NTS_NOTES},
    };
    for (const Case& c : cases) {
        const zrt::StructureDef& s = zrt::FindDefinition(c.module, c.label);
        EXPECT_EQ(s.numberOf(c.name), c.generated) << c.label << " " << c.name;
    }
    const zrt::StructureDef& frame = zrt::FindDefinition(ctl::MAIN_APPFRAME::Module, ctl::MAIN_APPFRAME::Label);
    ASSERT_NE(frame.menuItem(ctl::MAIN_APPFRAME::DEMOTIMEMSG), nullptr);
    EXPECT_EQ(frame.menuItem(ctl::MAIN_APPFRAME::DEMOTIMEMSG)->name, "?DEMOTIMEMSG");
}
