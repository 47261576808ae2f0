// The browse procedure: select mode and its answers, the empty page, the control layout kept in
// ZELMORAN.INI and scaled on resizing, the people browse's minimum size.
#include "tests/browse/support.h"

#include "runtime/core/ini.h"

namespace {

using namespace zrt;
using namespace browsetest;

class Procedure : public BrowseTest {};

// Runs the browse as a caller in select mode would and compares what comes back. The three ways of
// choosing answer 1, the two ways of closing answer 2, and in each case PBK holds the highlighted
// record.
TEST_F(Procedure, SelectModeReturnsTheHighlightedPhonebook)
{
    AddPhonebooks({"Family", "Friends", "Office", "Work"});
    enum class How { SelectButton, EnterKey, DoubleClick, CloseButton, CloseBox };
    struct Case { How how; int response; const char* desc; };
    // Opened on Friends (the caller's buffer); the double-click picks row 3.
    const Case cases[] = {{How::SelectButton, 1, "Friends"}, {How::EnterKey, 1, "Friends"}, {How::DoubleClick, 1, "Office"},
                          {How::CloseButton, 2, "Friends"}, {How::CloseBox, 2, "Friends"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        // Starts at a value the browse does not answer, so a call that never got as far as the
        // copy below shows up.
        int response = -1;
        std::string desc;
        // The lambda writes to locals of this pass by reference, so the pass must not end before
        // the context has. That is why the checks in between are EXPECTs, which carry on after a
        // failure.
        context = robot.start([&] {
            ClearValue(PHONEBK);
            PBK.DESC = "FRIENDS";  // any case: the key compares without it
            // Request 4 is what puts this browse in select mode; the picture test passes the same
            // number for its select picture.
            CallRequest = 4;
            PbkView();
            response = CallResponse;
            desc = PBK.DESC.str();
        });
        auto w = robot.window("PBKVIEW$BROWSEWINDOW");
        robot.settle();
        EXPECT_TRUE(w.shown("?SELECT"));
        EXPECT_TRUE(w.enabled("?SELECT"));
        // Fewer records follow Friends than the list has rows: Family is filled in above it.
        EXPECT_EQ(w.choice("?LIST"), 2);
        EXPECT_EQ(w.row("?LIST", 2)[0], "Friends");
        switch (c.how) {
        case How::SelectButton: w.press("?SELECT"); break;
        case How::EnterKey: w.key("?LIST", KeyEnter); break;
        // Row 3 is Office, which shows that a double-click first moves the highlight and then
        // selects, and does not return the Friends it opened on.
        case How::DoubleClick: w.doubleClick("?LIST", 3); break;
        case How::CloseButton: w.press("?CLOSE"); break;
        case How::CloseBox: w.close(); break;
        }
        // response and desc are filled in after PbkView returns, so they may be read only once the
        // context has ended.
        robot.waitEnded(context);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(desc, c.desc);
        // The usage count must be back at 0 whichever way the browse was left, or the file would
        // stay in use after the call.
        EXPECT_EQ(PHONEBK_USAGE, 0);
    }
}

TEST_F(Procedure, PlainBrowseHidesSelectAndAnEmptyFileDisablesThePage)
{
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    EXPECT_FALSE(w.shown("?SELECT"));
    EXPECT_FALSE(w.enabled("?LIST"));
    EXPECT_FALSE(w.enabled("?CHANGE"));
    EXPECT_FALSE(w.enabled("?DELETE"));
    EXPECT_TRUE(w.enabled("?INSERT"));
    EXPECT_TRUE(w.enabled("?CLOSE"));
    EXPECT_EQ(w.focused(), w.number("?INSERT"));  // the disabled list cannot have the keyboard
    EXPECT_TRUE(w.rows("?LIST").empty());
    w.close();
    robot.waitEnded(context);
    // Closing a plain browse gives the same answer, 2, as closing one in select mode without
    // choosing.
    EXPECT_EQ(CallResponse, 2);
}

// Joined to a control's prefix these give the ini keys, such as LIST1XPOS and BUTTON2Height.
const char* const Suffixes[] = {"XPOS", "YPOS", "Width", "Height"};

// Each browse stores its controls' places as fractions of the window when it is first opened. The
// positions are read while the window is open and compared with the ini after it has closed.
TEST_F(Procedure, FirstOpeningStoresTheFractionsOnce)
{
    struct Case { ProcedureFn browse; const char* label; const char* section; bool minimum; };
    // Only the people browse stores a minimum window size, hence the flag.
    const Case cases[] = {{PeoView, "PEOVIEW$BROWSEWINDOW", "PeoView", true}, {TelView, "TELVIEW$BROWSEWINDOW", "TelView", false},
                          {PbkView, "PBKVIEW$BROWSEWINDOW", "PbkView", false}, {NtsView, "NTSVIEW$BROWSEWINDOW", "NtsView", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        auto w = open(c.browse, c.label);
        Position size = w.position();
        Position list = w.position("?LIST");
        w.close();
        robot.waitEnded(context);
        EXPECT_EQ(ini(c.section, "WindowScaled"), "1");
        for (const char* prefix : {"LIST1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6"})
            for (const char* suffix : Suffixes) {
                std::string value = ini(c.section, std::string(prefix) + suffix);
                ASSERT_NE(value, "<none>") << prefix << suffix;
                double f = std::stod(value);
                EXPECT_GT(f, 0) << prefix << suffix;
                EXPECT_LE(f, 0.999) << prefix << suffix;
            }
        // The tolerance is half a thousandth, so a fraction rounded to three decimals passes: 4 /
        // 140 is 0.02857, and 0.029 is off by only 0.00043.
        EXPECT_NEAR(std::stod(ini(c.section, "LIST1XPOS")), double(list.x) / size.width, 0.0005);
        EXPECT_NEAR(std::stod(ini(c.section, "LIST1Height")), double(list.height) / size.height, 0.0005);
        if (c.minimum) {
            EXPECT_EQ(ini(c.section, "MinWinWidth"), std::to_string(size.width));
            EXPECT_EQ(ini(c.section, "MinWinHeight"), std::to_string(size.height));
        } else {
            EXPECT_EQ(ini(c.section, "MinWinWidth"), "<none>");
        }
    }
    // The fractions are never measured again once stored.
    PutIniNumber("ZELMORAN.INI", "PbkView", "LIST1XPOS", 0.1);
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    // The position is the fraction times the width, rounded to the nearest whole unit: a width of
    // 144 gives 14.4, and adding 0.5 and cutting leaves 14.
    EXPECT_EQ(w.position("?LIST").x, static_cast<int>(0.1 * w.position().width + 0.5));
    w.close();
    robot.waitEnded(context);
    // Opening and closing must leave the stored value alone; a new measurement would have replaced
    // 0.1 with the list's real place.
    EXPECT_EQ(ini("PbkView", "LIST1XPOS"), "0.1");
}

TEST_F(Procedure, PeopleBrowseDoublesWithItsWindowAndKeepsItsMinimum)
{
    auto w = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    ASSERT_EQ(w.position().width, 140);
    ASSERT_EQ(w.position().height, 100);
    // At a height of 100 the list starts at 4 and is 92 high, which gives 0.04 and 0.92.
    EXPECT_EQ(ini("PeoView", "LIST1YPOS"), "0.04");
    EXPECT_EQ(ini("PeoView", "LIST1Height"), "0.92");
    Position before = w.position("?LIST");
    EXPECT_EQ(before.x, 4);
    EXPECT_EQ(before.width, 88);

    // Twice the size in both directions, so each control's place and size should double: 4 and 88
    // across become 8 and 176, and 0.92 of 200 is 184.
    w.resize(280, 200);
    robot.waitFor([&] { return w.position("?LIST").width == 176; }, "the list stretched");
    Position list = w.position("?LIST");
    EXPECT_EQ(list.x, 8);
    EXPECT_EQ(list.y, 8);
    EXPECT_EQ(list.width, 176);
    EXPECT_EQ(list.height, 184);
    Position close = w.position("?CLOSE");
    EXPECT_EQ(close.y, 168);
    // Buttons are scaled as well as moved: 24 here is 12 at the original height of 100.
    EXPECT_EQ(close.height, 24);

    w.resize(60, 40);  // below the minimum: set back to it
    robot.waitFor([&] { return w.position().width == 140 && w.position().height == 100; }, "the minimum size");
    robot.settle();
    // Back at the minimum size the list has its first width again, because it is worked out from
    // the stored fraction and not from the stretched size.
    EXPECT_EQ(w.position("?LIST").width, 88);
    w.close();
    robot.waitEnded(context);
}

}  // namespace

namespace {

using namespace zrt;
using namespace browsetest;

// Pictures of the four browses with data, for looking at: ZELMO_BROWSE_PNGS=<folder>.
TEST_F(Procedure, PicturesOfTheFourBrowses)
{
    const char* out = std::getenv("ZELMO_BROWSE_PNGS");
    // Skips before any record is added, so an ordinary run without the variable costs nothing.
    if (!out) GTEST_SKIP() << "set ZELMO_BROWSE_PNGS to a folder to write the pictures";
    AddPeople({{"LEE", "ANN"}, {"ADAMS", "BOB"}, {"MORGENSTERN-WALLINGFORD", "BARTHOLOMEW"}, {"NOFIRST", ""}, {"SMITH", "JOHN"},
               {"YOUNG", "DI"}, {"GREEN", "AL"}, {"KING", "CY"}, {"TURNER", "ED"}, {"BAKER", "FAY"}});
    AddPhonebooks({"Family", "Friends", "Office", "Work", "Suppliers"});
    AddPhones({{1, "Home", 555, 1234567}, {1, "Office", 0, 0}, {1, "Car", 212, 5550100}, {2, "Home", 555, 7654321}});
    AddNotes({{"Peo", 1, 150000, 3600000, "Met at the spring fair; wants the catalogue in June."},
              {"Peo", 1, 150010, 4000000, std::string(300, 'x')},
              {"Peo", 1, 150020, 500000, "Call back about the invoice."}});
    PEO.ROLSYSID = 1;
    GLO.OWNERFILE = "Peo";
    GLO.OWNERSYSID = 1;
    GLO.OWNERTITLE = "Notes for ANN LEE";
    struct Shot { ProcedureFn browse; const char* label; const char* file; int request; };
    for (const Shot& s : {Shot{PeoView, "PEOVIEW$BROWSEWINDOW", "peoview.png", 0}, Shot{PbkView, "PBKVIEW$BROWSEWINDOW", "pbkview-select.png", 4},
                          Shot{TelView, "TELVIEW$BROWSEWINDOW", "telview.png", 0}, Shot{NtsView, "NTSVIEW$BROWSEWINDOW", "ntsview.png", 0}}) {
        // Copied out of the loop's item so that the lambda, which runs in another context, holds
        // its own values.
        int request = s.request;
        ProcedureFn browse = s.browse;
        context = robot.start([=] {
            PEO.ROLSYSID = 1;  // the person the telephone browse follows
            CallRequest = request;
            browse();
        });
        auto w = robot.window(s.label);
        robot.settle();
        // Each browse has at least two rows for its owner in the data above, so the highlight is
        // pictured away from the first row.
        w.click("?LIST", 2);
        robot.settle();
        EXPECT_TRUE(w.png(std::string(out) + "/" + s.file));
        w.close();
        robot.waitEnded(context);
    }
}

}  // namespace

namespace {

using namespace zrt;
using namespace browsetest;

// The page after each update, with the phone-book form doing the update as a user would.
class Updates : public BrowseTest {
protected:
    // Waits until the form the browse has called is open and settled, so a test can type into it
    // straight away.
    robot::WindowRef form()
    {
        auto f = robot.window("PBKEDIT$FORMWINDOW");
        robot.settle();
        return f;
    }
    // Must follow the key or button that asks for the delete, since it waits for the box that this
    // brings up. Only the answer passed in decides whether the record goes.
    void confirmDelete(int answer)
    {
        auto box = robot.messageBox();
        EXPECT_EQ(box.title(), "Confirm Delete");
        box.answer(answer);
    }
};

TEST_F(Updates, InsertIntoAnEmptyFileShowsTheNewRecordHighlighted)
{
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    // The list is disabled while the page is empty, so the insert has to start from the button.
    ASSERT_FALSE(w.enabled("?LIST"));
    w.press("?INSERT");
    auto f = form();
    f.type("?PBK:DESC", "Work");
    f.press("?OK");
    robot.waitClosed(f);
    robot.waitFor([&] { return names(w) == std::vector<std::string>{"Work"}; }, "the new phone book on the page");
    robot.settle();
    EXPECT_EQ(w.choice("?LIST"), 1);
    EXPECT_TRUE(w.enabled("?LIST"));
    EXPECT_TRUE(w.enabled("?CHANGE"));
    EXPECT_TRUE(w.enabled("?DELETE"));

    // Deleting the only record empties the page again.
    w.press("?DELETE");
    confirmDelete(ButtonOK);
    robot.waitFor([&] { return names(w).empty(); }, "an empty page");
    robot.settle();
    // Deleting the last record takes the browse back to the state it opened in, with the list and
    // its two update buttons disabled.
    EXPECT_FALSE(w.enabled("?LIST"));
    EXPECT_FALSE(w.enabled("?CHANGE"));
    EXPECT_FALSE(w.enabled("?DELETE"));
    w.close();
    robot.waitEnded(context);
}

TEST_F(Updates, ChangesAndDeletesRepositionThePage)
{
    std::vector<std::string> books;
    for (char c = 'A'; c <= 'T'; ++c) books.push_back(std::string("Book ") + c);
    AddPhonebooks(books);
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    int rows = w.items("?LIST");
    // Book G2 and Books H to T make fourteen records, so a list of at most 14 rows can be filled
    // with the changed record at its head.
    ASSERT_LT(rows, 15);
    w.click("?LIST", 3);
    robot.settle();

    // The key kept: the page and the highlighted row stay.
    w.press("?CHANGE");
    auto f = form();
    EXPECT_EQ(f.text("?PBK:DESC"), "Book C");
    // The same text is typed again and saved, so the form does an update whose key has not
    // changed.
    f.type("?PBK:DESC", "Book C");
    f.press("?OK");
    robot.waitClosed(f);
    robot.settle();
    EXPECT_EQ(names(w).front(), "Book A");
    EXPECT_EQ(w.choice("?LIST"), 3);

    // The key changed: the changed record heads the page, highlighted.
    w.press("?CHANGE");
    f = form();
    // Book G2 sorts between Book G and Book H, so the record leaves row 3 and Book H must follow
    // it.
    f.type("?PBK:DESC", "Book G2");
    f.press("?OK");
    robot.waitClosed(f);
    robot.waitFor([&] { return names(w).front() == "Book G2"; }, "the changed record first");
    robot.settle();
    EXPECT_EQ(w.choice("?LIST"), 1);
    EXPECT_EQ(names(w)[1], "Book H");

    // A cancelled form leaves the page as it was.
    w.press("?CHANGE");
    f = form();
    f.type("?PBK:DESC", "Something else");
    f.press("?CANCEL");
    // A cancel may close the form or first ask about the changes, so either one ends the wait.
    robot.waitFor([&] { return robot.messageBoxOpen() || !f.open(); }, "the form answers the cancel");
    while (robot.messageBoxOpen()) robot.messageBox().answer(ButtonNo);  // "save the changes?"
    robot.waitClosed(f);
    robot.settle();
    EXPECT_EQ(names(w).front(), "Book G2");
    EXPECT_EQ(highlighted(w), "Book G2");

    // A delete: the page closes up from its first record, the next record under the highlight.
    w.click("?LIST", 2);
    robot.settle();
    w.key("?LIST", KeyDelete);
    confirmDelete(ButtonOK);
    robot.waitFor([&] { return names(w)[1] == "Book I"; }, "the deleted record gone");
    robot.settle();
    EXPECT_EQ(names(w).front(), "Book G2");
    EXPECT_EQ(highlighted(w), "Book I");
    EXPECT_EQ(static_cast<int>(names(w).size()), rows);
    w.close();
    robot.waitEnded(context);
}

}  // namespace

namespace {

using namespace zrt;
using namespace browsetest;

TEST_F(Updates, EnterAndADoubleClickChangeInAPlainBrowse)
{
    AddPhonebooks({"Family", "Friends", "Office"});
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    // Enter has to come first: it acts on row 1, Family, where the browse opens, while the
    // double-click moves the highlight to Friends.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "Enter" : "double-click");
        if (how == 0)
            w.key("?LIST", KeyEnter);
        else
            w.doubleClick("?LIST", 2);
        auto f = form();
        EXPECT_EQ(f.text("?PBK:DESC"), how == 0 ? "Family" : "Friends");
        f.press("?CANCEL");
        // Nothing was typed, so the cancel closes the form without a question and there is no
        // message box to answer.
        robot.waitClosed(f);
        robot.settle();
    }
    w.close();
    robot.waitEnded(context);
}

TEST_F(Updates, NotesShowTheirFirst255Characters)
{
    std::string longNote;
    for (int i = 0; i < 40; ++i) longNote += "note " + std::to_string(i) + " ";
    // The forty pieces come to 310 characters: ten of 7 and thirty of 8. The cut at 255 falls just
    // after the n of note 33.
    ASSERT_GT(longNote.size(), 255u);
    // PEO must match the owner Peo, as the owner code compares without case, while the note of
    // owner 8 must stay out.
    AddNotes({{"Peo", 7, 100, 0, longNote}, {"PEO", 7, 101, 0, "owner code in capitals"}, {"Peo", 8, 100, 0, "not this owner"}});
    GLO.OWNERFILE = "Peo";
    GLO.OWNERSYSID = 7;
    GLO.OWNERTITLE = "Notes for Person";
    auto w = open(NtsView, "NTSVIEW$BROWSEWINDOW");
    EXPECT_EQ(names(w), (std::vector<std::string>{longNote.substr(0, 255), "owner code in capitals"}));
    w.close();
    robot.waitEnded(context);
}

}  // namespace
