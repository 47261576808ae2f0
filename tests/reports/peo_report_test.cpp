// The Rolodex report end to end: the bands each person gets, the progress window, Cancel and the
// close box, the empty file, and Print through the preview.
#include "support.h"

#include "program/globals.h"
#include "program/procedures.h"

#include <fstream>

using namespace zrt;
using reportstest::ReportTest;

namespace {

constexpr const char* kProgress = "PEOREPORT$PROGRESSWINDOW";
constexpr const char* kPreview = "REPORTPREVIEW$PREVIEWWINDOW";

struct Bands {
    std::vector<int> numbers;
    std::vector<reportstest::fs::path> pageFiles;
    std::vector<PrintedBand> printed;
};

class PeoReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        TraceBands([this](const PrintedBand& b) {
            if (b.label != "PEOREPORT$REPORT") return;
            bands.numbers.push_back(b.band);
            bands.printed.push_back(b);
        });
    }
    // Runs the report up to its preview; returns the preview (the test answers it).
    robot::WindowRef startToPreview()
    {
        context = robot.start(PeoReport);
        return robot.window(kPreview);
    }
    int finish()
    {
        robot.waitEnded(context);
        EXPECT_EQ(robot.endReason(context), "");
        return CallResponse;
    }
    // The band numbers printed for the person whose full name begins so.
    std::vector<int> bandsOf(const std::string& name) const
    {
        std::vector<int> out;
        bool in = false;
        for (const PrintedBand& b : bands.printed) {
            if (b.band == 1) in = !b.texts.empty() && b.texts[0].rfind(name, 0) == 0;
            if (in) out.push_back(b.band);
        }
        return out;
    }

    Bands bands;
    int context = 0;
};

TEST_F(PeoReportTest, EachPersonGetsHisBandsInOrder)
{
    AddPerson(1, "Ann", "Alpha", "Acme", "Clerk");
    AddPerson(2, "Bob", "Bravo");
    AddPhone(2, "Home", 212, 5551234);
    AddPhone(2, "Office", 0, 5550001);
    AddPhone(2, "Mobile", 917, 0);
    AddPerson(3, "Cy", "Charlie");
    AddPhone(3, "Home", 415, 1234567);

    robot::WindowRef preview = startToPreview();
    EXPECT_EQ(bandsOf("Ann Alpha"), (std::vector<int>{1}));
    EXPECT_EQ(bandsOf("Bob Bravo"), (std::vector<int>{1, 3, 2, 2, 2, 4}));
    EXPECT_EQ(bandsOf("Cy Charlie"), (std::vector<int>{1, 3, 2, 4}));
    // Display strings go through their pictures, blank for zero where the picture says so.
    ASSERT_GE(bands.printed.size(), 5u);
    EXPECT_EQ(bands.printed[0].texts, (std::vector<std::string>{"Ann Alpha", "Acme", "Clerk"}));
    // TELEPHONE is in ROLSYSID, LOCATION order: Home, Mobile, Office.
    EXPECT_EQ(bands.printed[3].texts, (std::vector<std::string>{"Home", "(212)", "555-1234"}));
    EXPECT_EQ(bands.printed[4].texts, (std::vector<std::string>{"Mobile", "(917)", ""}));
    EXPECT_EQ(bands.printed[5].texts, (std::vector<std::string>{"Office", "", "555-0001"}));
    preview.press("?CLOSE");
    EXPECT_EQ(finish(), 1);  // every person was processed, printed or not
    EXPECT_FALSE(reportstest::fs::exists(printed()));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(PeoReportTest, FullNameIsFirstNameOneBlankLastNameCutAt25)
{
    AddPerson(1, "Christopher", "Lee");                                // trailing blanks of the first name go
    AddPerson(2, "Maximiliana Rosalind", "Worthington-Smythe Jr");    // 20 + 1 + 20, cut at 25
    robot::WindowRef preview = startToPreview();
    ASSERT_EQ(bands.printed.size(), 2u);
    EXPECT_EQ(bands.printed[0].texts[0], "Christopher Lee");
    EXPECT_EQ(bands.printed[1].texts[0], "Maximiliana Rosalind Wort");
    EXPECT_EQ(bands.printed[1].texts[0].size(), 25u);
    preview.close();
    EXPECT_EQ(finish(), 1);
}

TEST_F(PeoReportTest, ProgressShowsTheShareReadAfterEachPerson)
{
    AddPeople(200);
    std::string textAt100, textAtStart;
    int widthAt100 = -1;
    robot::WindowRef progress;
    TraceBands([&](const PrintedBand& b) {
        if (b.band != 1) return;
        bands.printed.push_back(b);
        // Read as the procedure set it (the robot's reading trims the alignment blanks away).
        if (bands.printed.size() == 1) textAtStart = GetProperty(3, PropText);
        if (bands.printed.size() == 100) {
            // Person 100 has been read and is now printed: the window shows what reading him made it.
            textAt100 = GetProperty(3, PropText);
            widthAt100 = progress.position("?PROGRESS:THERMOMETER").width;
        }
    });
    context = robot.start(PeoReport);
    progress = robot.window(kProgress);
    EXPECT_EQ(progress.title(), "Generating Report");
    EXPECT_EQ(progress.text("?PROGRESS:USERSTRING"), "Printing Rolodex");
    robot::WindowRef preview = robot.window(kPreview);
    EXPECT_EQ(textAtStart, "  0.5% Completed");
    EXPECT_EQ(textAt100, " 50.0% Completed");
    EXPECT_EQ(widthAt100, 50);
    EXPECT_EQ(bands.printed.size(), 200u);
    preview.close();
    EXPECT_EQ(finish(), 1);
}

TEST_F(PeoReportTest, CancelAndTheCloseBoxPrintNothingAndShowNoPreview)
{
    AddPeople(3000, 1);
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        bands = {};
        context = robot.start(PeoReport);
        robot::WindowRef progress = robot.window(kProgress);
        robot.waitFor([&] { return bands.numbers.size() > 100; }, "the report under way");
        if (closeBox) progress.close();
        else progress.press("?PROGRESS:CANCEL");
        robot.waitEnded(context);
        EXPECT_EQ(CallResponse, 2);
        EXPECT_FALSE(robot.hasWindow(kPreview));
        EXPECT_LT(bands.numbers.size(), 6000u) << "the report ran on to the end";
        EXPECT_FALSE(reportstest::fs::exists(printed()));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(PeoReportTest, AnEmptyFileEndsWithTwoAndNoPreview)
{
    context = robot.start(PeoReport);
    robot.waitEnded(context);
    EXPECT_EQ(CallResponse, 2);
    EXPECT_TRUE(bands.numbers.empty());
    EXPECT_FALSE(robot.hasWindow(kPreview));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(PeoReportTest, PrintPrintsExactlyThePreviewedPages)
{
    if (!reportstest::HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed";
    AddPeople(150, 2);
    robot::WindowRef preview = startToPreview();
    // What the preview shows: the page files its queue names, kept aside before printing.
    std::vector<std::string> pages;
    for (const auto& e : reportstest::fs::directory_iterator(tmp()))
        for (const auto& f : reportstest::fs::directory_iterator(e.path()))
            if (f.path().extension() == ".qpic") pages.push_back(f.path().string());
    std::sort(pages.begin(), pages.end());
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(preview.text("?PAGECOUNT"), "of  " + std::to_string(pages.size()));
    reportstest::fs::path shown = dir.path() / "shown.pdf";
    ASSERT_TRUE(PageFilesToPdf(pages, shown.string()));

    preview.press("?PRINT");
    EXPECT_EQ(finish(), 1);
    ASSERT_TRUE(reportstest::fs::exists(printed()));
    ASSERT_EQ(reportstest::PdfPages(printed()), static_cast<int>(pages.size()));
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p) {
        std::string text = reportstest::PdfText(printed(), p);
        EXPECT_EQ(text, reportstest::PdfText(shown, p)) << "page " << p;
        EXPECT_NE(text.find("Sample Rolodex Report"), std::string::npos) << "page " << p << " has no header";
    }
    // The people in name order across the pages, each once.
    std::string all;
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p) all += reportstest::PdfText(printed(), p);
    std::size_t at = 0;
    for (int i = 1; i <= 150; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Pat Person%04d", i);
        std::size_t found = all.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        at = found + 1;
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
