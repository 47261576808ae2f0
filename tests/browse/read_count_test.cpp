// What a browse reads, counted in rows the driver fetched from SQLite, on a file of a million
// people: the page never holds more than its rows, a line scroll past the page costs the record
// the page is anchored on and the one it shows next, a page or a rebuild at most a page more.
#include "tests/browse/support.h"

namespace {

using namespace zrt;
using namespace browsetest;
using robot::Scroll;

constexpr int People = 1000000;

class ReadCount : public BrowseTest {};

TEST_F(ReadCount, AMillionPeopleCostAPageAtATime)
{
    AddManyPeople(People);
    RowsFetched() = 0;
    auto w = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    const int rows = w.items("?LIST");
    ASSERT_GT(rows, 2);
    auto fetched = [&] {
        robot.settle();
        long long n = RowsFetched();
        RowsFetched() = 0;
        return n;
    };
    auto first = [&] { return w.row("?LIST", 1)[0]; };
    auto shown = [&](int i) { return "ANN " + BulkName(i); };
    long long opening = fetched();
    EXPECT_GE(opening, rows) << "the count counts";
    EXPECT_LE(opening, rows) << "opening";
    EXPECT_EQ(first(), shown(1));

    for (int i = 1; i < rows; ++i) w.scroll("?LIST", Scroll::LineDown);
    EXPECT_EQ(fetched(), 0) << "moving the highlight within the page reads nothing";

    struct Step { const char* what; std::function<void()> act; std::string firstAfter; long long most; };
    const Step steps[] = {
        {"line down past the page", [&] { w.scroll("?LIST", Scroll::LineDown); }, shown(2), 2},
        {"page down", [&] { w.scroll("?LIST", Scroll::PageDown); }, shown(2 + rows), rows + 1},
        {"page up", [&] { w.scroll("?LIST", Scroll::PageUp); }, shown(2), rows + 1},
        {"line up past the page", [] {}, "", 2},
        {"bottom", [&] { w.scroll("?LIST", Scroll::Bottom); }, shown(People - rows + 1), rows},
        {"top", [&] { w.scroll("?LIST", Scroll::Top); }, shown(1), rows},
        {"thumb to 37 (GRE: before every P)", [&] { w.dragThumb("?LIST", 37); }, shown(1), rows + 1},
        {"thumb to 99 (WOL: after every P)", [&] { w.dragThumb("?LIST", 99); }, shown(People - rows + 1), rows + 1},
        {"locator P", [&] { w.keys("?LIST", "p"); }, shown(1), rows + 1},
        {"locator S", [&] { w.keys("?LIST", "s"); }, shown(People - rows + 1), rows + 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (std::string(s.what) == "line up past the page") {
            // Highlight on row 1 first (moves within the page read nothing).
            for (int i = w.choice("?LIST"); i > 1; --i) w.scroll("?LIST", Scroll::LineUp);
            EXPECT_EQ(fetched(), 0);
            std::string before = first();
            w.scroll("?LIST", Scroll::LineUp);
            robot.waitFor([&] { return first() != before; }, "the page moved up by one");
        } else {
            s.act();
            robot.waitFor([&] { return first() == s.firstAfter; }, std::string(s.what) + ": page starting at " + s.firstAfter);
        }
        long long n = fetched();
        EXPECT_LE(n, s.most);
        EXPECT_LE(static_cast<int>(w.rows("?LIST").size()), rows);
    }
    w.close();
    robot.waitEnded(context);
}

}  // namespace
