// The list box in immediate mode: it shows the queue the procedure filled, never scrolls by
// itself, and turns every scroll request and chosen key into an event for the procedure.
#include "fixtures.h"

#include "runtime/core/queue.h"
#include "runtime/ui/listbox.h"

#include <gtest/gtest.h>

using namespace zrt;
using namespace uitest;

namespace {

struct Row {
    FixedString<20> name;
    FixedString<10> area;
};

// What the procedure saw for one event. The defaults mean "does not apply", with -1 for the thumb
// because 0 is a real position, so an expected entry need only name the members that matter.
struct Seen {
    int event = 0, key = 0, ch = 0, thumb = -1;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print the events in readable form, with event and key codes in hex as
// they are written in the tests.
std::ostream& operator<<(std::ostream& o, const Seen& s)
{
    return o << "{event 0x" << std::hex << s.event << std::dec << ", key 0x" << std::hex << s.key << std::dec
             << ", char " << s.ch << ", thumb " << s.thumb << "}";
}

StructureDef BrowseWindow()
{
    // The list comes first in the window and is therefore control 1, the number the procedure
    // below uses for its properties and its event filter.
    auto list = Ctl(ControlKind::List, "?LIST", 4, 4, 150, 60);
    list.format = "60L~Name~@s20@40L~Area~@s10@";
    list.immediate = true;
    list.vscroll = true;
    return Win("BROWSE$WINDOW", {list, PushButton("?INSERT", "&Insert", 160, 4)});
}

// A browse-like procedure: three rows, highlight on row 2, thumb at 30, Insert alerted on the list.
struct Browse {
    std::vector<Seen> seen;
    int items = 0;
    void operator()()
    {
        // The function ties the fields of a row to the list's columns in order: name to the first
        // column of the format, area to the second.
        Queue<Row> page([](Row& r) { return Fields{Var(r.name), Var(r.area)}; });
        for (auto [n, a] : {std::pair{"Ann", "North"}, {"Bob", "South"}, {"Cy", "East"}}) {
            // The buffer is filled first, then QueueAdd appends it as a new row, so the rows stand
            // in the order Ann, Bob, Cy.
            page.buffer.name = n;
            page.buffer.area = a;
            QueueAdd(page);
        }
        Frame frame;
        frame.run([&] {
            OpenWindow(BrowseWindow(), {{"?LIST", Var(page)}});
            ActivateWindow();
            SetProperty(1, PropAlrt, KeyInsert, 255);
            SetProperty(1, PropVScrollPos, 30);
            SelectControl(1, 2);
            items = GetPropertyInt(1, PropItems);
            Loop([&] {
                // Keeps only events of the list, without the opening of the window. The key code
                // is recorded just for alerted keys and the thumb just for drags, but the
                // character is taken every time, so it has to be 0 for scroll events. The handler
                // never touches the queue or the highlight, so any movement the tests find is the
                // list's own.
                if (CurrentField() == 1 && CurrentEvent() != EventOpenWindow)
                    seen.push_back({CurrentEvent(), CurrentEvent() == EventAlertKey ? KeyCode() : 0,
                                    KeyChar(), CurrentEvent() == EventScrollDrag ? GetPropertyInt(1, PropVScrollPos) : -1});
                return 0;
            });
        });
    }
};

// A row has one line: a note's line breaks are drawn as blanks, not as lines clipped over the row.
TEST(ListCell, LineBreaksAndTabsAreDrawnAsBlanks)
{
    // A carriage return and line feed together give one blank, as in the first case; a lone line
    // feed, carriage return or tab gives one blank each, as in the second.
    const std::pair<std::string, std::string> cases[] = {
        {"12/24/26 18:00\r\nCalled back", "12/24/26 18:00 Called back"},
        {"one\ntwo\rthree\tfour", "one two three four"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [cell, drawn] : cases)
        EXPECT_EQ(zrt::ListBox::OneLine(cell).toStdString(), drawn) << cell;
}

TEST(ImmediateList, ShowsTheQueueThroughItsColumnFormat)
{
    robot::Robot robot;
    Browse browse;
    // Passed by reference so that the procedure fills this very object, and the test can read its
    // events and item count.
    robot.start(std::ref(browse));
    auto win = robot.window("BROWSE$WINDOW");
    robot.settle();
    EXPECT_EQ(win.rows("?LIST"), (std::vector<std::vector<std::string>>{{"Ann", "North"}, {"Bob", "South"}, {"Cy", "East"}}));
    EXPECT_EQ(win.choice("?LIST"), 2);
    EXPECT_EQ(win.thumb("?LIST"), 30);
    // Whole rows below the header: the list is 60 units high.
    EXPECT_EQ(browse.items, win.items("?LIST"));
    // The queue holds three rows, so a count of at least 4 shows that the property tells how many
    // rows fit, not how many are loaded.
    EXPECT_GE(browse.items, 4);
    EXPECT_LE(browse.items, 8);
}

TEST(ImmediateList, TurnsKeysWheelAndScrollBarIntoEventsWithoutMovingItself)
{
    using A = std::function<void(const robot::WindowRef&)>;
    struct Case { const char* what; A act; std::vector<Seen> expect; };
    // An expected entry with just an event stands for key 0, character 0 and thumb -1. A letter's
    // key code is its capital while the character stays as typed: "m" gives 'M' and 'm'. Only
    // Insert is alerted by the procedure, yet typed characters arrive as alerted keys too.
    const Case cases[] = {
        {"down key", [](auto& w) { w.key("?LIST", 0x28); }, {{EventScrollDown}}},
        {"up key", [](auto& w) { w.key("?LIST", 0x26); }, {{EventScrollUp}}},
        {"page down key", [](auto& w) { w.key("?LIST", 0x22); }, {{EventPageDown}}},
        {"page up key", [](auto& w) { w.key("?LIST", 0x21); }, {{EventPageUp}}},
        {"home key", [](auto& w) { w.key("?LIST", 0x24); }, {{EventScrollTop}}},
        {"end key", [](auto& w) { w.key("?LIST", 0x23); }, {{EventScrollBottom}}},
        {"wheel up", [](auto& w) { w.wheel("?LIST", 1); }, {{EventScrollUp}}},
        {"wheel down twice", [](auto& w) { w.wheel("?LIST", -2); }, {{EventScrollDown}, {EventScrollDown}}},
        {"bar arrow down", [](auto& w) { w.scroll("?LIST", robot::Scroll::LineDown); }, {{EventScrollDown}}},
        {"bar page up", [](auto& w) { w.scroll("?LIST", robot::Scroll::PageUp); }, {{EventPageUp}}},
        {"bar to bottom", [](auto& w) { w.scroll("?LIST", robot::Scroll::Bottom); }, {{EventScrollBottom}}},
        {"thumb drag", [](auto& w) { w.dragThumb("?LIST", 77); }, {{EventScrollDrag, 0, 0, 77}}},
        {"alerted Insert", [](auto& w) { w.key("?LIST", KeyInsert); }, {{EventAlertKey, KeyInsert}}},
        {"typed letter", [](auto& w) { w.keys("?LIST", "m"); }, {{EventAlertKey, 'M', 'm'}}},
        // Characters whose Latin-1 codes are Delete, Insert, PgUp and Down reach the locator as characters.
        {"typed full stop", [](auto& w) { w.keys("?LIST", "."); }, {{EventAlertKey, KeyPrintable | '.', '.'}}},
        {"typed minus", [](auto& w) { w.keys("?LIST", "-"); }, {{EventAlertKey, KeyPrintable | '-', '-'}}},
        {"typed ! and (", [](auto& w) { w.keys("?LIST", "!("); },
         {{EventAlertKey, KeyPrintable | '!', '!'}, {EventAlertKey, KeyPrintable | '(', '('}}},
    };
    // A new robot and browse for each case, so each starts from highlight 2 and thumb 30 with
    // nothing recorded.
    for (const Case& c : cases) {
        robot::Robot robot;
        Browse browse;
        robot.start(std::ref(browse));
        auto win = robot.window("BROWSE$WINDOW");
        robot.settle();
        c.act(win);
        // Waits until enough events have come, then settles so that late extras arrive too; the
        // exact comparison then fails on one event too many as well as on a wrong one.
        robot.waitFor([&] { return browse.seen.size() >= c.expect.size(); }, c.what);
        robot.settle();
        EXPECT_EQ(browse.seen, c.expect) << c.what;
        // The list never scrolls by itself: same rows, same highlight; the thumb stays where the
        // procedure put it unless the user let go of it elsewhere.
        EXPECT_EQ(win.row("?LIST", 1), (std::vector<std::string>{"Ann", "North"})) << c.what;
        EXPECT_EQ(win.choice("?LIST"), 2) << c.what;
        // Each case expects at least one event, so the first entry exists. The drag is left out
        // because it moves the thumb to 77.
        if (c.expect[0].event != EventScrollDrag) {
            EXPECT_EQ(win.thumb("?LIST"), 30) << c.what;
        }
    }
}

TEST(ImmediateList, AClickedRowIsANewSelectionAndADoubleClickIsAccepted)
{
    robot::Robot robot;
    Browse browse;
    robot.start(std::ref(browse));
    auto win = robot.window("BROWSE$WINDOW");
    robot.settle();
    // Unlike the keys, a click does move the highlight of an immediate list: from row 2 to row 3.
    win.click("?LIST", 3);
    robot.waitFor([&] { return !browse.seen.empty(); }, "the new selection");
    EXPECT_EQ(browse.seen[0].event, EventNewSelection);
    EXPECT_EQ(win.choice("?LIST"), 3);
    // Cleared so that the indexes below count from the double-click, which must give the new
    // selection first and the acceptance second.
    browse.seen.clear();
    win.doubleClick("?LIST", 1);
    robot.waitFor([&] { return browse.seen.size() >= 2; }, "the double-click");
    EXPECT_EQ(browse.seen[0].event, EventNewSelection);
    EXPECT_EQ(browse.seen[1].event, EventAccepted);
}

}  // namespace

namespace {

TEST(NormalList, MovesItsOwnHighlightAndScrollsToKeepItShown)
{
    robot::Robot robot;
    int selections = 0;
    robot.start([&] { ThirtyLineList(selections); });
    auto win = robot.window("VIEW$WINDOW");
    robot.settle();
    EXPECT_EQ(win.row("?LIST", 30), std::vector<std::string>({"Line 30"}));  // no format: the first field
    win.key("?LIST", 0x23);  // End
    // The count runs on through the test, so each wait is for exactly one more selection than the
    // last and the next key is not sent too early.
    robot.waitFor([&] { return selections == 1; }, "the new selection");
    EXPECT_EQ(win.choice("?LIST"), 30);
    // The thumb reads 100 with the last row selected and 0 after Home, the two ends of its range.
    EXPECT_EQ(win.thumb("?LIST"), 100);
    win.key("?LIST", 0x26);  // Up
    robot.waitFor([&] { return selections == 2; }, "the second selection");
    EXPECT_EQ(win.choice("?LIST"), 29);
    win.key("?LIST", 0x24);  // Home
    robot.waitFor([&] { return selections == 3; }, "the third selection");
    EXPECT_EQ(win.choice("?LIST"), 1);
    EXPECT_EQ(win.thumb("?LIST"), 0);
}

}  // namespace
