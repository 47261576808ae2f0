// The report preview: zoom and page limits, the spin boxes' deadline, the page buttons at the
// ends, fit width and height, and its answers. Pages are made by the report runtime from the
// Rolodex report's own definition.
#include "support.h"

#include "program/globals.h"
#include "program/procedures.h"

#include <cstdlib>

using namespace zrt;
using reportstest::ReportTest;

namespace {

// These tests drive the report preview window through the robot and check its geometry, its page
// logic and the answer it leaves in CallResponse. The fixture prints bands into a queue of page
// files, a test opens the preview over that queue, works its controls, ends it and reads the
// answer. Pages must be made before the preview is opened, because the same queue feeds both.
// Expected sizes are worked out from sizes measured in the running window, not from fixed numbers.
constexpr const char* kPreview = "REPORTPREVIEW$PREVIEWWINDOW";

struct Entry {
    FixedString<80> file;
};

class PreviewTest : public ReportTest {
protected:
    // A report of `persons` people made straight through the runtime: 37 a page.
    void makePages(int persons)
    {
        // The bindings are made before the variables get their values; the loop below then changes
        // only the name between bands.
        report = std::make_unique<Report>("zelmo015", "PEOREPORT$REPORT",
                                          Bindings{{"?LCL:RPTDATE", Var(date)}, {"?LCL:RPTTIME", Var(time)},
                                                   {"?LCL:FULLNAME", Var(name)}, {"?PEO:COMPANY", Var(PEO.COMPANY)},
                                                   {"?PEO:POSITION", Var(PEO.POSITION)}, {"?TEL:LOCATION", Var(TEL.LOCATION)},
                                                   {"?TEL:AREA", Var(TEL.AREA)}, {"?TEL:PHONE", Var(TEL.PHONE)}});
        OpenReport(*report);
        // The queue is attached after the report is opened and before the first band, so that all
        // the pages land in it.
        SetReportProperty(*report, PropPreviewQueue, queue);
        date = 150000;
        time = 4500000;
        PEO.COMPANY = "Acme Widgets";
        PEO.POSITION = "Buyer";
        TEL.LOCATION = "Office";
        TEL.AREA = 212;
        TEL.PHONE = 5551234;
        for (int i = 1; i <= persons; ++i) {
            name = "Person number " + std::to_string(i);
            PrintBand(*report, 1);
            PrintBand(*report, 3);
            PrintBand(*report, 2);
            PrintBand(*report, 4);
        }
        // Five people do not fill a page, yet a test expects one queue entry for them; ending the
        // page here completes the last, part-filled one.
        EndReportPage(*report);
    }
    robot::WindowRef open()
    {
        context = robot.start([this] { ReportPreview(queue); });
        robot::WindowRef w = robot.window(kPreview);
        // Settling lets the opening layout finish, since several tests measure the image straight
        // away.
        robot.settle();
        return w;
    }
    int finish()
    {
        // CallResponse is read only after the procedure has ended: 1 after Print, 2 after a close
        // or an empty queue.
        robot.waitEnded(context);
        EXPECT_EQ(robot.endReason(context), "");
        return CallResponse;
    }
    int imageWidth(const robot::WindowRef& w) const { return w.position("?ZOOMEDIMAGE").width; }
    // Typing alone does not complete the entry; moving the focus to the page number does, and
    // settling lets the new zoom reach the image.
    void enterZoom(const robot::WindowRef& w, const std::string& text)
    {
        w.type("?ZOOMPCTVAL", text);
        w.focus("?VISIBLEPAGENUMBER");
        robot.settle();
    }

    std::int32_t date = 0, time = 0;
    FixedString<25> name;
    Queue<Entry> queue{[](Entry& e) { return Fields{Var(e.file)}; }};
    // Declared after the queue and the bound variables, so it is destroyed before them.
    std::unique_ptr<Report> report;
    int context = 0;
};

TEST_F(PreviewTest, AnEmptyQueueAnswersTwoWithoutAWindow)
{
    // Cleared first, so that a 2 left by an earlier run cannot pass for this one's answer.
    CallResponse = 0;
    context = robot.start([this] { ReportPreview(queue); });
    robot.waitEnded(context);
    EXPECT_EQ(CallResponse, 2);
    EXPECT_EQ(robot.windowCount(kPreview), 0);
}

TEST_F(PreviewTest, OnePageHasEveryPageButtonDisabled)
{
    makePages(5);
    ASSERT_EQ(QueueCount(queue), 1);
    robot::WindowRef w = open();
    EXPECT_EQ(w.title(), "Report Preview");
    EXPECT_EQ(w.text("?PAGECOUNT"), "of  1");
    // A single page is both first and last, so both pairs of buttons are off at once.
    for (const char* b : {"?FIRSTPAGE", "?PREVPAGE", "?NEXTPAGE", "?LASTPAGE"}) EXPECT_FALSE(w.enabled(b)) << b;
    EXPECT_TRUE(w.shown("?ZOOMEDIMAGE"));
    w.press("?CLOSE");
    EXPECT_EQ(finish(), 2);
}

TEST_F(PreviewTest, PageButtonsFollowThePageAndStopAtTheEnds)
{
    makePages(100);
    const int pages = QueueCount(queue);
    // At least three pages are needed for page 2 to have neighbours on both sides, where all four
    // buttons are enabled.
    ASSERT_GE(pages, 3);
    robot::WindowRef w = open();
    EXPECT_EQ(w.text("?PAGECOUNT"), "of  " + std::to_string(pages));
    auto page = [&] { return std::atoi(w.text("?VISIBLEPAGENUMBER").c_str()); };
    auto shownFile = [&] { return w.text("?ZOOMEDIMAGE"); };
    auto entry = [&](int n) { return queue.peek(n)[0].text(); };
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownFile(), entry(1));
    EXPECT_FALSE(w.enabled("?FIRSTPAGE"));
    EXPECT_FALSE(w.enabled("?PREVPAGE"));
    EXPECT_TRUE(w.enabled("?NEXTPAGE"));
    EXPECT_TRUE(w.enabled("?LASTPAGE"));

    w.press("?NEXTPAGE");
    robot.settle();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(shownFile(), entry(2));
    for (const char* b : {"?FIRSTPAGE", "?PREVPAGE", "?NEXTPAGE", "?LASTPAGE"}) EXPECT_TRUE(w.enabled(b)) << b;

    w.press("?LASTPAGE");
    robot.settle();
    EXPECT_EQ(page(), pages);
    EXPECT_EQ(shownFile(), entry(pages));
    EXPECT_FALSE(w.enabled("?NEXTPAGE"));
    EXPECT_FALSE(w.enabled("?LASTPAGE"));
    EXPECT_TRUE(w.enabled("?PREVPAGE"));

    w.press("?PREVPAGE");
    robot.settle();
    EXPECT_EQ(page(), pages - 1);
    w.press("?FIRSTPAGE");
    robot.settle();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownFile(), entry(1));
    w.press("?CLOSE");
    EXPECT_EQ(finish(), 2);
}

TEST_F(PreviewTest, TypedPagesAreHeldToTheReport)
{
    makePages(100);
    const int pages = QueueCount(queue);
    robot::WindowRef w = open();
    // Each expected page differs from the one before it (1 at opening, then 2, 1, the last, 1), so
    // the wait below cannot be met by the old image.
    struct Case { std::string typed; int shown; } cases[] = {{"2", 2}, {"0", 1}, {"999", pages}, {"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("typed " + c.typed);
        w.type("?VISIBLEPAGENUMBER", c.typed);
        w.focus("?ZOOMPCTVAL");
        robot.waitFor([&] { return w.text("?ZOOMEDIMAGE") == queue.peek(c.shown)[0].text(); }, "page " + std::to_string(c.shown));
        EXPECT_EQ(std::atoi(w.text("?VISIBLEPAGENUMBER").c_str()), c.shown);
    }
    w.close();
    EXPECT_EQ(finish(), 2);
}

TEST_F(PreviewTest, TypedZoomIsHeldBetween25And250)
{
    makePages(5);
    robot::WindowRef w = open();
    Position natural{};
    int naturalWidth = 0;
    {
        // The page's natural size: the border is two units wider at zoom 1.
        enterZoom(w, "100");
        natural = w.position("?ZOOMEDIMAGE");
        naturalWidth = natural.width;
        EXPECT_EQ(w.text("?ZOOMPCTVAL"), "100");
    }
    struct Case { std::string typed; std::string shown; int percent; } cases[] = {
        {"300", "250", 250}, {"10", "25", 25}, {"150", "150", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE("typed " + c.typed);
        enterZoom(w, c.typed);
        robot.waitFor([&] { return w.text("?ZOOMPCTVAL") == c.shown; }, "zoom " + c.shown);
        // The tolerance of 1 covers rounding: a natural width of 333 at 150 % is 499.5, which
        // integer division makes 499.
        EXPECT_NEAR(imageWidth(w), naturalWidth * c.percent / 100, 1);
        // The border's two extra units are scaled too: for a natural width of 200 at 250 %, the
        // image is 500 wide and the border 505.
        EXPECT_NEAR(w.position("?BORDER").width, (naturalWidth + 2) * c.percent / 100, 1);
    }
    w.press("?PRINT");
    EXPECT_EQ(finish(), 1);
}

TEST_F(PreviewTest, ArrowClicksAreAppliedOnceAfterTheLast)
{
    makePages(5);
    robot::WindowRef w = open();
    enterZoom(w, "100");
    int before = imageWidth(w);
    // Three clicks of 5 each take 100 to 115.
    w.spin("?ZOOMPCTVAL", 3);
    // Right after the clicks the page has not moved; a moment later it has, by all three steps.
    EXPECT_EQ(imageWidth(w), before);
    EXPECT_EQ(w.text("?ZOOMPCTVAL"), "115");
    robot.waitFor([&] { return imageWidth(w) != before; }, "the zoom applied");
    // The wait ends at the first change, so steps applied one by one would fail here: from a width
    // of 200, one step gives 210, all three 230.
    EXPECT_NEAR(imageWidth(w), before * 115 / 100, 1);
    w.close();
    EXPECT_EQ(finish(), 2);
}

TEST_F(PreviewTest, FitWidthAndFitHeightFitThePageToTheWindow)
{
    makePages(5);
    robot::WindowRef w = open();
    Position area = w.position();
    // It opens at page width.
    int fitWidth = imageWidth(w);
    EXPECT_LE(fitWidth, area.width);
    // The lower bound rules out a page that merely fits: in a window 400 wide the image must be
    // 381 to 400.
    EXPECT_GT(fitWidth, area.width * 95 / 100);
    // A zoom far from either fit makes sure the button has to change the size.
    enterZoom(w, "250");
    w.press("?FULLHEIGHT");
    robot.settle();
    Position image = w.position("?ZOOMEDIMAGE");
    EXPECT_LE(image.height, area.height);
    EXPECT_GT(image.height, area.height * 95 / 100);
    EXPECT_EQ(std::pair(image.x, image.y), std::pair(1, 1));
    Position border = w.position("?BORDER");
    EXPECT_EQ(std::pair(border.x, border.y), std::pair(0, 0));
    w.press("?FULLWIDTH");
    robot.settle();
    // Exact equality: the fit depends on the window, not on the zoom or fit that came before.
    EXPECT_EQ(imageWidth(w), fitWidth);
    w.close();
    EXPECT_EQ(finish(), 2);
}

// A preview made larger (maximised, or dragged wider) fits the page to the window as it is now.
TEST_F(PreviewTest, FitFollowsTheWindowAfterItWasResized)
{
    makePages(5);
    robot::WindowRef w = open();
    int opened = imageWidth(w);
    Position area = w.position();
    w.resize(area.width * 2, area.height * 2);
    robot.settle();
    w.press("?FULLWIDTH");
    robot.settle();
    // Measured again, because the limits must come from the window's new size.
    Position wider = w.position();
    EXPECT_LE(imageWidth(w), wider.width);
    EXPECT_GT(imageWidth(w), wider.width * 95 / 100);
    // Doubling the window should about double the fitted width; half as much again is a loose
    // bound that a fit to the old size cannot reach.
    EXPECT_GT(imageWidth(w), opened * 3 / 2);
    w.press("?FULLHEIGHT");
    robot.settle();
    Position image = w.position("?ZOOMEDIMAGE");
    EXPECT_LE(image.height, wider.height);
    EXPECT_GT(image.height, wider.height * 95 / 100);
    w.close();
    EXPECT_EQ(finish(), 2);
}

// Pictures of the preview to look at: at page width and at 250 %.
TEST_F(PreviewTest, Pictures)
{
    const char* folder = std::getenv("ZELMORAN_GALLERY_DIR");
    if (!folder) GTEST_SKIP() << "set ZELMORAN_GALLERY_DIR to write the pictures";
    makePages(60);
    robot::WindowRef w = open();
    // Taken before any zoom is entered, while the page is still at its opening width.
    EXPECT_TRUE(w.png(std::string(folder) + "/preview-fit-width.png"));
    enterZoom(w, "250");
    EXPECT_TRUE(w.png(std::string(folder) + "/preview-250.png"));
    w.press("?FULLHEIGHT");
    robot.settle();
    EXPECT_TRUE(w.png(std::string(folder) + "/preview-fit-height.png"));
    w.close();
    EXPECT_EQ(finish(), 2);
}

}  // namespace
