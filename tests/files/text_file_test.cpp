// The text-file driver: lines, line ends, long lines, odd bytes and exclusive opening.
#include "tests/files/station.h"
#include "runtime/files/files.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace zrt;

namespace {

// Checks what each read through the text driver leaves in the record buffer, and how sizes, the
// end of the file and failed openings are reported. A test puts raw bytes in sample.txt, opens it
// through the name variable and reads until LastError turns non-zero. Name, buffer and file
// structure are shared by the tests, so teardown closes the file each time. The locking test runs
// the opener in a second process, which reports its error code as text.
FixedString<80> g_name;
FixedString<255> g_line;
File TEXTFILE{.label = "TEXTFILE", .prefix = "TXT", .driver = DriverKind::Text, .buffer = &g_line,
              .recordSize = sizeof g_line, .nameVar = Var(g_name)};

struct Line {
    std::string text;
    // What FileBytes gives after the read, line end included: "one\r\n" counts 5 for three
    // characters of text.
    long long bytes;
    bool operator==(const Line&) const = default;
};
void PrintTo(const Line& l, std::ostream* os) { *os << "{\"" << l.text << "\", " << l.bytes << "}"; }

class TextFiles : public ::testing::Test {
protected:
    void write(const std::string& content)
    {
        // Binary mode keeps the line ends as given, and the temporary stream closes the file
        // before the driver opens it.
        std::ofstream("sample.txt", std::ios::binary) << content;
        g_name = "sample.txt";
    }
    std::vector<Line> readAll()
    {
        std::vector<Line> lines;
        for (;;) {
            NextRecord(TEXTFILE);
            if (LastError()) break;
            lines.push_back({g_line.str(), FileBytes(TEXTFILE)});
        }
        return lines;
    }
    void TearDown() override { CloseFile(TEXTFILE); }
    station::TempDir dir;
};

TEST_F(TextFiles, LinesAreReadWithTheBytesTheyTook)
{
    const std::string x255(255, 'x'), x254(254, 'x');
    struct Case { const char* what; std::string content; std::vector<Line> lines; };
    // The 255-byte buffer fixes the splits: after 254 x's the two bytes of é would reach 256, so
    // they open the next piece, which takes 2 + 1 + 2 = 5 bytes with its CRLF.
    const Case cases[] = {
        {"LF", "one\ntwo\n", {{"one", 4}, {"two", 4}}},
        {"CRLF, last line unended", "one\r\ntwo", {{"one", 5}, {"two", 3}}},
        {"empty lines", "\n\r\n\n", {{"", 1}, {"", 2}, {"", 1}}},
        {"a long line continues", x255 + "yz\n", {{x255, 255}, {"yz", 3}}},
        {"a character is never split", x254 + "é!\r\n", {{x254, 254}, {"é!", 5}}},
        {"exactly 255", x255 + "\n", {{x255, 256}}},
        {"tabs to columns of 8", "a\tb\n\tc\n", {{"a       b", 4}, {"        c", 3}}},
        {"Latin-1 bytes", "caf\xE9\n", {{"café", 5}}},
        {"control characters", std::string("x\0y\x01z\n", 6), {{"x y z", 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.content);
        FileOpen(TEXTFILE, AccessReadDenyAll);
        ASSERT_EQ(LastError(), 0);
        // Before the first read FileBytes gives the size of the whole file; after a read, that of
        // the line.
        EXPECT_EQ(FileBytes(TEXTFILE), static_cast<long long>(c.content.size()));
        FileSet(TEXTFILE);
        EXPECT_THAT(readAll(), ::testing::ElementsAreArray(c.lines));
        EXPECT_EQ(LastError(), ErrRecordNotFound);
        // Back to the start: the same first line again.
        FileSet(TEXTFILE);
        NextRecord(TEXTFILE);
        EXPECT_EQ(g_line.str(), c.lines.front().text);
        CloseFile(TEXTFILE);
    }
}

TEST_F(TextFiles, AnEmptyFileHasNoSizeAndNoLines)
{
    write("");
    FileOpen(TEXTFILE, AccessReadDenyAll);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(FileBytes(TEXTFILE), 0);
    NextRecord(TEXTFILE);
    EXPECT_EQ(LastError(), ErrRecordNotFound);
}

TEST_F(TextFiles, AMissingFileOrABlankNameIsNotFound)
{
    g_name = "nothing.txt";
    FileOpen(TEXTFILE, AccessReadDenyAll);
    EXPECT_EQ(LastError(), ErrFileNotFound);
    g_name = "";
    FileOpen(TEXTFILE, AccessReadDenyAll);
    EXPECT_EQ(LastError(), ErrFileNotFound);
}

station::Register textOpener("open-text", [](const station::Args& args) {
    g_name = args.at(0);
    FileOpen(TEXTFILE, AccessReadDenyAll);
    station::Say(std::to_string(LastError()));
    return 0;
});

TEST_F(TextFiles, DenyAllKeepsOurOtherProcessesOut)
{
    write("text\n");
    FileOpen(TEXTFILE, AccessReadDenyAll);
    ASSERT_EQ(LastError(), 0);
    // The second opening must come from another process; once the file is closed here, the same
    // opener gets 0.
    auto other = station::Process::Start("open-text", {"sample.txt"});
    EXPECT_EQ(other.read(), std::to_string(ErrAccessDenied));
    EXPECT_EQ(other.wait(), 0);
    CloseFile(TEXTFILE);
    auto again = station::Process::Start("open-text", {"sample.txt"});
    EXPECT_EQ(again.read(), "0");
    EXPECT_EQ(again.wait(), 0);
}

}  // namespace
