// The forms end to end from the People browse, as a user reaches them: Insert, Change and Delete
// there, the phone-book lookup and its own forms, the notes browse and its form.
#include "tests/forms/support.h"

#include "program/controls.h"
#include "runtime/core/dates.h"

namespace {

using namespace formtest;
namespace peo = ctl::PEOEDIT_FORMWINDOW;

// Drives the browses and forms through a robot that presses, types and waits as a user would, then
// compares the screen with what SQL finds in the database files. A test fills the tables first,
// starts the People browse, opens forms from it and closes the windows from the innermost
// outwards, ending with a wait for the browse itself. The windows work while the test runs on, so
// a result that arrives later is waited for before it is checked. Record buffers, call globals and
// the clock are shared by the whole process, hence the resets around each test.
class FromBrowse : public FormTest {
protected:
    FromBrowse()
    {
        InitGlobalData();
        // Request and response are globals, so values left by an earlier test would otherwise
        // reach the browse started here.
        CallRequest = CallResponse = 0;
    }
    ~FromBrowse() override
    {
        // The overrides apply beyond one test: without this the fixed date and time of the notes
        // test would stay in force for later ones.
        OverrideToday(std::nullopt);
        OverrideClock(std::nullopt);
    }
    robot::WindowRef people()
    {
        // Kept so that the test can wait for this run of the browse to end after closing its
        // window.
        browse = robot.start(PeoView);
        auto w = robot.window("PEOVIEW$BROWSEWINDOW");
        robot.settle();
        return w;
    }
    std::vector<std::string> names(const robot::WindowRef& w) const
    {
        std::vector<std::string> out;
        // Only the first column is taken, the person's name; a row without cells counts as an
        // empty name.
        for (auto& r : w.rows("?LIST")) out.push_back(r.empty() ? "" : r[0]);
        return out;
    }
    std::string highlighted(const robot::WindowRef& w) const
    {
        // Choices count from 1, and anything below that means no row is highlighted, which gives
        // an empty string.
        int c = w.choice("?LIST");
        return c > 0 ? w.row("?LIST", c)[0] : std::string();
    }
    // In the lookup: highlight `desc` and press Select.
    void choose(const std::string& desc)
    {
        auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
        // The list fills after the window appears, so looking for the row at once could find
        // nothing to click.
        robot.waitFor([&] { return !lookup.rows("?LIST").empty(); }, "the books listed");
        auto rows = lookup.rows("?LIST");
        // The vector counts from 0 and the list from 1, so rows[1] is clicked as row 2. A
        // description that is not listed clicks nothing and Select takes the row already
        // highlighted, which is why callers wait for the book's name on the form.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i][0] == desc) lookup.click("?LIST", static_cast<int>(i) + 1);
        robot.settle();
        lookup.press("?SELECT");
        robot.waitClosed(lookup);
    }
    int browse = 0;
};

// The typical road: Insert, type a person, Phonebook lookup, OK: on the page, highlighted.
TEST_F(FromBrowse, InsertTypeLookupOkPutsThePersonOnThePageHighlighted)
{
    AddBook(1, "Family");
    AddBook(2, "Work");
    AddPerson(1, "Adams");
    auto list = people();
    list.press("?INSERT");
    auto w = robot.window(peo::Label);
    // Adams holds number 1, so the new person is offered 1 + 1 = 2 as soon as the form opens.
    EXPECT_EQ(w.text(peo::PEO_ROLSYSID), "2");
    w.type(peo::PEO_LASTNAME, "Zane");
    w.type(peo::PEO_FIRSTNAME, "Ann");
    w.press(peo::LOOKUPBUTTON);
    choose("Work");
    robot.waitFor([&] { return w.text(peo::LCL_PHONEBOOK) == "Work"; }, "the book shown");
    w.press(peo::OK);
    robot.waitClosed(w);
    robot.waitFor([&] { return highlighted(list) == "Ann Zane"; }, "the new person highlighted");
    // The column joins first name, a space and last name, so Adams, who has no first name, shows
    // with a leading space.
    EXPECT_EQ(names(list), (std::vector<std::string>{" Adams", "Ann Zane"}));
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, FIRSTNAME, PBKSYSID FROM PEOPLE WHERE ROLSYSID = 2"),
              (std::vector<std::string>{"2|Zane|Ann|2"}));
    list.close();
    robot.waitEnded(browse);
}

TEST_F(FromBrowse, InsertCancelCloseBoxAnswersAndOkWithoutBook)
{
    AddBook(1, "Family");
    auto list = people();
    // Cancel with nothing typed: no question, no placeholder.
    list.press("?INSERT");
    auto w = robot.window(peo::Label);
    w.press(peo::CANCEL);
    robot.waitClosed(w);
    EXPECT_FALSE(robot.messageBoxOpen());
    // Opening the insert form stores a placeholder row; a count of 0 shows that Cancel took it out
    // again.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"0"}));

    // Typed, close box: Cancel stays, No discards; OK without a book is refused.
    list.press("?INSERT");
    w = robot.window(peo::Label);
    w.type(peo::PEO_LASTNAME, "Bird");
    w.close();
    // The last two arguments are the default button and the answer to give: No is the default
    // here, and the test answers Cancel.
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonCancel);
    robot.settle();
    // An assertion that ends the test, since the steps below go on using this same window.
    ASSERT_TRUE(w.open());
    w.press(peo::OK);
    expectBox("Invalid Entry", "Invalid Phonebook", IconStop, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    // After the refusal the focus stands on the button that can put the missing book right.
    EXPECT_EQ(w.focused(), peo::LOOKUPBUTTON);
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    robot.waitClosed(w);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"0"}));

    // Yes saves as OK would.
    list.press("?INSERT");
    w = robot.window(peo::Label);
    w.type(peo::PEO_LASTNAME, "Crane");
    w.press(peo::LOOKUPBUTTON);
    choose("Family");
    robot.waitFor([&] { return w.text(peo::LCL_PHONEBOOK) == "Family"; }, "the book shown");
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonYes);
    robot.waitClosed(w);
    robot.waitFor([&] { return highlighted(list) == " Crane"; }, "Crane highlighted");
    // Crane gets number 1 because both abandoned inserts removed their placeholders and left the
    // file empty.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, PBKSYSID FROM PEOPLE"), (std::vector<std::string>{"1|Crane|1"}));
    EXPECT_EQ(Markers(), 0);
    list.close();
    robot.waitEnded(browse);
}

TEST_F(FromBrowse, ChangeLookupClosedClearsTheLinkAndADeletedBookIsAccepted)
{
    AddBook(1, "Family");
    AddPerson(1, "Adams", 1);
    AddPerson(2, "Baker", 9);  // book 9 was deleted
    auto list = people();
    list.press("?CHANGE");
    auto w = robot.window(peo::Label);
    EXPECT_EQ(w.text(peo::LCL_PHONEBOOK), "Family");
    w.press(peo::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    lookup.press("?CLOSE");
    robot.waitClosed(lookup);
    robot.waitFor([&] { return w.text(peo::LCL_PHONEBOOK) == "No Phonebook"; }, "the link cleared");
    w.close();  // the cleared link is an edit
    // Answering No drops the cleared link; the query at the end still finds Adams under book 1.
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    robot.waitClosed(w);

    list.click("?LIST", 2);
    // Change acts on the highlighted row, so the highlight must have reached Baker before the
    // button is pressed.
    robot.waitFor([&] { return highlighted(list) == " Baker"; }, "Baker highlighted");
    list.press("?CHANGE");
    w = robot.window(peo::Label);
    EXPECT_EQ(w.text(peo::LCL_PHONEBOOK), "No Phonebook");
    w.type(peo::PEO_COMPANY, "Bakery");
    w.press(peo::OK);
    robot.waitClosed(w);
    // Baker keeps the 9: OK refuses a person with no link at all, but accepts a link whose book no
    // longer exists.
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT LASTNAME, COMPANY, PBKSYSID FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"Adams||1", "Baker|Bakery|9"}));
    list.close();
    robot.waitEnded(browse);
}

// The confirmation comes before any form window, and the window is looked for both while the box
// is open and after Cancel. Only the second Delete, answered OK, removes the highlighted Adams.
TEST_F(FromBrowse, DeleteAnsweredCancelNeverShowsTheFormThenOkDeletes)
{
    AddPerson(1, "Adams");
    AddPerson(2, "Baker");
    auto list = people();
    robot.waitFor([&] { return names(list).size() == 2; }, "both listed");
    list.press("?DELETE");
    auto box = robot.messageBox();
    EXPECT_EQ(box.title(), "Confirm Delete");
    EXPECT_FALSE(robot.hasWindow(peo::Label));
    box.answer(ButtonCancel);
    robot.settle();
    EXPECT_FALSE(robot.hasWindow(peo::Label));
    EXPECT_EQ(names(list), (std::vector<std::string>{" Adams", " Baker"}));
    list.press("?DELETE");
    robot.messageBox().answer(ButtonOK);
    robot.waitFor([&] { return names(list) == std::vector<std::string>{" Baker"}; }, "Adams gone from the page");
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT LASTNAME FROM PEOPLE"), (std::vector<std::string>{"Baker"}));
    list.close();
    robot.waitEnded(browse);
}

// The lookup's own Insert: a duplicate description, then a blank placeholder that collides.
TEST_F(FromBrowse, PhonebookFormsFromTheLookup)
{
    AddBook(1, "Work");
    AddPerson(1, "Adams", 1);
    auto list = people();
    list.press("?CHANGE");
    auto w = robot.window(peo::Label);
    w.press(peo::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    lookup.press("?INSERT");
    auto book = robot.window("PBKEDIT$FORMWINDOW");
    book.type("?PBK:DESC", "Work");
    book.press("?OK");
    expectBox("Duplicate Key Error", std::string(Msg24) + "Description Key", IconExclamation, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    ASSERT_TRUE(book.open());
    // A blank description is accepted once, because the only other book is called Work; this makes
    // book 2 the one that later blanks collide with.
    book.type("?PBK:DESC", "");
    book.press("?OK");  // saved with a blank description
    robot.waitClosed(book);

    lookup.press("?INSERT");  // now every blank placeholder collides
    // A new book is first stored with a blank description, which book 2 already holds. Retry meets
    // the same collision and brings the box back, and Cancel gives up, so exactly two boxes are
    // answered.
    for (int answer : {ButtonRetry, ButtonCancel}) {
        auto box = robot.messageBox();
        EXPECT_EQ(box.title(), "Auto Increment Error");
        box.answer(answer);
    }
    robot.settle();
    // Asking hasWindow first keeps robot.window from being called for a form that is not there.
    EXPECT_FALSE(robot.hasWindow("PBKEDIT$FORMWINDOW") && robot.window("PBKEDIT$FORMWINDOW").open());
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID, DESC FROM PHONEBK ORDER BY SYSID"), (std::vector<std::string>{"1|Work", "2|"}));
    lookup.press("?CLOSE");
    robot.waitClosed(lookup);
    w.press(peo::CANCEL);
    robot.messageBox().answer(ButtonNo);  // the closed lookup cleared the link
    robot.waitClosed(w);
    list.close();
    robot.waitEnded(browse);
}

// Notes from the people form: the icon after the first note, a stamp, a change of only the text.
TEST_F(FromBrowse, NotesThroughThePeopleForm)
{
    OverrideToday(MakeDate(3, 14, 2026));
    // The clock counts hundredths of a second: 9 hours of 360000 and 30 minutes of 6000 make
    // 3420000, which the stamp shows as 9:30AM and EDITTIME stores as the number.
    OverrideClock(9 * 360000 + 30 * 6000);
    AddPerson(1, "Adams");
    auto list = people();
    list.press("?CHANGE");
    auto w = robot.window(peo::Label);
    EXPECT_EQ(IconOf(w, "?NOTESBUTTON"), "BOOK01A.ICO");
    w.press(peo::NOTESBUTTON);
    auto notes = robot.window("NTSVIEW$BROWSEWINDOW");
    notes.press("?INSERT");
    auto note = robot.window("NTSEDIT$FORMWINDOW");
    note.press("?STAMPBUTTON");
    note.press("?OK");
    robot.waitClosed(note);
    robot.waitFor([&] { return notes.rows("?LIST").size() == 1; }, "the note listed");
    EXPECT_EQ(Rows("NOTES.db", "SELECT NOTES FROM NOTES"),
              (std::vector<std::string>{"\r\n*** 03/14/26 9:30AM ***\r\n"}));

    notes.press("?CHANGE");
    note = robot.window("NTSEDIT$FORMWINDOW");
    // Typing replaces the whole text, so the stamp is gone from the stored note afterwards.
    note.type("?NTS:NOTES", "only the text");
    note.press("?OK");
    robot.waitClosed(note);
    EXPECT_EQ(Rows("NOTES.db", "SELECT EDITTIME, NOTES FROM NOTES"),
              (std::vector<std::string>{std::to_string(9 * 360000 + 30 * 6000) + "|only the text"}));
    notes.press("?CLOSE");
    robot.waitClosed(notes);
    robot.waitFor([&] { return IconOf(w, "?NOTESBUTTON") == "BOOK01B.ICO"; }, "the icon switched");
    // Adding notes is no edit of the person, so Cancel closes the form without a question.
    w.press(peo::CANCEL);
    robot.waitClosed(w);
    list.close();
    robot.waitEnded(browse);
}

// A second People browse beside the form reads PEOPLE; the form still saves its own person.
TEST_F(FromBrowse, ASecondPeopleBrowseBesideTheFormDoesNotRedirectItsSave)
{
    AddBook(1, "Family");
    AddPerson(1, "Adams", 1);
    AddPerson(2, "Baker", 1);
    auto list = people();
    list.press("?CHANGE");
    auto w = robot.window(peo::Label);
    w.type(peo::PEO_COMPANY, "Changed");
    int second = robot.start(PeoView);
    // Both browses have the same label; the 2 picks the window of the one started last.
    auto other = robot.window("PEOVIEW$BROWSEWINDOW", 2);
    robot.settle();
    other.click("?LIST", 2);
    // Waits on the shared PEO buffer itself, since the test proves something only if that buffer
    // holds Baker when the form saves Adams.
    robot.waitFor([&] { return PEO.LASTNAME.str() == "Baker"; }, "the second browse on Baker");
    w.activate();
    w.press(peo::OK);
    robot.waitClosed(w);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT LASTNAME, COMPANY FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"Adams|Changed", "Baker|"}));
    other.close();
    robot.waitEnded(second);
    list.close();
    robot.waitEnded(browse);
}

// Phone books changed and deleted inside the lookup, then the lookup closed: the people form
// takes the keyboard again and shows what became of its book.
TEST_F(FromBrowse, ABookDeletedInsideTheLookupAndTheLookupClosed)
{
    AddBook(1, "Family");
    AddPerson(1, "Adams", 1);
    auto list = people();
    list.press("?CHANGE");
    auto w = robot.window(peo::Label);
    w.press(peo::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    robot.waitFor([&] { return lookup.rows("?LIST").size() == 1; }, "the book listed");
    lookup.press("?CHANGE");
    auto book = robot.window("PBKEDIT$FORMWINDOW");
    book.type("?PBK:DESC", "Kin");
    book.press("?OK");
    robot.waitClosed(book);
    lookup.press("?DELETE");
    robot.messageBox().answer(ButtonOK);
    robot.waitFor([&] { return lookup.rows("?LIST").empty(); }, "the book gone from the lookup");
    // The confirmation box took the activation; Close is pressed only once the lookup has it back.
    robot.waitFor([&] { return lookup.window()->isActive(); }, "the lookup active again after the confirmation");
    lookup.press("?CLOSE");
    robot.waitClosed(lookup);
    robot.waitFor([&] { return w.text(peo::LCL_PHONEBOOK) == "No Phonebook"; }, "the form redisplayed");
    robot.waitFor([&] { return w.enabled(peo::PEO_LASTNAME) && w.window()->isActive(); }, "the form active again");
    w.press(peo::CANCEL);
    robot.messageBox().answer(ButtonNo);
    robot.waitClosed(w);
    // Cancelling the person's form does not bring the book back: the lookup's delete was stored on
    // its own.
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT count(*) FROM PHONEBK"), (std::vector<std::string>{"0"}));
    list.close();
    robot.waitEnded(browse);
}

}  // namespace
