// The report runtime: bands on pages, page files and their folder, printing on close.
#include "runtime/core/errors.h"
#include "runtime/report/report.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/definition.h"
#include "tests/files/station.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zrt;
namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it wrote to standard output. The exit status is dropped
// and a command that can't be started gives an empty string, so callers judge by the text alone.
std::string Capture(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}
bool HavePoppler() { return !Capture("command -v pdftotext pdfinfo 2>/dev/null").empty(); }
// Reads the number after "Pages:" in pdfinfo's output; the 6 skips that word and atoi skips the
// blanks behind it. A missing or unreadable PDF has no such line and gives -1, which equals no
// expected count.
int PdfPages(const fs::path& pdf)
{
    std::string info = Capture("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}
// Pages count from 1, and the same number as first and last limits the text to one page. The
// -layout option keeps the text as it lies on the page, so positions in the string can be compared
// to check the order down the page.
std::string PdfText(const fs::path& pdf, int page)
{
    return Capture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' - 2>/dev/null");
}

ControlDef Text(const std::string& text, int x, int y)
{
    ControlDef c;
    c.kind = ControlKind::String;
    c.text = text;
    c.at = {x, y, 3000, 160};
    return c;
}
// The name ties the control to the entry of the same name in the fixture's bindings(). The size is
// given for text only; the Long controls leave it 0.
ControlDef Shows(const std::string& name, const std::string& picture, VarKind type, int x, int size = 0)
{
    ControlDef c;
    c.kind = ControlKind::Display;
    c.name = name;
    c.picture = picture;
    c.var.type = type;
    c.var.size = size;
    c.at = {x, 0, 2000, 160};
    return c;
}

// A report whose print area holds exactly three 1000-high lines: a header and a footer on every
// page, a line band and a phone band.
StructureDef Listing()
{
    StructureDef s;
    s.module = "reporttest";
    s.label = "LISTING$REPORT";
    s.kind = StructureKind::Report;
    s.font.face = "Arial";
    s.font.size = 10;
    // The height of 3000 is what the page breaks in the tests rest on: three bands of 1000 fill it
    // and a fourth starts a new page. Changing it, or a band's height, changes the expected page
    // counts.
    s.printArea = {1000, 1000, 6000, 3000};
    BandDef header;
    header.at = {1000, 200, 6000, 500};
    header.controls = {Text("Listing head", 0, 0)};
    BandDef footer;
    footer.at = {1000, 10000, 6000, 500};
    footer.controls = {Text("Listing foot", 0, 0)};
    BandDef line;
    line.at.height = 1000;
    line.controls = {Shows("?NAME", "s20", VarKind::Text, 0, 20)};
    BandDef phone;
    phone.at.height = 1000;
    phone.controls = {Shows("?PHONE", "p###-####pb", VarKind::Long, 0), Shows("?DAY", "d4b", VarKind::Long, 2500)};
    BandDef listing;  // a line of text as long as a text file's, with no width of its own
    listing.at.height = 200;
    ControlDef longText = Shows("?LONG", "s255", VarKind::Text, 0, 255);
    // Shows gave the control a width and a height; taking them away leaves the print area's right
    // edge as the only limit on the text.
    longText.at.width.reset();
    longText.at.height.reset();
    listing.controls = {longText};
    s.header = header;
    s.footer = footer;
    // PrintBand picks a band by its place in this list, counted from 1: 1 is the line, 2 the phone
    // and 3 the long text. Band 4 is used below as one that does not exist.
    s.details = {line, phone, listing};
    NumberStructure(s);
    return s;
}

// The queue's record for one finished page: the page file's name, which must fit 80 characters.
struct Entry {
    FixedString<80> file;
};

// Gives each test its own temporary folder and sends printing to out.pdf beside it. Page files are
// written below that folder, so leftovers() shows whether a report removed them. The bound
// variables are members, which lets a test change them between bands.
class ReportRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is made before TMPDIR names it, and starts empty so that whatever is found
        // there later came from this test.
        fs::create_directories(dir.path() / "tmp");
        ::setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
        OverridePrintTarget((dir.path() / "out.pdf").string());
    }
    void TearDown() override
    {
        // The target and TMPDIR belong to the whole process, so both are put back or the next test
        // would inherit them.
        OverridePrintTarget("");
        ::unsetenv("TMPDIR");
    }
    // The bindings refer to the members and do not freeze their values: a band prints what the
    // variable holds when PrintBand is called, which is how printLines gets a new name on each
    // line.
    Bindings bindings() { return {{"?NAME", Var(name)}, {"?PHONE", Var(phone)}, {"?DAY", Var(day)}, {"?LONG", Var(longText)}}; }
    // Lists folders as well as files, so a page folder left behind empty counts too.
    std::vector<fs::path> leftovers() const
    {
        std::vector<fs::path> left;
        for (auto& e : fs::recursive_directory_iterator(dir.path() / "tmp")) left.push_back(e.path());
        return left;
    }
    // Prints `lines` line bands named "Line 1" ...
    void printLines(ReportHandle r, int lines)
    {
        for (int i = 1; i <= lines; ++i) {
            name = "Line " + std::to_string(i);
            PrintBand(r, 1);
        }
    }

    station::TempDir dir;
    robot::Robot robot;
    StructureDef definition = Listing();
    FixedString<20> name;
    FixedString<255> longText;
    std::int32_t phone = 0, day = 0;
    // The function lists a record's fields for the runtime, so field 0 of an entry is the file
    // name.
    Queue<Entry> queue{[](Entry& e) { return Fields{Var(e.file)}; }};
};

TEST_F(ReportRuntime, BandsFillThePrintAreaAndABandThatDoesNotFitStartsAPage)
{
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed";
    fs::path out = dir.path() / "out.pdf";
    {
        Report r(definition, bindings());
        OpenReport(r);
        printLines(r, 7);  // 3 + 3 + 1
        phone = 5551234;
        day = 0;
        PrintBand(r, 2);   // fits beside line 7
        EXPECT_EQ(ReportPageCount(r), 2);
        EXPECT_TRUE(CloseReport(r));  // no preview queue: printed on close, last page included
    }
    ASSERT_EQ(PdfPages(out), 3);
    struct Page { std::vector<std::string> has, hasNot; } pages[] = {
        {{"Listing head", "Line 1", "Line 2", "Line 3", "Listing foot"}, {"Line 4"}},
        {{"Listing head", "Line 4", "Line 5", "Line 6", "Listing foot"}, {"Line 3", "Line 7"}},
        {{"Listing head", "Line 7", "555-1234", "Listing foot"}, {"Line 6"}},
    };
    // The table counts from 0 and the PDF's pages from 1.
    for (int p = 0; p < 3; ++p) {
        std::string text = PdfText(out, p + 1);
        for (const std::string& s : pages[p].has) EXPECT_NE(text.find(s), std::string::npos) << "page " << p + 1 << " lacks " << s;
        for (const std::string& s : pages[p].hasNot) EXPECT_EQ(text.find(s), std::string::npos) << "page " << p + 1 << " has " << s;
    }
    // Lines keep their order down the page.
    std::string first = PdfText(out, 1);
    EXPECT_LT(first.find("Listing head"), first.find("Line 1"));
    EXPECT_LT(first.find("Line 1"), first.find("Line 2"));
    EXPECT_LT(first.find("Line 3"), first.find("Listing foot"));
    EXPECT_EQ(leftovers(), std::vector<fs::path>{});
}

TEST_F(ReportRuntime, DisplayStringsAreFormattedThroughTheirPictures)
{
    std::vector<PrintedBand> printed;
    // The trace receives every band's formatted strings, so the pictures can be checked without
    // making a PDF.
    TraceBands([&](const PrintedBand& b) { printed.push_back(b); });
    Report r(definition, bindings());
    OpenReport(r);
    // A zero prints as an empty string under both pictures, and each case leaves one of the two
    // values zero to show it.
    struct Case { std::int32_t phone, day; std::vector<std::string> texts; } cases[] = {
        {5551234, 0, {"555-1234", ""}},
        {0, 154298, {"", "June 15, 2023"}},
    };
    for (const Case& c : cases) {
        phone = c.phone;
        day = c.day;
        PrintBand(r, 2);
        EXPECT_EQ(printed.back().texts, c.texts);
    }
    // The trace holds a reference to the local list, so it is taken off before that list goes
    // away.
    TraceBands({});
    PrintBand(r, 4);
    // Listing has three detail bands; asking for a fourth sets the error code and does not throw.
    EXPECT_EQ(LastError(), 35) << "a band the report does not have";
}

TEST_F(ReportRuntime, AnUnsizedTextIsCutAtThePrintAreasRightEdge)
{
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed";
    std::string words;
    // Each word is four characters and a blank, so 45 words make 225 characters. That fits the 255
    // of the variable and its picture, and a missing word can only have been cut by the page's
    // edge.
    for (int i = 1; i <= 45; ++i) words += (i < 10 ? "w00" : "w0") + std::to_string(i) + " ";
    longText = words;
    {
        Report r(definition, bindings());
        OpenReport(r);
        PrintBand(r, 3);
        EXPECT_TRUE(CloseReport(r));
    }
    std::string text = PdfText(dir.path() / "out.pdf", 1);
    EXPECT_NE(text.find("w001 w002"), std::string::npos) << text;
    // The print area ends an inch before the paper does: the words in that inch are not printed.
    EXPECT_NE(text.find("w012"), std::string::npos) << text;
    // Words 13 to 17 are deliberately not checked: where exactly the cut falls depends on the
    // width of the font in use.
    EXPECT_EQ(text.find("w018"), std::string::npos) << "the line ran past the print area: " << text;
}

TEST_F(ReportRuntime, PageFilesGoIntoTheQueueInOrderInAPrivateFolder)
{
    Report r(definition, bindings());
    OpenReport(r);
    // Set before the first page is full, so that all three pages reach the queue.
    SetReportProperty(r, PropPreviewQueue, queue);
    printLines(r, 7);
    EndReportPage(r);
    EndReportPage(r);  // nothing printed since: no empty page
    ASSERT_EQ(QueueCount(queue), 3);
    std::vector<std::string> files = ReportPageFiles(r);
    for (int n = 1; n <= 3; ++n) {
        // Queue entries count from 1 and the vector from 0.
        EXPECT_EQ(queue.peek(n)[0].text(), files[n - 1]);
        EXPECT_LE(files[n - 1].size(), 80u) << "the name must fit the queue's 80 characters";
        PageSize size = PageFileSize(files[n - 1]);
        EXPECT_EQ(std::pair(size.width, size.height), std::pair(816, 1056));
    }
    struct stat st{};
    // The folder is looked at before CloseReport, which removes it with the pages.
    ASSERT_EQ(::stat(ReportFolder(r).c_str(), &st), 0);
    // The mask drops the file type bits. What remains must be access for the owner alone, since
    // page files hold the report's data.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Closing succeeds even though nothing is printed: with a preview queue, printing has to be
    // asked for.
    EXPECT_TRUE(CloseReport(r));  // a preview queue without print-on-close: nothing printed
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
    EXPECT_EQ(leftovers(), std::vector<fs::path>{});
}

TEST_F(ReportRuntime, PrintOnClosePrintsThePreviewedPages)
{
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are needed";
    Report r(definition, bindings());
    OpenReport(r);
    SetReportProperty(r, PropPreviewQueue, queue);
    // Five lines are one full page of three and a second page of two.
    printLines(r, 5);
    EndReportPage(r);
    // The property still takes effect after the pages have been made, as it would when a user
    // decides to print while looking at the preview.
    SetReportProperty(r, PropPrintOnClose, 1);
    EXPECT_EQ(GetReportProperty(r, PropPrintOnClose), 1);
    EXPECT_TRUE(CloseReport(r));
    EXPECT_EQ(PdfPages(dir.path() / "out.pdf"), 2);
    EXPECT_EQ(leftovers(), std::vector<fs::path>{});
}

TEST_F(ReportRuntime, PageFilesGoWhenTheProcedureLeavesThroughAnError)
{
    std::string folder;
    int ctx = robot.start([&] {
        Frame returnPoint;
        returnPoint.run([&] {
            Report r(definition, bindings());
            OpenReport(r);
            // Four lines finish the first page, so page files exist when the procedure is left.
            printLines(r, 4);
            folder = ReportFolder(r);
            // Leaves straight to returnPoint without reaching CloseReport. The report's destructor
            // then removes the page files and, unlike a close, prints nothing.
            LeaveFrame();
        });
    });
    robot.waitEnded(ctx);
    // An empty name would make the check below pass without testing a folder, so the procedure
    // must have got as far as setting it.
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
}

TEST_F(ReportRuntime, WithoutAPrinterThePagesBecomeANewPdfInTheDataFolder)
{
    // Undoes the target from SetUp, so the report has to look for a real printer.
    OverridePrintTarget("");
    if (PrinterAvailable()) GTEST_SKIP() << "a printer is installed; this test would print on it";
    // The name is the report's label up to the "$". Since it is taken, the first run must choose
    // LISTING-2.pdf and the second, finding that too, LISTING-3.pdf.
    std::fstream(dir.path() / "LISTING.pdf", std::ios::out) << "an earlier report";
    for (const char* expected : {"LISTING-2.pdf", "LISTING-3.pdf"}) {
        // CloseReport shows a message with the new file's path and waits for its answer, so the
        // report runs in a context of its own while the test answers.
        int ctx = robot.start([&] {
            Report r(definition, bindings());
            OpenReport(r);
            printLines(r, 2);
            CloseReport(r);
        });
        robot::MessageBoxRef box = robot.messageBox();
        EXPECT_NE(box.text().find((dir.path() / expected).string()), std::string::npos) << box.text();
        box.answer(ButtonOK);
        robot.waitEnded(ctx);
        EXPECT_TRUE(fs::exists(dir.path() / expected));
    }
    std::ifstream earlier(dir.path() / "LISTING.pdf");
    std::string kept((std::istreambuf_iterator<char>(earlier)), {});
    EXPECT_EQ(kept, "an earlier report");
    EXPECT_EQ(leftovers(), std::vector<fs::path>{});
}

TEST_F(ReportRuntime, FoldersOfCopiesThatEndedWithoutCleaningUpAreRemoved)
{
    // A process that has ended, and one that runs (this one's parent).
    pid_t gone = ::fork();
    // _exit ends the child without running the test program's exit handlers. The wait then
    // matters: a child not yet waited for still has an entry in the process table and could pass
    // for a running one.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // An owner of 0 stands for a folder without an owner file. Only a folder with the report
    // prefix whose recorded owner has ended may be removed.
    struct Left { const char* name; long owner; bool kept; } folders[] = {
        {"zelmoran-report-Gone01", gone, false},
        {"zelmoran-report-Alive1", ::getppid(), true},
        {"zelmoran-report-NoOwnr", 0, true},   // not one of ours to judge
        {"other-folder-Gone02", gone, true},   // not a page folder at all
    };
    for (const Left& f : folders) {
        fs::create_directories(dir.path() / "tmp" / f.name);
        // The owner file holds the process number as text, which is what tells a dead run's folder
        // from a live one's.
        if (f.owner) std::ofstream(dir.path() / "tmp" / f.name / "owner") << f.owner << "\n";
        std::ofstream(dir.path() / "tmp" / f.name / "page-00001.qpic") << "x";
    }
    {
        Report r(definition, bindings());
        OpenReport(r);
        printLines(r, 4);  // the first page makes this run's folder
        EXPECT_EQ(ReportPageCount(r), 1);
    }
    for (const Left& f : folders) EXPECT_EQ(fs::exists(dir.path() / "tmp" / f.name), f.kept) << f.name;
    for (const Left& f : folders) fs::remove_all(dir.path() / "tmp" / f.name);
}

TEST_F(ReportRuntime, AMissingBindingIsNamed)
{
    try {
        // Only ?NAME is bound. The constructor itself throws, and names ?PHONE, the first unbound
        // control in band order, together with the report's label.
        Report r(definition, {{"?NAME", Var(name)}});
        FAIL() << "opened without ?PHONE";
    } catch (const DefinitionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("LISTING$REPORT ?PHONE"), std::string::npos) << e.what();
    }
}

}  // namespace
