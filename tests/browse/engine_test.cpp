// The page engine driven through the real browses: pages, line and page scrolls at the ends,
// both thumbs, the locator, resizing, other contexts and stations, and what each step reads.
#include "tests/browse/support.h"

#include "browse/engine.h"

#include <algorithm>

namespace {

using namespace zrt;
using namespace browsetest;
using robot::Scroll;

// The number is padded to two digits so that the key order of the names is also their numeric
// order up to Book 99. The tests rely on this when they use books[i] as record i + 1 of the file.
std::vector<std::string> Phonebooks(int n)
{
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "Book %02d", i);
        v.push_back(buf);
    }
    return v;
}

// `from` counts records from 1 as the tests do, so Slice(books, 2, 3) gives books[1] to books[3].
// The caller must keep from - 1 + n within the vector, since nothing here checks it.
std::vector<std::string> Slice(const std::vector<std::string>& v, int from, int n)
{
    return {v.begin() + (from - 1), v.begin() + (from - 1 + n)};
}

class Engine : public BrowseTest {};

TEST_F(Engine, FewerRecordsThanRowsShowAllAndPagesOnlyMoveTheHighlight)
{
    // Added out of order on purpose: the browse has to show them by key, with Family first.
    AddPhonebooks({"Work", "Family", "Office"});
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    ASSERT_GT(w.items("?LIST"), 3);
    EXPECT_EQ(names(w), (std::vector<std::string>{"Family", "Office", "Work"}));
    EXPECT_EQ(w.choice("?LIST"), 1);
    EXPECT_EQ(w.thumb("?LIST"), 0);

    // With no further page to fetch, a page down takes the highlight to the last row and leaves
    // the records where they are.
    w.scroll("?LIST", Scroll::PageDown);
    robot.waitFor([&] { return w.choice("?LIST") == 3; }, "page down to the last row");
    robot.settle();
    EXPECT_EQ(names(w), (std::vector<std::string>{"Family", "Office", "Work"}));
    EXPECT_EQ(w.thumb("?LIST"), 100);
    // The highlighted record is also the one in the shared PBK buffer, which is what callers of
    // the browse read.
    EXPECT_EQ(PBK.DESC.str(), "Work");

    w.scroll("?LIST", Scroll::PageUp);
    robot.waitFor([&] { return w.choice("?LIST") == 1; }, "page up to row 1");
    robot.settle();
    EXPECT_EQ(names(w), (std::vector<std::string>{"Family", "Office", "Work"}));
    EXPECT_EQ(w.thumb("?LIST"), 0);
    w.close();
    robot.waitEnded(context);
}

TEST_F(Engine, LineScrollsStopAtBothEndsOfTheFile)
{
    auto books = Phonebooks(30);
    AddPhonebooks(books);
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    int rows = w.items("?LIST");
    // The list must be shorter than the file, or the line scrolls below would never move the page.
    ASSERT_LT(rows, 30);
    EXPECT_EQ(names(w), Slice(books, 1, rows));

    w.scroll("?LIST", Scroll::LineUp);  // row 1 at the top of the file: nothing to show above
    robot.settle();
    EXPECT_EQ(names(w), Slice(books, 1, rows));
    EXPECT_EQ(w.choice("?LIST"), 1);
    EXPECT_EQ(w.thumb("?LIST"), 0);

    // Down to the last row, then one more: the page moves by one record, the highlight stays.
    for (int i = 1; i < rows; ++i) w.scroll("?LIST", Scroll::LineDown);
    robot.waitFor([&] { return w.choice("?LIST") == rows; }, "highlight on the last row");
    w.scroll("?LIST", Scroll::LineDown);
    // The earlier scrolls only moved the highlight, so the first change of the top row, from Book
    // 01 to Book 02, belongs to this one scroll.
    robot.waitFor([&] { return names(w).front() == books[1]; }, "the page moved by one");
    robot.settle();
    EXPECT_EQ(names(w), Slice(books, 2, rows));
    EXPECT_EQ(w.choice("?LIST"), rows);
    // The page now starts at record 2, so its last row is record rows + 1, which is books[rows]
    // counted from zero. With 10 rows that is Book 11.
    EXPECT_EQ(highlighted(w), books[static_cast<std::size_t>(rows)]);
    // 50 is the middle position of this thumb: the highlight has records on both sides and neither
    // end of the file was reached.
    EXPECT_EQ(w.thumb("?LIST"), 50);

    w.scroll("?LIST", Scroll::Bottom);
    robot.waitFor([&] { return names(w).back() == books.back(); }, "the last page");
    robot.settle();
    // The last full page starts at record 30 - rows + 1: with 10 rows that is record 21, and the
    // page runs to Book 30.
    EXPECT_EQ(names(w), Slice(books, 30 - rows + 1, rows));
    EXPECT_EQ(w.choice("?LIST"), rows);
    EXPECT_EQ(w.thumb("?LIST"), 100);
    w.scroll("?LIST", Scroll::LineDown);  // last row at the end of the file
    robot.settle();
    EXPECT_EQ(names(w), Slice(books, 30 - rows + 1, rows));
    EXPECT_EQ(w.choice("?LIST"), rows);
    EXPECT_EQ(w.thumb("?LIST"), 100);
    w.close();
    robot.waitEnded(context);
}

// A page up that finds fewer records above than a full page moves the highlight up by the
// shortfall; one that finds a full page keeps the highlighted row. Both cases end with Book 01 on
// the first row.
TEST_F(Engine, PageUpNearTheTopMovesTheHighlightByWhatWasMissing)
{
    struct Case {
        int above;       // records above the page before the page up
        int highlight;   // highlighted row
    };
    for (Case c : {Case{3, 5}, Case{-1, 5}}) {
        SCOPED_TRACE(c.above);
        // Made inside the loop so that each pass has its own before the same sixty phone books are
        // added again.
        station::TempDir fresh;
        auto books = Phonebooks(60);
        AddPhonebooks(books);
        auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
        int rows = w.items("?LIST");
        int above = c.above < 0 ? rows : c.above;  // -1: a full page above
        // Walk the page down line by line until `above` records lie above it.
        for (int i = 1; i < rows + above; ++i) w.scroll("?LIST", Scroll::LineDown);
        // The first rows - 1 line downs only bring the highlight to the last row; each one after
        // that moves the page by one record. With 10 rows and 3 above, 12 scrolls leave Book 04,
        // books[3], at the top.
        robot.waitFor([&] { return names(w).front() == books[static_cast<std::size_t>(above)]; }, "page below the top");
        // These line ups stay inside the page, so only the highlight moves, from the last row to
        // row 5. The list must therefore have at least five rows.
        for (int i = rows; i > c.highlight; --i) w.scroll("?LIST", Scroll::LineUp);
        robot.waitFor([&] { return w.choice("?LIST") == c.highlight; }, "highlight on row 5");
        robot.settle();
        ASSERT_EQ(names(w), Slice(books, above + 1, rows));

        w.scroll("?LIST", Scroll::PageUp);
        robot.waitFor([&] { return names(w).front() == books[0]; }, "page at the top");
        robot.settle();
        EXPECT_EQ(names(w), Slice(books, 1, rows));
        if (above < rows) {
            // With 10 rows and 3 records above, 7 are missing: 5 - 7 is -2, held at row 1. With 6
            // rows only 3 are missing and the highlight would land on row 2.
            EXPECT_EQ(w.choice("?LIST"), std::max(1, c.highlight - (rows - above)));
            EXPECT_EQ(w.thumb("?LIST"), 0);
        } else {
            EXPECT_EQ(w.choice("?LIST"), c.highlight);  // the record a page further up
            EXPECT_EQ(highlighted(w), books[static_cast<std::size_t>(c.highlight - 1)]);
            // Though the page starts at the first record, the full page was found above, so the
            // thumb stays in the middle and not at 0.
            EXPECT_EQ(w.thumb("?LIST"), 50);
        }
        w.close();
        robot.waitEnded(context);
    }
}


// The last names are listed in key order and share one first name, so the index in this vector is
// also the position in the people browse.
std::vector<Person> Alphabet()
{
    std::vector<Person> v;
    for (const char* last : {"ADAMS", "ALBERT", "BAKER", "BROWN", "CARTER", "DAVIS", "EVANS", "FISHER", "GARCIA",
                             "GREEN", "GREY", "GRIFFIN", "HALL", "HILL", "JONES", "KING", "LEE", "MILLER", "MOORE",
                             "NELSON", "OWEN", "PARKER", "QUINN", "ROBERTS", "SMITH", "STONE", "TAYLOR", "TURNER",
                             "WALKER", "WHITE", "YOUNG", "ZIMMER"})
        v.push_back({last, "ANN"});
    return v;
}

// Builds the text of a people row for comparison. It does not cut at the width of the column, so
// it suits only names that fit in 25 characters.
std::string Shown(const Person& p) { return p.first + " " + p.last; }

// The people browse maps a thumb position to a last name through a distribution table, while the
// phone book browse knows only top, middle and bottom. Both windows are open together here, so
// neither may disturb the other's page.
TEST_F(Engine, ThumbDragsInBothStrategies)
{
    auto people = Alphabet();
    AddPeople(people);
    auto books = Phonebooks(60);
    AddPhonebooks(books);
    auto peo = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    // Opening the second browse sets `context` anew, so the first one's number is kept for the
    // wait at the end.
    int peoContext = context;
    int prows = peo.items("?LIST");
    ASSERT_LT(prows, static_cast<int>(people.size()) - 8);
    auto firstPeople = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < prows; ++i) v.push_back(Shown(people[static_cast<std::size_t>(i)]));
        return v;
    }();
    struct Case { int drag; std::string firstRow; std::string highlighted; };
    // 37 is GRE, 50 KYO; 0 and 1 are the top, 100 the bottom.
    const Case distribution[] = {
        {37, "ANN GREEN", "ANN GREEN"}, {0, "ANN ADAMS", "ANN ADAMS"}, {50, "ANN LEE", "ANN LEE"},
        {1, "ANN ADAMS", "ANN ADAMS"}, {100, "", "ANN ZIMMER"},
    };
    // A drag goes to the first person at or after the name for that position. For 50, KING sorts
    // before KYO, so LEE is found; for 37, GREEN is the first name not less than GRE.
    for (const Case& c : distribution) {
        SCOPED_TRACE("people thumb " + std::to_string(c.drag));
        peo.dragThumb("?LIST", c.drag);
        robot.waitFor([&] { return highlighted(peo) == c.highlighted; }, "highlight on " + c.highlighted);
        robot.settle();
        // At 100 the top row depends on how many rows the list has, so the case leaves it blank
        // and the last row is checked instead.
        if (!c.firstRow.empty()) {
            EXPECT_EQ(names(peo).front(), c.firstRow);
        }
        EXPECT_EQ(static_cast<int>(names(peo).size()), prows);
        if (c.drag == 100) {
            EXPECT_EQ(names(peo).back(), "ANN ZIMMER");
        }
        if (c.drag <= 1) {
            EXPECT_EQ(names(peo), firstPeople);
        }
    }

    auto pbk = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    int rows = pbk.items("?LIST");
    pbk.scroll("?LIST", Scroll::PageDown);
    robot.waitFor([&] { return names(pbk).front() == books[static_cast<std::size_t>(rows)]; }, "second page");
    robot.settle();
    // The drags below start from this middle position, on the second page.
    ASSERT_EQ(pbk.thumb("?LIST"), 50);
    struct Case3 { int drag; int first; int thumb; };
    // The order matters: 37 and 50 count as the middle and leave the page alone, so they must run
    // while the second page is still up. 1 already counts as the top, and 100 shows the last page,
    // from record 51 if there are 10 rows.
    const Case3 three[] = {{37, rows + 1, 50}, {50, rows + 1, 50}, {0, 1, 0}, {100, 60 - rows + 1, 100}, {1, 1, 0}};
    for (const Case3& c : three) {
        SCOPED_TRACE("three-position thumb " + std::to_string(c.drag));
        pbk.dragThumb("?LIST", c.drag);
        robot.waitFor([&] { return names(pbk).front() == books[static_cast<std::size_t>(c.first - 1)]; }, "page");
        // For the two middle drags the wait is met at once, so it is this settling that gives a
        // wrongly moved page time to show before the checks.
        robot.settle();
        EXPECT_EQ(names(pbk), Slice(books, c.first, rows));
        EXPECT_EQ(pbk.thumb("?LIST"), c.thumb);
    }
    pbk.close();
    robot.waitEnded(context);
    // The people browse is closed last, through the context number saved before the phone book
    // browse replaced it.
    peo.close();
    robot.waitEnded(peoContext);
}

TEST_F(Engine, PeopleThumbFollowsTheHighlightedLastName)
{
    AddPeople({{"", "NOBODY"}, {"ADAMS", "ANN"}, {"albert", "bob"}, {"ALBERT", "CY"}, {"YOUNG", "DI"}, {"young", "ed"}});
    auto w = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    struct Case { const char* shown; int thumb; };
    // ALBERT comes after ALB padded with blanks; nothing in the table is not less than YOUNG.
    const Case cases[] = {{"NOBODY", 0}, {"ANN ADAMS", 2}, {"bob albert", 3}, {"CY ALBERT", 3}, {"DI YOUNG", 100}, {"ed young", 100}};
    auto shown = names(w);
    ASSERT_EQ(shown.size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A name that is not on the page makes find return the end, which gives row 7 and stops at
        // the assertion below before any click.
        int row = static_cast<int>(std::find(shown.begin(), shown.end(), std::string(c.shown)) - shown.begin()) + 1;
        ASSERT_LE(row, 6);
        // Away first, so the thumb is worked out afresh for the row.
        w.click("?LIST", row == 1 ? 2 : 1);
        robot.settle();
        w.click("?LIST", row);
        robot.waitFor([&] { return w.choice("?LIST") == row; }, "row chosen");
        robot.settle();
        // bob albert and CY ALBERT must both give 3, and DI YOUNG and ed young both 100: the
        // lookup ignores the case of the last name.
        EXPECT_EQ(w.thumb("?LIST"), c.thumb);
    }
    // Checks the table directly in the direction opposite to the drag: GRE gives 37, just as a
    // thumb dragged to 37 finds GRE in the other tests.
    EXPECT_EQ(DistributionThumb(NameDistribution(), "GRE"), 37);
    w.close();
    robot.waitEnded(context);
}

TEST_F(Engine, PeopleShowFirstNameThenLastNameCutAt25)
{
    AddPeople({{"LEE", "ANN"}, {"MORGENSTERN-WALLINGFORD", "BARTHOLOMEW"}, {"NOFIRST", ""}});
    auto w = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    auto rows = w.rows("?LIST");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "ANN LEE");
    // BARTHOLOMEW and the blank take 12 characters, leaving 13 for the last name, so the row reads
    // BARTHOLOMEW MORGENSTERN-W.
    EXPECT_EQ(rows[1][0], std::string("BARTHOLOMEW MORGENSTERN-WALLINGFORD").substr(0, 25));
    // An empty first name still leaves the blank between the two names, so the row starts with it.
    EXPECT_EQ(rows[2][0], " NOFIRST");
    w.close();
    robot.waitEnded(context);
}

TEST_F(Engine, LocatorInEachBrowse)
{
    AddPeople(Alphabet());
    AddPhonebooks({"Family", "Friends", "Office", "Work"});
    // Aaa belongs to person 2 and sorts before Car, so it would head the page if the browse did
    // not keep to person 1.
    AddPhones({{1, "Car", 555, 1111111}, {1, "Fax", 555, 2222222}, {1, "Home", 0, 0}, {1, "Office", 555, 4444444},
               {2, "Aaa", 555, 5555555}, {2, "Home", 555, 6666666}});
    // The owner's notes lie on days 1, 3, 5 and 7, so typing 5 must find the note of that day. The
    // note of day 4 belongs to owner 2 and must never show.
    AddNotes({{"Peo", 1, 1, 100, "one"}, {"Peo", 1, 3, 100, "three"}, {"Peo", 1, 5, 100, "five"}, {"Peo", 1, 7, 100, "seven"},
              {"Peo", 2, 4, 100, "other person"}});
    struct Case {
        const char* label;
        ProcedureFn browse;
        std::string typed;
        std::string highlighted;
    };
    const Case cases[] = {
        {"PEOVIEW$BROWSEWINDOW", PeoView, "s", "ANN SMITH"},
        {"PEOVIEW$BROWSEWINDOW", PeoView, "G", "ANN GARCIA"},
        {"PBKVIEW$BROWSEWINDOW", PbkView, "o", "Office"},
        {"TELVIEW$BROWSEWINDOW", TelView, "h", "Home"},
        {"TELVIEW$BROWSEWINDOW", TelView, "z", "Office"},  // nothing at or after Z: the last one
        {"NTSVIEW$BROWSEWINDOW", NtsView, "5", "five"},
        {"NTSVIEW$BROWSEWINDOW", NtsView, "x", "one"},  // a letter is day 0: the owner's first note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        // The telephone browse takes its person from PEO and the notes browse its owner from GLO,
        // so both are set before opening. They are set again in each pass because the buffers are
        // shared with the browses that ran before.
        PEO.ROLSYSID = 1;
        GLO.OWNERFILE = "Peo";
        GLO.OWNERSYSID = 1;
        GLO.OWNERTITLE = "Notes for Person";
        auto w = open(c.browse, c.label);
        // Start away from the answer, so the locator has to move the page.
        w.scroll("?LIST", Scroll::Bottom);
        robot.settle();
        w.keys("?LIST", c.typed);
        robot.waitFor([&] { return highlighted(w) == c.highlighted; }, "highlight on " + c.highlighted);
        robot.settle();
        if (std::string(c.label) == "TELVIEW$BROWSEWINDOW") {
            EXPECT_EQ(names(w), (std::vector<std::string>{"Car", "Fax", "Home", "Office"}));
            // Area code 0 and number 0 show as empty columns, while 555 and 1111111 in the first
            // row show as (555) and 111-1111.
            EXPECT_EQ(w.row("?LIST", 3), (std::vector<std::string>{"Home", "", ""}));
            EXPECT_EQ(w.row("?LIST", 1), (std::vector<std::string>{"Car", "(555)", "111-1111"}));
        }
        if (std::string(c.label) == "NTSVIEW$BROWSEWINDOW") {
            EXPECT_EQ(w.title(), "Notes for Person");
            EXPECT_EQ(names(w), (std::vector<std::string>{"one", "three", "five", "seven"}));
        }
        if (std::string(c.label) == "PEOVIEW$BROWSEWINDOW" && c.typed == "G") {
            EXPECT_EQ(names(w).front(), "ANN GARCIA");  // the found record heads the page
        }
        w.close();
        robot.waitEnded(context);
    }
}

// The key is last name, then first name, and a letter or a thumb position names a last name only:
// a person whose last name is exactly that ("S", "GRE") comes first, whatever first name the
// highlighted person has in the buffer.
TEST_F(Engine, LocatorAndPeopleThumbFindTheFirstPersonWhateverTheHighlightedFirstName)
{
    // If the highlighted first name stayed in the search key, each case would miss: S with ZED
    // finds ZELDA S, S with ZENO finds MARY SMITH, and GRE with ZOE passes both GRE records and
    // finds AARON S.
    AddPeople({{"ADAMS", "ZED"}, {"BAKER", "ZOE"}, {"GRE", "AARON"}, {"GRE", "ZACK"}, {"S", "AARON"},
               {"S", "ZELDA"}, {"SMITH", "MARY"}, {"YOUNG", "ZENO"}});
    auto w = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    // A null `typed` means the case drags the thumb to `drag` instead of typing a letter.
    struct Case { int highlightRow; const char* typed; int drag; const char* found; };
    const Case cases[] = {
        {1, "s", 0, "AARON S"},        // highlighted ZED ADAMS
        {8, "S", 0, "AARON S"},        // ZENO YOUNG
        {2, nullptr, 37, "AARON GRE"},  // ZOE BAKER, the thumb to GRE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        // Back to the first record, so that highlightRow counts from the top of the file: row 1 is
        // ZED ADAMS, row 8 is ZENO YOUNG.
        w.scroll("?LIST", robot::Scroll::Top);
        robot.settle();
        w.click("?LIST", c.highlightRow);
        robot.settle();
        ASSERT_EQ(w.choice("?LIST"), c.highlightRow);
        if (c.typed)
            w.keys("?LIST", c.typed);
        else
            w.dragThumb("?LIST", c.drag);
        robot.waitFor([&] { return highlighted(w) == c.found; }, std::string("highlight on ") + c.found);
        robot.settle();
    }
    w.close();
    robot.waitEnded(context);
}

TEST_F(Engine, SmallerWindowNeverLetsTheHighlightLeaveTheRowsShown)
{
    auto books = Phonebooks(60);
    AddPhonebooks(books);
    auto w = open(PbkView, "PBKVIEW$BROWSEWINDOW");
    int before = w.items("?LIST");
    w.scroll("?LIST", Scroll::PageDown);
    robot.waitFor([&] { return names(w).front() == books[static_cast<std::size_t>(before)]; }, "second page");
    // The full size is remembered because the window is halved, restored and halved again.
    Position at = w.position();
    w.resize(at.width, at.height / 2);
    robot.waitFor([&] { return w.items("?LIST") < before; }, "fewer rows");
    robot.settle();
    int rows = w.items("?LIST");
    ASSERT_GT(rows, 1);
    // before + 3 line downs are more than the smaller list has rows, so the highlight reaches the
    // last row and the page then has to move.
    for (int i = 0; i < before + 3; ++i) {
        w.scroll("?LIST", Scroll::LineDown);
        robot.settle();
        ASSERT_LE(w.choice("?LIST"), rows) << "after " << i + 1 << " line downs";
        ASSERT_LE(static_cast<int>(names(w).size()), rows);
    }
    // The page kept its first record and walked on one record per line below the last row.
    std::string walkedTo = books[static_cast<std::size_t>(before + before + 3)];
    // With 10 rows at first, the walk starts on Book 11, books[10], and 13 line downs end on
    // books[23], Book 24.
    EXPECT_EQ(highlighted(w), walkedTo);

    // Larger again: the page fills the rows at once, the highlighted record stays.
    w.resize(at.width, at.height);
    robot.waitFor([&] { return static_cast<int>(names(w).size()) == before; }, "a full page again");
    robot.settle();
    EXPECT_EQ(highlighted(w), walkedTo);
    // Smaller with the highlight on the last row: it stays on the record, now the last row shown.
    while (w.choice("?LIST") < before) {
        w.scroll("?LIST", Scroll::LineDown);
        robot.settle();
    }
    std::string last = highlighted(w);
    // Only with the highlight on the very last row does the next shrinking cut off the row it
    // stands on.
    ASSERT_EQ(w.choice("?LIST"), before);
    w.resize(at.width, at.height / 2);
    robot.waitFor([&] { return static_cast<int>(names(w).size()) == rows; }, "the page as short as the list");
    robot.settle();
    EXPECT_EQ(highlighted(w), last);
    EXPECT_EQ(w.choice("?LIST"), rows);
    w.close();
    robot.waitEnded(context);
}

TEST_F(Engine, TelephonesFollowThePersonInTheSharedBuffer)
{
    // The two people have different descriptions and different numbers of telephones, so a page of
    // the wrong person cannot pass for the right one.
    AddPhones({{1, "Home", 555, 1111111}, {1, "Work", 555, 2222222}, {2, "Cabin", 555, 3333333}, {2, "Mobile", 555, 4444444},
               {2, "Office", 555, 5555555}});
    PEO.ROLSYSID = 1;
    auto w = open(TelView, "TELVIEW$BROWSEWINDOW");
    EXPECT_EQ(names(w), (std::vector<std::string>{"Home", "Work"}));
    // The people form, in a context of its own, moves to the next person.
    robot.waitEnded(robot.start([] { PEO.ROLSYSID = 2; }));
    // The change of person alone does not redraw the list; the click makes the browse notice that
    // PEO now holds another person and rebuild its page.
    w.click("?LIST", 2);
    robot.waitFor([&] { return names(w).front() == "Cabin"; }, "the other person's telephones");
    robot.settle();
    EXPECT_EQ(names(w), (std::vector<std::string>{"Cabin", "Mobile", "Office"}));
    EXPECT_EQ(TEL.ROLSYSID, 2);
    w.close();
    robot.waitEnded(context);
}

// Runs in a second process started by name, with the person's number and last name as its
// arguments. A missing argument or a number that cannot be read throws.
station::Register addPerson("add-person", [](const station::Args& a) {
    TakeIntoUse(PEOPLE);
    ClearValue(PEOPLE);
    PEO.ROLSYSID = std::stoi(a.at(0));
    PEO.LASTNAME = a.at(1);
    PEO.FIRSTNAME = "ANN";
    AddRecord(PEOPLE);
    // Taken right after AddRecord, before GiveBack works on the file again.
    int err = LastError();
    GiveBack(PEOPLE);
    station::Say(err == 0 ? "added" : "failed " + std::to_string(err));
    // The exit code is 0 even when the record was refused, so the caller has to read the text that
    // was said to know whether it was added.
    return 0;
});

TEST_F(Engine, AnotherStationsRecordShowsOnTheNextGainOfFocus)
{
    AddPeople(Alphabet());
    auto peo = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    ASSERT_EQ(names(peo)[1], "ANN ALBERT");
    // AHLBERG sorts between ADAMS and ALBERT, so once the page is rebuilt the new person takes row
    // 2 from ANN ALBERT.
    auto other = station::Process::Start("add-person", {"100", "AHLBERG"});
    ASSERT_EQ(other.read(), "added");
    ASSERT_EQ(other.wait(), 0);
    robot.settle();
    EXPECT_EQ(names(peo)[1], "ANN ALBERT");  // nothing reads the file until a rebuild
    // Started directly and not through open(), so `context` still belongs to the people browse.
    // This second window takes the focus, which the people browse must lose before it can gain it
    // again.
    int pbk = robot.start(PbkView);
    auto books = robot.window("PBKVIEW$BROWSEWINDOW");
    robot.settle();
    peo.activate();
    robot.waitFor([&] { return names(peo)[1] == "ANN AHLBERG"; }, "the new person on the page");
    EXPECT_EQ(names(peo)[0], "ANN ADAMS");
    books.close();
    robot.waitEnded(pbk);
    peo.close();
    robot.waitEnded(context);
}

}  // namespace
