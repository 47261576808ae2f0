// The four forms with data in them, as a user sees them. With ZELMORAN_FORMS_PNG_DIR set, writes
// <label>.png of each there for looking at.
#include "tests/forms/support.h"

#include "program/controls.h"
#include "runtime/core/dates.h"

#include <cstdlib>

namespace {

using namespace formtest;

// Stores one person, book, phone number and note, then opens each of the four edit forms on its
// record with request 2 and saves an image of the window. shoot needs the form already called: it
// waits for the window to settle, takes the picture, cancels and expects response 2, so one form
// is closed before the next is called.
class Pictures : public FormTest {
protected:
    void shoot(const std::string& label)
    {
        auto w = robot.window(label);
        robot.settle();
        const char* folder = std::getenv("ZELMORAN_FORMS_PNG_DIR");
        EXPECT_TRUE(w.png((folder ? std::string(folder) : dir.path().string()) + "/" + label + ".png")) << label;
        w.press("?CANCEL");
        EXPECT_EQ(finish(), 2);
    }
};

TEST_F(Pictures, TheFourFormsWithData)
{
    // The clock counts hundredths of a second: 13 * 360000 + 5 * 6000 is 4710000, or 1:05PM.
    // ReadNote finds the note by this date and time, so both places must agree.
    OverrideToday(MakeDate(3, 14, 2026));
    OverrideClock(13 * 360000 + 5 * 6000);
    AddBook(2, "Work");
    AddPerson(42, "Lovelace", 2, "Analytical Engines Ltd");
    Sql("PEOPLE.db", "UPDATE PEOPLE SET FIRSTNAME='Ada', POSITION='Chief Programmer'");
    AddPhone(42, "Office", 212, 5550199);
    AddNote(42, MakeDate(3, 14, 2026), 13 * 360000 + 5 * 6000, "Met at the conference.\r\nCall back after the 20th.");

    call(PeoEdit, 2, [] { ASSERT_TRUE(ReadPerson(42)); });
    shoot("PEOEDIT$FORMWINDOW");
    call(TelEdit, 2, [] { ASSERT_TRUE(ReadPhone(42, "Office")); });
    shoot("TELEDIT$FORMWINDOW");
    call(PbkEdit, 2, [] { ASSERT_TRUE(ReadBook(2)); });
    shoot("PBKEDIT$FORMWINDOW");
    call(NtsEdit, 2, [] { ASSERT_TRUE(ReadNote(42, MakeDate(3, 14, 2026), 13 * 360000 + 5 * 6000)); });
    shoot("NTSEDIT$FORMWINDOW");
    OverrideToday(std::nullopt);
    OverrideClock(std::nullopt);
}

}  // namespace
