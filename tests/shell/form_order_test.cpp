// The people form: Tab from the last entry goes through the buttons in the order a reader meets
// them on screen.
#include "runtime/core/text.h"
#include "runtime/core/variable.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"
#include "tests/shell/support.h"

#include <gtest/gtest.h>

namespace {

using namespace zrt;

constexpr int kTab = 0x09;

// Further along in reading order: lower down, or on the same row further right.
bool Follows(const Position& next, const Position& before)
{
    bool sameRow = next.y < before.y + before.height && before.y < next.y + next.height;
    return sameRow ? next.x >= before.x + before.width : next.y >= before.y + before.height;
}

TEST(PeopleForm, TabGoesForwardOnScreenThroughPhonesAndPhonebook)
{
    shelltest::App();
    robot::Robot robot;
    int ctx = robot.start([] {
        FixedString<20> last, first, phonebook;
        FixedString<40> company, position;
        std::int32_t id = 0;
        OpenWindow("zelmo001", "PEOEDIT$FORMWINDOW",
                   {{"?PEO:LASTNAME", Var(last)}, {"?PEO:FIRSTNAME", Var(first)}, {"?PEO:COMPANY", Var(company)},
                    {"?PEO:POSITION", Var(position)}, {"?LCL:PHONEBOOK", Var(phonebook)}, {"?PEO:ROLSYSID", Var(id)}});
        ActivateWindow();
        while (EventLoopHead()) EventLoopTail(0);
    });
    auto form = robot.window("PEOEDIT$FORMWINDOW");
    int phones = form.number("?PHONES"), phonebook = form.number("?LOOKUPBUTTON");

    form.key("?PEO:POSITION", kTab);
    robot.waitFor([&] { return form.focused() == phones; }, "Tab onto Phones");
    form.key(kTab);
    robot.waitFor([&] { return form.focused() == phonebook; }, "Tab onto Phonebook");
    EXPECT_TRUE(Follows(form.position(phones), form.position("?PEO:POSITION")));
    EXPECT_TRUE(Follows(form.position(phonebook), form.position(phones)));
    form.close();
    robot.waitEnded(ctx);
}

}  // namespace
