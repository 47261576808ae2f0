// The telephone, phone-book and notes forms: what each adds to the engine (priming, the two
// unique keys, numbering collisions, the stamp, the memo in every comparison) and input that the
// pictures refuse.
#include "tests/forms/support.h"

#include "program/controls.h"
#include "runtime/core/dates.h"
#include "runtime/core/pictures.h"

namespace {

using namespace formtest;
namespace tel = ctl::TELEDIT_FORMWINDOW;
namespace pbk = ctl::PBKEDIT_FORMWINDOW;
namespace nts = ctl::NTSEDIT_FORMWINDOW;

// Drives the telephone, phone-book and notes forms through a robot and then checks the rows left
// in the database files. In each test call starts a form, with a lambda that fills the record
// buffers first; the test then types, presses and answers boxes, and finish gives the response, 1
// after a save or delete and 2 when nothing was done. Requests 1, 2 and 3 add, change and delete.
// The destructor releases the fixed date and clock, so a test that stops at a failed assertion
// does not hand them to the next.
class SmallForms : public FormTest {
protected:
    ~SmallForms() override
    {
        OverrideToday(std::nullopt);
        OverrideClock(std::nullopt);
    }
};

TEST_F(SmallForms, NewTelephoneTakesThePersonInThePeopleBufferWithoutCountingAsAnEdit)
{
    AddPerson(12, "Cole");
    call(TelEdit, 1, [] {
        ASSERT_TRUE(ReadPerson(12));
        ClearValue(TELEPHONE);
    });
    auto w = robot.window(tel::Label);
    EXPECT_EQ(w.title(), "Adding Phone");
    EXPECT_EQ(w.text(tel::TEL_ROLSYSID), "12");
    EXPECT_FALSE(w.enabled(tel::TEL_ROLSYSID) && w.focused() == tel::TEL_ROLSYSID);
    EXPECT_EQ(w.focused(), tel::TEL_LOCATION);
    // Unlike a phone book, a telephone has no number to reserve, so the file stays empty while the
    // form is open and cancelling has no row to remove.
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT count(*) FROM TELEPHONE"), (std::vector<std::string>{"0"}));
    w.press(tel::CANCEL);  // nothing typed: no question, nothing written
    EXPECT_EQ(finish(), 2);
    EXPECT_FALSE(robot.messageBoxOpen());

    call(TelEdit, 1, [] {
        ASSERT_TRUE(ReadPerson(12));
        ClearValue(TELEPHONE);
    });
    w = robot.window(tel::Label);
    w.press(tel::OK);  // every field empty is still a telephone
    EXPECT_EQ(finish(), 1);
    // The 12 can only come from the people buffer, because ClearValue emptied the telephone's own
    // fields. Untouched area and number are stored as 0.
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT ROLSYSID, LOCATION, AREA, PHONE FROM TELEPHONE"),
              (std::vector<std::string>{"12||0|0"}));
}

// Text the area and number pictures cannot hold beeps, keeps the focus and never reaches the file.
TEST_F(SmallForms, TelephonePicturesRefuseGarbage)
{
    AddPerson(12, "Cole");
    AddPhone(12, "Home", 555, 1234567);
    AddPhone(12, "Home", 555, 7654321);  // two of one location are allowed
    call(TelEdit, 2, [] { ASSERT_TRUE(ReadPhone(12, "Home")); });
    auto w = robot.window(tel::Label);
    EXPECT_EQ(w.title(), "Changing Phone");
    EXPECT_EQ(w.text(tel::TEL_AREA), "(555)");
    EXPECT_EQ(w.text(tel::TEL_PHONE), "123-4567");
    for (auto [control, text] : {std::pair{tel::TEL_AREA, "abc"}, std::pair{tel::TEL_AREA, "12345"},
                                 std::pair{tel::TEL_PHONE, "12-34-56-78"}, std::pair{tel::TEL_PHONE, "phone"}}) {
        SCOPED_TRACE(text);
        // Counted before the typing, so that the wait below needs a new beep and is not satisfied
        // by one from an earlier round.
        int beeps = robot.beeps();
        w.type(control, text);
        w.press(tel::OK);
        robot.waitFor([&] { return robot.beeps() > beeps; }, "a beep");
        robot.settle();
        EXPECT_EQ(w.focused(), control);
        EXPECT_TRUE(w.open());
        // Puts a valid value back, in the form the picture displays it, so that the next round is
        // refused for its own control and not for garbage left in this one.
        w.type(control, control == tel::TEL_AREA ? "(555)" : "123-4567");
    }
    w.type(tel::TEL_AREA, "212");
    // A blank is accepted where the picture shows a dash: the text is stored as 5550199.
    w.type(tel::TEL_PHONE, "555 0199");
    w.press(tel::OK);
    EXPECT_EQ(finish(), 1);
    // Both rows share person and location, so the order by record_id shows that the update reached
    // the row that was read and not its twin.
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT AREA, PHONE FROM TELEPHONE ORDER BY record_id"),
              (std::vector<std::string>{"212|5550199", "555|7654321"}));
}

TEST_F(SmallForms, DeletingATelephoneTakesOnlyThatOne)
{
    AddPerson(12, "Cole");
    AddPhone(12, "Home", 555, 1234567);
    AddPhone(12, "Work", 555, 7654321);
    call(TelEdit, 3, [] { ASSERT_TRUE(ReadPhone(12, "Work")); });
    robot.messageBox().answer(ButtonOK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT LOCATION FROM TELEPHONE"), (std::vector<std::string>{"Home"}));
}

TEST_F(SmallForms, PhonebookNumberingAndADuplicateDescription)
{
    call(PbkEdit, 1, [] { ClearValue(PHONEBK); });
    auto w = robot.window(pbk::Label);
    EXPECT_EQ(w.title(), "Adding Phonebook");
    w.type(pbk::PBK_DESC, "Work");
    w.press(pbk::OK);
    EXPECT_EQ(finish(), 1);

    call(PbkEdit, 1, [] { ClearValue(PHONEBK); });
    w = robot.window(pbk::Label);
    w.type(pbk::PBK_DESC, "WORK");  // descriptions compare without regard to case
    w.press(pbk::OK);
    expectBox("Duplicate Key Error", std::string(Msg24) + "Description Key", IconExclamation, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    EXPECT_EQ(w.text(pbk::PBK_DESC), "WORK");
    EXPECT_EQ(w.focused(), pbk::PBK_DESC);
    // Opening the form reserved number 2 with a blank row. The refused save leaves that row in
    // place, and the corrected save below fills it instead of taking number 3.
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID, DESC FROM PHONEBK ORDER BY SYSID"),
              (std::vector<std::string>{"1|Work", "2|"}));  // the placeholder waits
    w.type(pbk::PBK_DESC, "Home");
    w.press(pbk::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID, DESC FROM PHONEBK ORDER BY SYSID"),
              (std::vector<std::string>{"1|Work", "2|Home"}));
    EXPECT_EQ(Markers(), 0);
}

// A phone book saved with a blank description makes every blank placeholder collide.
TEST_F(SmallForms, PlaceholderCollidingOnABlankDescriptionGivesMessage25AfterThreeAttempts)
{
    AddBook(1, "");
    call(PbkEdit, 1, [] { ClearValue(PHONEBK); });
    // Retry numbers again and meets the same blank description, so the box returns; Cancel gives
    // up, and no row is left behind.
    for (int answer : {ButtonRetry, ButtonCancel}) {
        expectBox("Auto Increment Error",
                  "Attempts to automatically number this record have failed.  Error: Creates Duplicate Key (40).",
                  IconExclamation, ButtonRetry | ButtonCancel, ButtonCancel, answer);
    }
    EXPECT_EQ(finish(), 2);  // the form opened and closed at once
    EXPECT_FALSE(robot.messageBoxOpen());
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID FROM PHONEBK"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Markers(), 0);
}

TEST_F(SmallForms, ADescriptionChangedIntoAnotherBooksIsRefusedByTheUpdate)
{
    AddBook(1, "Work");
    AddBook(2, "Home");
    call(PbkEdit, 2, [] { ASSERT_TRUE(ReadBook(2)); });
    auto w = robot.window(pbk::Label);
    EXPECT_EQ(w.title(), "Changing Phonebook");
    w.type(pbk::PBK_DESC, "Work");
    w.press(pbk::OK);
    // Two boxes come in a fixed order: the update itself reports its error first, then the form
    // asks how to go on. Cancel to the second returns to the form, where the description can be
    // corrected.
    auto routine = robot.messageBox();
    EXPECT_EQ(routine.title(), "Update Operation Error");
    routine.answer(ButtonOK);
    expectBox("Record Update Error", Msg16, IconExclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel,
              ButtonCancel);
    robot.settle();
    EXPECT_TRUE(w.open());
    w.type(pbk::PBK_DESC, "House");
    w.press(pbk::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT DESC FROM PHONEBK ORDER BY SYSID"), (std::vector<std::string>{"Work", "House"}));
}

TEST_F(SmallForms, NewNoteTakesItsOwnerAndTheMomentTheFormOpened)
{
    OverrideToday(MakeDate(3, 14, 2026));
    OverrideClock(13 * 360000 + 5 * 6000);
    call(NtsEdit, 1, [] {
        GLO.OWNERFILE = "Peo";
        GLO.OWNERSYSID = 12;
        ClearValue(NOTES);
        // Set after ClearValue, which would wipe it. The stored row shows that priming the owner
        // and the moment leaves the caller's other fields alone.
        NTS.TITLE = "left by the caller";
    });
    auto w = robot.window(nts::Label);
    EXPECT_EQ(w.title(), "Adding Notes");
    EXPECT_EQ(w.text(nts::NTS_EDITDATE), "03/14/26");
    EXPECT_EQ(w.text(nts::NTS_EDITTIME), "1:05PM");
    EXPECT_EQ(w.focused(), nts::NTS_NOTES);
    // Moves the clock to 2:00PM before the save. The stored time must still be 4710000, or 1:05PM,
    // so it was taken when the form opened and not when it was saved.
    OverrideClock(14 * 360000);
    w.type(nts::NTS_NOTES, "Call back");
    w.press(nts::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("NOTES.db", "SELECT OWNERFILE, OWNERSYSID, TITLE, EDITDATE, EDITTIME, NOTES FROM NOTES"),
              (std::vector<std::string>{"Peo|12|left by the caller|" + std::to_string(MakeDate(3, 14, 2026)) + "|" +
                                        std::to_string(13 * 360000 + 5 * 6000) + "|Call back"}));
}

// Stamp: the text without its trailing blanks, then CR LF, the marker line and CR LF, cut at 1200.
TEST_F(SmallForms, StampAppendsAMarkerLineEmptyTwiceAndNearTheLimit)
{
    OverrideToday(MakeDate(3, 14, 2026));
    OverrideClock(9 * 360000 + 30 * 6000);
    const std::string mark = "*** 03/14/26 9:30AM ***";
    struct Case {
        std::string text;
        int stamps;
        std::string stored;
    };
    // 1190 characters and CR LF make 1192, which leaves room for 8 of the marker's 23 characters:
    // the stored text ends in "*** 03/1", and the closing CR LF is lost.
    std::string long1190(1190, 'x');
    for (const Case& c : {Case{"", 1, "\r\n" + mark + "\r\n"},
                          Case{"", 2, "\r\n" + mark + "\r\n\r\n" + mark + "\r\n"},
                          Case{long1190, 1, (long1190 + "\r\n" + mark).substr(0, 1200)}}) {
        SCOPED_TRACE(c.stamps);
        // The owner, date and clock are the same in each case, so a note left from the previous
        // one would collide on the notes key.
        Sql("NOTES.db", "DELETE FROM NOTES");
        call(NtsEdit, 1, [c] {
            GLO.OWNERFILE = "Peo";
            GLO.OWNERSYSID = 12;
            ClearValue(NOTES);
            NTS_NOTES = c.text;
        });
        auto w = robot.window(nts::Label);
        for (int i = 0; i < c.stamps; ++i) w.press(nts::STAMPBUTTON);
        robot.settle();
        EXPECT_EQ(w.focused(), nts::NTS_NOTES);
        w.close();  // a stamp is an edit
        // Yes saves as OK would, which is why closing the window ends in response 1.
        expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonYes);
        EXPECT_EQ(finish(), 1);
        auto rows = Rows("NOTES.db", "SELECT NOTES FROM NOTES");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.stored.substr(0, c.stored.find_last_not_of(' ') + 1));
    }
}

// Only the memo differs: still an edit, and still written through the concurrency check.
TEST_F(SmallForms, ChangingOnlyANotesTextIsAnEditAndIsSaved)
{
    AddNote(12, 150000, 100, "old text");
    call(NtsEdit, 2, [] { ASSERT_TRUE(ReadNote(12, 150000, 100)); });
    auto w = robot.window(nts::Label);
    EXPECT_EQ(w.title(), "Changing Notes");
    EXPECT_EQ(w.text(nts::NTS_NOTES), "old text");
    w.type(nts::NTS_NOTES, "new text");
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonYes);
    EXPECT_EQ(finish(), 1);
    // The date and time are still those of the original note: only adding sets the moment, and a
    // change keeps it.
    EXPECT_EQ(Rows("NOTES.db", "SELECT EDITDATE, EDITTIME, NOTES FROM NOTES"),
              (std::vector<std::string>{"150000|100|new text"}));
}

TEST_F(SmallForms, TwoNotesOfOneOwnerAtTheSameMomentRefuseTheSecond)
{
    // The new note gets the moment the form opens, so fixing both values to those of the stored
    // note gives the two the same owner, date and time. The collision shows only at the save,
    // since opening the form stores nothing.
    OverrideToday(150000);
    OverrideClock(100);
    AddNote(12, 150000, 100, "first");
    call(NtsEdit, 1, [] {
        GLO.OWNERFILE = "Peo";
        GLO.OWNERSYSID = 12;
        ClearValue(NOTES);
    });
    auto w = robot.window(nts::Label);
    w.type(nts::NTS_NOTES, "second");
    w.press(nts::OK);
    expectBox("Duplicate Key Error", std::string(Msg24) + "Notes Access Key", IconExclamation, ButtonOK, ButtonOK,
              ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    EXPECT_EQ(w.text(nts::NTS_NOTES), "second");
    w.press(nts::CANCEL);
    // The refused text still counts as an edit, so Cancel asks first; No drops it and leaves the
    // first note as the only row.
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("NOTES.db", "SELECT NOTES FROM NOTES"), (std::vector<std::string>{"first"}));
}

}  // namespace
