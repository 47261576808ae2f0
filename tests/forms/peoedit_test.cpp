// The people form called directly, as its browse calls it: numbering and its placeholder, the
// close dialogue, OK's phone-book check, the lookup, the notes icon, deletes and their retries.
#include "tests/forms/support.h"

#include "program/controls.h"

namespace {

using namespace formtest;
namespace win = ctl::PEOEDIT_FORMWINDOW;

// Calls the people form with a request of 1 to insert, 2 to change or 3 to delete, after a small
// function has prepared the record buffer as a browse would. The robot then works the window and
// message boxes, and finish() returns the form's response: 1 when the work was done, 2 when it was
// given up. SQL on the database files shows what was really stored, including the placeholder that
// an insert keeps while its form is open. Every call is ended with finish() before the next one
// starts.
class PeoEditTest : public FormTest {
protected:
    // The buffer is cleared before prime runs, so values that prime sets, such as a book number,
    // survive into the form. The function is copied into the lambda and may be left out.
    robot::WindowRef insert(std::function<void()> prime = {})
    {
        call(PeoEdit, 1, [prime] {
            ClearValue(PEOPLE);
            if (prime) prime();
        });
        return robot.window(win::Label);
    }
    robot::WindowRef change(int id)
    {
        // The form works on the person already read into the buffer. A failed ASSERT here leaves
        // only this lambda, not the test that called change().
        call(PeoEdit, 2, [id] { ASSERT_TRUE(ReadPerson(id)); });
        return robot.window(win::Label);
    }
};

TEST_F(PeoEditTest, InsertCancelledWithNothingTypedAsksNothingAndLeavesNoPlaceholder)
{
    AddPerson(41, "Existing");
    auto w = insert();
    EXPECT_EQ(w.title(), "Adding Person");
    // The highest number in the file is 41, so the insert takes 41 + 1 = 42.
    EXPECT_EQ(w.text(win::PEO_ROLSYSID), "42");
    EXPECT_EQ(w.text(win::LCL_PHONEBOOK), "No Phonebook");
    EXPECT_EQ(w.focused(), win::PEO_LASTNAME);
    // While the form is open the placeholder is a real row that others can read. One marker stands
    // beside it and must be gone, like the row, after Cancel.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE ORDER BY ROLSYSID"), (std::vector<std::string>{"41", "42"}));
    EXPECT_EQ(Markers(), 1);
    w.press(win::CANCEL);
    EXPECT_EQ(finish(), 2);
    EXPECT_FALSE(robot.messageBoxOpen());
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE"), (std::vector<std::string>{"41"}));
    EXPECT_EQ(Markers(), 0);
}

TEST_F(PeoEditTest, FirstPersonOfAnEmptyFileGetsOne)
{
    auto w = insert();
    EXPECT_EQ(w.text(win::PEO_ROLSYSID), "1");
    // The close box behaves like Cancel here: with nothing typed it ends the form without a box.
    w.close();
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"0"}));
}

// The close box with edits, answered each way.
TEST_F(PeoEditTest, CloseBoxAfterTypingAsksAndEachAnswerDoesWhatItSays)
{
    AddBook(3, "Work");
    struct Case {
        int answer;
        int response;
        std::vector<std::string> stored;
    };
    // Only Yes leaves a row behind. Cancel keeps the form open, so that case needs a second
    // question, answered No, before the form can end with response 2.
    for (const Case& c : {Case{ButtonNo, 2, {}}, Case{ButtonYes, 1, {"1|Ames|3"}}, Case{ButtonCancel, 2, {}}}) {
        SCOPED_TRACE(c.answer);
        // The book is set before the form opens, so that answering Yes passes the phone-book check
        // and can save.
        auto w = insert([] { PEO.PBKSYSID = 3; });
        w.type(win::PEO_LASTNAME, "Ames");
        w.close();
        expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, c.answer);
        if (c.answer == ButtonCancel) {
            robot.settle();
            EXPECT_TRUE(w.open());
            EXPECT_EQ(w.focused(), win::PEO_LASTNAME);
            EXPECT_EQ(w.text(win::PEO_LASTNAME), "Ames");
            w.press(win::CANCEL);  // still edited: asked again
            expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
        }
        EXPECT_EQ(finish(), c.response);
        EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, PBKSYSID FROM PEOPLE"), c.stored);
        EXPECT_EQ(Markers(), 0);
        // Empties the file for the next case; with the saved Ames left in it, the next insert
        // would get number 2 and the stored rows would not match.
        Sql("PEOPLE.db", "DELETE FROM PEOPLE");
    }
}

TEST_F(PeoEditTest, OkWithoutPhonebookSaysSoAndWritesNothing)
{
    auto w = insert();
    w.type(win::PEO_LASTNAME, "Bird");
    w.press(win::OK);
    expectBox("Invalid Entry", "Invalid Phonebook", IconStop, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    EXPECT_EQ(w.focused(), win::LOOKUPBUTTON);
    // The one row is the placeholder, still with a blank last name: the check refuses before
    // anything typed is written.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME FROM PEOPLE"), (std::vector<std::string>{"1|"}));
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    EXPECT_EQ(finish(), 2);
}

TEST_F(PeoEditTest, ChangeSavesTheEditsOnOk)
{
    AddBook(3, "Work");
    AddPerson(5, "Cole", 3, "Acme");
    auto w = change(5);
    EXPECT_EQ(w.title(), "Changing Person");
    EXPECT_EQ(w.text(win::LCL_PHONEBOOK), "Work");
    EXPECT_EQ(w.text(win::PEO_COMPANY), "Acme");
    w.type(win::PEO_FIRSTNAME, "Nat");
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, PBKSYSID FROM PEOPLE"),
              (std::vector<std::string>{"5|Cole|Nat|Acme|3"}));
    EXPECT_EQ(PEO.FIRSTNAME.str(), "Nat");  // the caller finds the record as written
}

// Another station deleted the person while the form was open: the update routine names the cause,
// then the form offers a retry, which fails again; No closes without writing anything.
TEST_F(PeoEditTest, AChangeOfAPersonDeletedMeanwhileIsRefusedWithTheCause)
{
    AddBook(3, "Work");
    AddPerson(5, "Cole", 3);
    auto w = change(5);
    w.type(win::PEO_FIRSTNAME, "Nat");
    // The row goes after the form has read it, so the loss shows only when OK tries to write.
    Sql("PEOPLE.db", "DELETE FROM PEOPLE");
    w.press(win::OK);
    // Each attempt brings two boxes, first the cause and then the offer. Yes runs the update again
    // and meets the same two; No ends the attempts.
    for (int answer : {ButtonYes, ButtonNo}) {
        expectBox("Update Operation Error",
                  "An error (Record Not Available (33)) was experienced when attempting to update a record from the file.  "
                  "Probable Cause: Record Changed/Deleted by Another Station.",
                  IconExclamation, ButtonOK, ButtonOK, ButtonOK);
        expectBox("Record Update Error", Msg16, IconExclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel, answer);
    }
    // Refusing the retry does not discard the edits by itself; the form still asks about them, and
    // No lets it close.
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"0"}));
}

TEST_F(PeoEditTest, ADeletedPhonebookShowsNoPhonebookAndIsStillAccepted)
{
    // No book 9 exists, and the row still holds 9 after OK: the form shows the link as missing but
    // does not clear it.
    AddPerson(5, "Cole", 9);
    auto w = change(5);
    EXPECT_EQ(w.text(win::LCL_PHONEBOOK), "No Phonebook");
    w.type(win::PEO_POSITION, "Chief");
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT POSITION, PBKSYSID FROM PEOPLE"), (std::vector<std::string>{"Chief|9"}));
}

TEST_F(PeoEditTest, NotesIconShowsWhetherThePersonHasNotes)
{
    AddPerson(5, "Cole");
    AddPerson(6, "Dent");
    AddNote(6, 150000, 100, "a note");
    // A note owned by person 7 checks that the icon goes by owner: it must not change the icon of
    // person 5.
    AddNote(7, 150000, 100, "someone else's");
    for (auto [id, icon] : {std::pair{5, "BOOK01A.ICO"}, std::pair{6, "BOOK01B.ICO"}}) {
        auto w = change(id);
        EXPECT_EQ(IconOf(w, "?NOTESBUTTON"), icon) << id;
        EXPECT_TRUE(w.shown(win::NOTESBUTTON));
        // Nothing was edited, so the form closes without a question and the next person can be
        // opened.
        w.close();
        EXPECT_EQ(finish(), 2);
    }
}

TEST_F(PeoEditTest, DeleteAnsweredCancelNeverShowsTheWindow)
{
    AddPerson(5, "Cole");
    AddPhone(5, "Home", 555, 1234567);
    call(PeoEdit, 3, [] { ASSERT_TRUE(ReadPerson(5)); });
    auto box = robot.messageBox();
    EXPECT_FALSE(robot.hasWindow(win::Label));
    EXPECT_EQ(box.title(), "Confirm Delete");
    EXPECT_EQ(box.text(), Msg32);
    EXPECT_EQ(box.icon(), IconQuestion);
    EXPECT_EQ(box.buttons(), ButtonOK | ButtonCancel);
    // Cancel is the default, so a delete needs a deliberate OK.
    EXPECT_EQ(box.defaultButton(), ButtonCancel);
    box.answer(ButtonCancel);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"1"}));
    // The phone must still be there as well: nothing belonging to the person may go before the
    // confirmation.
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT count(*) FROM TELEPHONE"), (std::vector<std::string>{"1"}));
}

TEST_F(PeoEditTest, DeleteConfirmedTakesThePersonAndPhonesButLeavesNotes)
{
    AddPerson(5, "Cole");
    AddPerson(6, "Dent");
    AddPhone(5, "Home", 555, 1234567);
    AddPhone(5, "Work", 555, 7654321);
    AddPhone(6, "Home", 555, 1111111);
    AddNote(5, 150000, 100, "stays");
    call(PeoEdit, 3, [] { ASSERT_TRUE(ReadPerson(5)); });
    robot.messageBox().answer(ButtonOK);
    EXPECT_EQ(finish(), 1);
    EXPECT_FALSE(robot.hasWindow(win::Label));
    // Only rows of person 5 go, and Dent keeps person and phone. The note that stays still names
    // owner 5, which matters later when new numbers are given out.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE"), (std::vector<std::string>{"6"}));
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT ROLSYSID FROM TELEPHONE"), (std::vector<std::string>{"6"}));
    EXPECT_EQ(Rows("NOTES.db", "SELECT OWNERSYSID FROM NOTES"), (std::vector<std::string>{"5"}));
}

// The person went meanwhile: the delete routine's message, then the form's offer to retry.
TEST_F(PeoEditTest, AFailedDeleteOffersRetriesUntilRefused)
{
    AddPerson(5, "Cole");
    call(PeoEdit, 3, [] { ASSERT_TRUE(ReadPerson(5)); });
    auto confirm = robot.messageBox();
    // The person is removed while the confirmation is open: the form could still read the record
    // when it started, and only the delete itself fails.
    Sql("PEOPLE.db", "DELETE FROM PEOPLE");
    confirm.answer(ButtonOK);
    for (int answer : {ButtonYes, ButtonNo}) {
        auto routine = robot.messageBox();
        EXPECT_EQ(routine.title(), "Delete Operation Error");
        routine.answer(ButtonOK);
        expectBox("Record Update Error", Msg18, IconExclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel, answer);
    }
    EXPECT_EQ(finish(), 2);
    EXPECT_FALSE(robot.hasWindow(win::Label));
}

// The lookup through the phone-book browse: a choice links it, Close removes the link.
TEST_F(PeoEditTest, LookupLinksTheChosenBookAndCloseRemovesTheLink)
{
    AddBook(1, "Family");
    AddBook(2, "Work");
    AddPerson(5, "Cole", 1);
    auto w = change(5);
    w.press(win::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    // Waits for both rows and for the highlight on Family, so the click that follows is a real
    // change from row 1 to row 2.
    robot.waitFor([&] { return lookup.choice("?LIST") == 1 && lookup.rows("?LIST").size() == 2; }, "the books listed");
    lookup.click("?LIST", 2);
    robot.waitFor([&] { return lookup.choice("?LIST") == 2; }, "Work highlighted");
    lookup.press("?SELECT");
    robot.waitClosed(lookup);
    robot.waitFor([&] { return w.text(win::LCL_PHONEBOOK) == "Work"; }, "the chosen book shown");

    w.press(win::LOOKUPBUTTON);
    lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    lookup.press("?CLOSE");
    robot.waitClosed(lookup);
    // Leaving the lookup without a choice counts as choosing no book, even though Work was linked
    // a moment ago.
    robot.waitFor([&] { return w.text(win::LCL_PHONEBOOK) == "No Phonebook"; }, "the link removed");
    w.press(win::OK);  // a person without a book is refused
    expectBox("Invalid Entry", "Invalid Phonebook", IconStop, ButtonOK, ButtonOK, ButtonOK);
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    EXPECT_EQ(finish(), 2);
    // Neither the choice of Work nor its removal reached the file, because both lived only in the
    // abandoned form.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT PBKSYSID FROM PEOPLE"), (std::vector<std::string>{"1"}));
}

// PEO:PBKSYSID holds one byte: book 256 would be stored as 0 (none), book 257 as book 1.
// The keyboard comes back where it was: whatever the lookup or the notes browse did (the form's
// input is off while they are open), a keyboard user goes on at the button that opened them.
TEST_F(PeoEditTest, TheFocusComesBackToTheButtonAfterTheLookupAndTheNotes)
{
    AddBook(1, "Family");
    AddPerson(5, "Cole", 1);
    auto w = change(5);
    struct Case {
        int button;
        const char* browse;
    };
    // The two buttons differ in what Close leaves behind: the lookup clears the link, the notes
    // browse changes nothing in the person. The focus must return in both cases.
    for (Case c : {Case{win::LOOKUPBUTTON, "PBKVIEW$BROWSEWINDOW"}, Case{win::NOTESBUTTON, "NTSVIEW$BROWSEWINDOW"}}) {
        SCOPED_TRACE(c.browse);
        w.focus(c.button);
        w.press(c.button);
        auto called = robot.window(c.browse);
        called.press("?CLOSE");
        robot.waitClosed(called);
        robot.waitFor([&] { return w.enabled(win::PEO_LASTNAME); }, "the form taking input again");
        // The fields can be enabled a little before the focus is back, so remaining events are let
        // through before it is read.
        robot.settle();
        EXPECT_EQ(w.focused(), c.button);
    }
    w.press(win::CANCEL);
    robot.messageBox().answer(ButtonNo);  // Close in the lookup removed the link: an edit
    EXPECT_EQ(finish(), 2);
}

TEST_F(PeoEditTest, ABookNumberedAbove255IsRefusedAndTheOldLinkKept)
{
    AddBook(1, "Family");
    AddBook(257, "Overflow");
    AddPerson(5, "Cole", 1);
    auto w = change(5);
    w.press(win::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    robot.waitFor([&] { return lookup.rows("?LIST").size() == 2; }, "the books listed");
    lookup.click("?LIST", 2);
    robot.waitFor([&] { return lookup.choice("?LIST") == 2; }, "Overflow highlighted");
    lookup.press("?SELECT");
    // 257 cut to one byte would be 257 - 256 = 1, the very link Cole has already, so this box is
    // what tells a refusal from a wrapped number.
    expectBox("Invalid Phonebook",
              "The phone book \"Overflow\" has number 257; a person can be filed only under phone books numbered 1 to "
              "255.  The person keeps the phone book it had.",
              IconExclamation, ButtonOK, ButtonOK, ButtonOK);
    robot.waitFor([&] { return w.text(win::LCL_PHONEBOOK) == "Family"; }, "the old book kept");
    EXPECT_TRUE(w.open());
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT PBKSYSID FROM PEOPLE"), (std::vector<std::string>{"1"}));
}

// The notes browse gets the owner globals; the icon follows the first note at once.
TEST_F(PeoEditTest, NotesButtonOpensTheOwnersNotesAndTheIconSwitchesAfterTheFirst)
{
    AddPerson(5, "Cole");
    auto w = change(5);
    EXPECT_EQ(IconOf(w, "?NOTESBUTTON"), "BOOK01A.ICO");
    w.press(win::NOTESBUTTON);
    auto notes = robot.window("NTSVIEW$BROWSEWINDOW");
    EXPECT_EQ(notes.title(), "Notes for Person");
    EXPECT_EQ(GLO.OWNERFILE.str(), "Peo");
    // The browse takes its owner from these two globals, and the stored note further down carries
    // the same pair, Peo and 5.
    EXPECT_EQ(GLO.OWNERSYSID, 5);
    notes.press("?INSERT");
    auto form = robot.window("NTSEDIT$FORMWINDOW");
    form.type("?NTS:NOTES", "First note");
    form.press("?OK");
    robot.waitClosed(form);
    robot.waitFor([&] { return notes.rows("?LIST").size() == 1; }, "the note listed");
    notes.press("?CLOSE");
    robot.waitClosed(notes);
    robot.waitFor([&] { return IconOf(w, "?NOTESBUTTON") == "BOOK01B.ICO"; }, "the icon switched");
    EXPECT_EQ(Rows("NOTES.db", "SELECT OWNERFILE, OWNERSYSID, NOTES FROM NOTES"),
              (std::vector<std::string>{"Peo|5|First note"}));
    // The new note does not count as an edit of the person, so no question comes before the end.
    w.press(win::CANCEL);
    EXPECT_EQ(finish(), 2);
}

// Telephones can be entered for a person not yet saved: the placeholder's number is theirs, and
// an abandoned insert takes only the placeholder.
TEST_F(PeoEditTest, PhonesOfANewPersonUseThePlaceholdersNumberAndStayWhenItIsAbandoned)
{
    AddPerson(7, "Seven");
    auto w = insert();
    w.press(win::PHONES);
    auto phones = robot.window("TELVIEW$BROWSEWINDOW");
    EXPECT_TRUE(w.open());  // the browse runs beside the form
    phones.press("?INSERT");
    auto tel = robot.window("TELEDIT$FORMWINDOW");
    // The highest person is 7, so the placeholder has 8, and the telephone form takes that number
    // over before the person is saved.
    EXPECT_EQ(tel.text("?TEL:ROLSYSID"), "8");
    tel.type("?TEL:LOCATION", "Home");
    tel.press("?OK");
    robot.waitClosed(tel);
    phones.press("?CLOSE");
    robot.waitClosed(phones);
    w.press(win::CANCEL);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE"), (std::vector<std::string>{"7"}));
    // Cancel removed the placeholder only; the telephone stays behind under number 8, which then
    // has no person.
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT ROLSYSID, LOCATION FROM TELEPHONE"), (std::vector<std::string>{"8|Home"}));
}

// Another browse reads PEOPLE while the form is open: buffer and current record are then another
// person's, and still the form saves (or deletes) its own.
TEST_F(PeoEditTest, SavesAndDeletesActOnTheFormsOwnRecordWhateverAnotherBrowseRead)
{
    AddBook(1, "Family");
    AddPerson(5, "Cole", 1);
    AddPerson(6, "Dent", 1);
    // Reads Dent from a separately started procedure and waits for it to end, so the shared buffer
    // surely holds the other person before the form goes on.
    auto readOther = [&] {
        robot.waitEnded(robot.start([] { ASSERT_TRUE(ReadPerson(6)); }));
        ASSERT_EQ(PEO.LASTNAME.str(), "Dent");
    };

    auto w = change(5);
    w.type(win::PEO_COMPANY, "Changed");
    readOther();
    // The window shows its own copy of the values, untouched by the change in the buffer.
    EXPECT_EQ(w.text(win::PEO_LASTNAME), "Cole");
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);

    w = insert([] { PEO.PBKSYSID = 1; });
    w.type(win::PEO_LASTNAME, "Eames");
    // The current record is now Dent, not placeholder 7; OK must still write to 7 and leave row 6
    // alone.
    readOther();
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, COMPANY FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"5|Cole|Changed", "6|Dent|", "7|Eames|"}));

    call(PeoEdit, 3, [] { ASSERT_TRUE(ReadPerson(7)); });
    auto confirm = robot.messageBox();
    // Falls between the question and the answer, so the delete has to find person 7 again instead
    // of taking the record read last.
    readOther();
    confirm.answer(ButtonOK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE ORDER BY ROLSYSID"), (std::vector<std::string>{"5", "6"}));
}

// An outside unique index refuses the rewrite with error 40 that none of our keys explains: the
// user is told the record was not stored.
TEST_F(PeoEditTest, ARefusedInsertThatNoKeyOfOursExplainsIsStillReported)
{
    AddBook(1, "Family");
    AddPerson(5, "Cole", 1, "Acme");
    // Blank companies are left out of the index, so the placeholder goes in without trouble and
    // only the rewrite on OK, with Acme typed, is refused.
    Sql("PEOPLE.db", "CREATE UNIQUE INDEX outside_company ON PEOPLE(COMPANY) WHERE COMPANY <> ''");
    auto w = insert([] { PEO.PBKSYSID = 1; });
    w.type(win::PEO_LASTNAME, "Dent");
    w.type(win::PEO_COMPANY, "Acme");
    w.press(win::OK);
    expectBox("Record Insert Error", "An error was experienced during the update of record.  Error: Creates Duplicate Key (40).",
              IconExclamation, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    // The form stays usable after the refusal: the focus is back on the first field, and the same
    // placeholder, number 6, is saved once the company differs.
    EXPECT_EQ(w.focused(), win::PEO_LASTNAME);
    w.type(win::PEO_COMPANY, "Other");
    w.press(win::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, COMPANY FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"5|Cole|Acme", "6|Dent|Other"}));
}

// What a deleted or abandoned person left behind (notes stay after a delete, telephones after an
// abandoned insert) never becomes a new person's: numbering goes above the ids they name.
TEST_F(PeoEditTest, ANewPersonNeverTakesOverNotesOrTelephonesLeftBehind)
{
    AddPerson(3, "Kept");
    AddNote(5, 150000, 100, "of a deleted person");
    AddNote(9, 150000, 100, "not a person's");
    // Gives the note another kind of owner, so its 9 must not count for people.
    Sql("NOTES.db", "UPDATE NOTES SET OWNERFILE = 'Abc' WHERE OWNERSYSID = 9");
    auto w = insert();
    // The highest person is 3 and the highest owner among people's notes is 5, so the new number
    // is 5 + 1 = 6.
    EXPECT_EQ(w.text(win::PEO_ROLSYSID), "6");
    EXPECT_EQ(IconOf(w, "?NOTESBUTTON"), "BOOK01A.ICO");
    w.press(win::CANCEL);
    EXPECT_EQ(finish(), 2);

    AddPhone(7, "Home", 555, 1234567);  // entered for an insert that was abandoned
    w = insert();
    // Telephones count too: the left-over 7 is now above 3 and 5, which gives 8. The cancelled
    // insert before it left no row 6.
    EXPECT_EQ(w.text(win::PEO_ROLSYSID), "8");
    w.press(win::CANCEL);
    EXPECT_EQ(finish(), 2);
}

}  // namespace
