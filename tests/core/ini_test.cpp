/*
 * Checks how settings are looked up, added and replaced in INI files, both as plain text edits and
 * through real files. The fixture points XDG_CONFIG_HOME at a fresh folder, so the runtime's reads
 * and writes land where a test can compare the raw bytes. Beyond the values themselves, the tests
 * hold writes to leaving unrelated text as it was, whether the file is malformed, read-only or
 * very large. The last two fork child processes to show that concurrent writers lose nothing and
 * that a killed writer leaves a complete file.
 */
#include "runtime/core/decimal.h"
#include "runtime/core/ini.h"
#include "runtime/core/ini_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zrt {
namespace {

namespace fs = std::filesystem;

// Each test gets its own configuration folder.
class Ini : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/zelmo-ini-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        home_ = tmpl;
        ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home_); }

    // SetUp does not create the zelmoran folder; it appears with writeFile or with the first
    // successful PutIniValue.
    std::string path() const { return home_ + "/zelmoran/ZELMORAN.INI"; }
    void writeFile(const std::string& content) const
    {
        fs::create_directories(home_ + "/zelmoran");
        // The temporary stream is flushed and closed at the end of this statement, so the next
        // read sees the whole content.
        std::ofstream(path(), std::ios::binary) << content;
    }
    std::string readFile() const
    {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string home_;
};

TEST_F(Ini, MissingEntriesGiveTheDefaultAndWritesCreateWhatIsNeeded)
{
    EXPECT_EQ(IniPath("ZELMORAN.INI"), path());
    EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Defaults", "Version", "99"), "99") << "no file";
    EXPECT_EQ(GetIniNumber("ZELMORAN.INI", "Defaults", "Version", 99), 99);

    PutIniValue("ZELMORAN.INI", "Defaults", "Version", "1");
    EXPECT_EQ(readFile(), "[Defaults]\nVersion=1\n");
    EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Other", "Version", "d"), "d") << "no section";
    EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Defaults", "Missing", "d"), "d") << "no key";

    PutIniValue("ZELMORAN.INI", "PeoView", "XPosit", "12");
    // The names differ in case from the stored ones, so the existing line is replaced and keeps
    // the spelling Version. Extra then goes to the end of its own section, ahead of [PeoView], not
    // to the end of the file.
    PutIniValue("ZELMORAN.INI", "defaults", "VERSION", "2.5");
    PutIniValue("ZELMORAN.INI", "Defaults", "Extra", "x");
    EXPECT_EQ(readFile(), "[Defaults]\nVersion=2.5\nExtra=x\n[PeoView]\nXPosit=12\n");
}

TEST_F(Ini, NamesMatchInAnyCaseButValuesStayAsStored)
{
    PutIniValue("ZELMORAN.INI", "PeoView", "Maximize", "yes");
    EXPECT_EQ(GetIniValue("ZELMORAN.INI", "PEOVIEW", "maximize"), "yes");
    EXPECT_EQ(GetIniValue("ZELMORAN.INI", " peoview ", " MAXIMIZE "), "yes");
}

TEST_F(Ini, NumbersAreWrittenInTheRuntimesTextAndReadBack)
{
    struct Case { double v; const char* text; };
    const Case cases[] = {{100, "100"}, {0.028, "0.028"}, {-3, "-3"}, {0, "0"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) {
        PutIniNumber("ZELMORAN.INI", "PeoView", "LIST1XPOS", c.v);
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "PeoView", "LIST1XPOS"), c.text);
        // The comparison is exact, so the text of 1/3 must carry enough digits to give back the
        // same double. The default 7 is none of the cases, so falling back to it would show.
        EXPECT_EQ(GetIniNumber("ZELMORAN.INI", "PeoView", "LIST1XPOS", 7), c.v);
    }
    // A text counts as a number only as a whole: "12px" gives the default, not 12, and so does an
    // entry that exists but is empty.
    for (const char* stored : {"", "abc", "12px", "0x10", "nan", "inf", "1..2"}) {
        PutIniValue("ZELMORAN.INI", "PeoView", "Width", stored);
        EXPECT_EQ(GetIniNumber("ZELMORAN.INI", "PeoView", "Width", 0.1), 0.1) << '"' << stored << '"';
    }
}

// A browse measures each control as a fraction of its window, keeps it with three places, writes it
// and on later openings reads it back (0.1 when missing) to lay the controls out again.
TEST_F(Ini, BrowseFractionsReadBackToTheValuesStored)
{
    using Fraction = Decimal<3, 3>;
    struct Case { int part, whole; const char* stored; };
    // Ratios are rounded to three places: 4/140 is 0.02857 and becomes 0.029. All three digits
    // stand after the point, so 150/100 cannot be held and stops at the largest value, 0.999.
    const Case cases[] = {
        {4, 140, "0.029"}, {4, 100, "0.04"}, {88, 140, "0.629"}, {92, 100, "0.92"},
        {0, 100, "0"},     {150, 100, "0.999"},  // a control reaching beyond its window
    };
    for (const auto& c : cases) {
        Fraction measured = Fraction::ratio(c.part, c.whole);
        PutIniNumber("ZELMORAN.INI", "PeoView", "LIST1XPOS", measured.toReal());
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", "PeoView", "LIST1XPOS"), c.stored);
        Fraction back(GetIniNumber("ZELMORAN.INI", "PeoView", "LIST1XPOS", 0.1));
        EXPECT_EQ(back, measured) << c.part << "/" << c.whole;
        // The fraction's own text form reads back just as well.
        PutIniValue("ZELMORAN.INI", "PeoView", "LIST1YPOS", measured.text());
        EXPECT_EQ(Fraction(GetIniNumber("ZELMORAN.INI", "PeoView", "LIST1YPOS", 0.1)), measured);
    }
    EXPECT_EQ(Fraction(GetIniNumber("ZELMORAN.INI", "PeoView", "BUTTON2XPOS", 0.1)).text(), "0.100");

    // The list of a 140 by 100 window at (4, 4) sized 88 by 92, laid out again in 280 by 200.
    const int list[4] = {4, 4, 88, 92}, measuredIn[4] = {140, 100, 140, 100}, laidOutIn[4] = {280, 200, 280, 200};
    // The stored fractions are rounded, yet the doubled window gives doubled places: 4/140 is kept
    // as 0.029, and 0.029 * 280 is 8.12, so 8; 88/140 is kept as 0.629, and 0.629 * 280 is 176.12,
    // so 176.
    const int expected[4] = {8, 8, 176, 184};
    const char* keys[4] = {"LIST1XPOS", "LIST1YPOS", "LIST1Width", "LIST1Height"};
    for (int i = 0; i < 4; ++i)
        PutIniNumber("ZELMORAN.INI", "PeoView", keys[i], Fraction::ratio(list[i], measuredIn[i]).toReal());
    for (int i = 0; i < 4; ++i) {
        Fraction f(GetIniNumber("ZELMORAN.INI", "PeoView", keys[i], 0.1));
        EXPECT_EQ(f.multiplyToWhole(laidOutIn[i]), expected[i]) << keys[i];
    }
}

TEST_F(Ini, ACorruptFileIsReadAsFarAsItMakesSenseAndKeptByWrites)
{
    std::string garbage = "\x01\x02\xff\xfe binary\0stuff";
    garbage.push_back('\0');
    // A single line of 1 MiB, so finding the entries after it must not depend on a limit to line
    // length.
    std::string huge(1 << 20, 'x');
    std::string original = "stray=before any section\r\n"
                           "[Main]\r\n"
                           "no equals sign here\r\n" + garbage + "\r\n" + huge + "\r\n"
                           "; Width=1\r\n"
                           "  Width = 640  \r\n"
                           "Width=800\r\n"
                           "=nokey\r\n"
                           "[Broken\r\n"
                           "Height=480\r\n"
                           "[Other]\r\n"
                           "Height=1\r\n";
    writeFile(original);

    struct Case { const char* section; const char* key; const char* value; };
    // An entry ahead of the first header belongs to no section, and the line "=nokey" cannot be
    // reached by asking for an empty key. The commented-out Width does not count as the first one.
    const Case reads[] = {
        {"Main", "Width", "640"},   // blanks around key and value ignored; the first entry wins
        {"Main", "Height", "480"},  // a header without its ']' is not a header
        {"Other", "Height", "1"},
        {"Main", "stray", "<default>"},
        {"Main", "", "<default>"},
    };
    for (const auto& c : reads)
        EXPECT_EQ(GetIniValue("ZELMORAN.INI", c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;

    PutIniValue("ZELMORAN.INI", "Main", "Width", "1024");
    PutIniValue("ZELMORAN.INI", "Other", "Maximize", "No");
    std::string expected = original;
    // The 15 characters are the old line with its blanks but without its line end. Only this first
    // Width changes; the later Width=800 stays. Other is the last section, so its new entry ends
    // the file and takes the CRLF used there.
    expected.replace(expected.find("  Width = 640  "), 15, "Width=1024");
    expected += "Maximize=No\r\n";
    EXPECT_EQ(readFile(), expected) << "every other byte stays";
}

TEST_F(Ini, WritesThatWouldChangeTheFilesStructureAreRefused)
{
    PutIniValue("ZELMORAN.INI", "Main", "Width", "1");
    const std::string before = readFile();
    struct Case { const char* section; const char* key; std::string value; };
    // Each of these would read back as something else: a line break in a value could start a new
    // header or entry, an equals sign would split the key early, and a bracket could end or begin
    // a header.
    const Case cases[] = {
        {"Main", "Width", "2\n[Evil]"}, {"Main", "Width", "2\rX=1"}, {"Main", "Wi=dth", "2"},
        {"Ma]in", "Width", "2"},        {"", "Width", "2"},          {"Main", " ", "2"},
        {"Main", "[Width", "2"},        {"Main", "Width", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) PutIniValue("ZELMORAN.INI", c.section, c.key, c.value);
    EXPECT_EQ(readFile(), before);

    // Only a plain file name is accepted. For these the path is empty, a write does nothing and a
    // read gives the default.
    for (const char* name : {"../ZELMORAN.INI", "/etc/passwd", "", ".."}) {
        EXPECT_EQ(IniPath(name), "") << name;
        PutIniValue(name, "Main", "Width", "2");
        EXPECT_EQ(GetIniValue(name, "Main", "Width", "d"), "d") << name;
    }
    // This is where "../ZELMORAN.INI" would have landed, one level above the zelmoran folder.
    EXPECT_FALSE(fs::exists(home_ + "/ZELMORAN.INI"));
}

// Files a save must not rewrite: one the user made read-only, and one too large to read whole.
// Saving a window's place then changes nothing, not the bytes, not the file itself, not its mode.
TEST_F(Ini, SavingAPlaceLeavesReadOnlyAndOversizedFilesWhole)
{
    struct Case { const char* what; std::string content; fs::perms mode; };
    // The filler alone is 16 MiB, so the header and entry around it take the file over that size.
    const std::string tail(16 * 1024 * 1024, 'x');
    const Case cases[] = {
        {"read-only", "[Main]\nXPosit=10\n", fs::perms::owner_read | fs::perms::group_read},
        {"read-only for everyone", "[Defaults]\nVersion=1\n", fs::perms::owner_read},
        {"over 16 MiB", "[Main]\nXPosit=10\n; " + tail + "\n", fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.content);
        fs::permissions(path(), c.mode);
        // A file replaced by a rename would have the same name but another inode number, which
        // comparing the bytes alone would miss.
        struct stat before{};
        ASSERT_EQ(::stat(path().c_str(), &before), 0);

        // Where XPosit exists this would replace a line, while the other keys would add lines, so
        // both kinds of write are tried.
        for (const char* key : {"Maximize", "XPosit", "YPosit", "Width", "Height"})
            PutIniValue("ZELMORAN.INI", "Main", key, "120");

        struct stat after{};
        ASSERT_EQ(::stat(path().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        // Comparing inside EXPECT_TRUE keeps a failure from printing 16 MiB of text.
        EXPECT_TRUE(readFile() == c.content) << "the file's bytes changed";
        for (const auto& e : fs::directory_iterator(home_ + "/zelmoran"))
            EXPECT_TRUE(e.path().filename() == "ZELMORAN.INI" || e.path().filename() == "ZELMORAN.INI.lock") << e.path();
        // The next round's writeFile opens this same file for writing, which the read-only mode
        // would prevent.
        fs::permissions(path(), fs::perms::owner_all);
    }
    // Made writable again, a small file takes the write.
    writeFile("[Main]\nXPosit=10\n");
    PutIniValue("ZELMORAN.INI", "Main", "XPosit", "7");
    EXPECT_EQ(readFile(), "[Main]\nXPosit=7\n");
}

// Text edits, without files: where a new entry goes and what stays.
TEST(IniText, UpdatePutsEntriesWhereTheyBelong)
{
    struct Case { const char* content; const char* section; const char* key; const char* value; const char* result; };
    // A new entry follows the last entry of its section, ahead of blank lines and comments that
    // trail it. Line ends copy those of the file, and a replaced line keeps the stored key's
    // spelling. When a section appears twice, the key is changed where it is found, here in the
    // second one.
    const Case cases[] = {
        {"", "S", "K", "V", "[S]\nK=V\n"},
        {"[S]\nA=1\n\n[T]\nB=2\n", "S", "K", "V", "[S]\nA=1\nK=V\n\n[T]\nB=2\n"},
        {"[S]\r\nA=1\r\n", "S", "K", "V", "[S]\r\nA=1\r\nK=V\r\n"},
        {"[S]\r\nK=old\r\n", "s", "k", "new", "[S]\r\nK=new\r\n"},
        {"[S]", "S", "K", "V", "[S]\nK=V"},
        {"[T]\nB=2", "S", "K", "V", "[T]\nB=2\n[S]\nK=V\n"},
        {"[S]\n; note\nA=1\n# other\n", "S", "K", "V", "[S]\n; note\nA=1\nK=V\n# other\n"},
        {"[S]\nA=1\n[S]\nK=2\n", "S", "K", "3", "[S]\nA=1\n[S]\nK=3\n"},
        {"[S]\nK=same\n", "S", "K", "same", "[S]\nK=same\n"},
        // A byte order mark before the first header: the section is still found and the mark stays.
        {"\xEF\xBB\xBF[S]\r\nK=1\r\n", "s", "k", "2", "\xEF\xBB\xBF[S]\r\nK=2\r\n"},
        {"\xEF\xBB\xBF[S]\nA=1\n", "S", "K", "V", "\xEF\xBB\xBF[S]\nA=1\nK=V\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini::Update(c.content, c.section, c.key, c.value), c.result) << c.content;
        EXPECT_EQ(ini::Lookup(ini::Update(c.content, c.section, c.key, c.value), c.section, c.key), c.value);
    }
}

// Waits for `count` lines from a child, or fails after the timeout.
bool ReadLines(int fd, int count, int timeoutMs)
{
    std::string got;
    // One read may bring several lines or part of one, so the newlines are counted over everything
    // received. The timeout applies to each wait for data, not to the sum of them.
    while (std::count(got.begin(), got.end(), '\n') < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

TEST_F(Ini, TwoProcessesWritingDifferentKeysLoseNeitherWrite)
{
    constexpr int kWrites = 60;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            char c;
            ::close(go[1]);
            // The read returns 0 only when every write end is closed, the parent's and both
            // children's copies, so neither child starts before the parent has forked both.
            if (::read(go[0], &c, 1) != 0) _exit(3);  // both start when the pipe closes
            for (int i = 0; i < kWrites; ++i)
                PutIniValue("ZELMORAN.INI", "Shared", std::string(1, static_cast<char>('A' + w)) + std::to_string(i),
                            std::to_string(i * 10 + w));
            // _exit leaves without returning to the test framework, so the child does not run
            // TearDown and delete the folder still in use.
            _exit(0);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Child 0 wrote A0 to A59 and child 1 wrote B0 to B59; B7, for example, holds 71. If one
    // writer stored a copy read before the other's write, some of these 120 entries would be gone.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(GetIniValue("ZELMORAN.INI", "Shared", std::string(1, static_cast<char>('A' + w)) + std::to_string(i)),
                      std::to_string(i * 10 + w));
}

TEST_F(Ini, AWriterKilledMidWayLeavesAWholeFile)
{
    std::string original = "[Keep]\n";
    // Over half a million bytes make each write take longer, so the kill is more likely to land in
    // the middle of one.
    for (int i = 0; i < 20000; ++i) original += "Key" + std::to_string(i) + "=value number " + std::to_string(i) + "\n";
    writeFile(original);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        for (int i = 0;; ++i) {
            PutIniValue("ZELMORAN.INI", "Counter", "N", std::to_string(i));
            // The newline is sent after the write has returned, so five lines mean that the values
            // 0 to 4 were stored. That is why N must be at least 4 below.
            if (::write(report[1], "\n", 1) != 1) _exit(1);
        }
    }
    ::close(report[1]);
    ASSERT_TRUE(ReadLines(report[0], 5, 30000)) << "the writer did not get going";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(report[0]);

    std::string after = readFile();
    ASSERT_EQ(after.compare(0, original.size(), original), 0) << "the old entries are intact";
    auto n = GetIniValue("ZELMORAN.INI", "Counter", "N", "");
    ASSERT_FALSE(n.empty());
    // The kill may fall before or after a new value takes effect, so N is read from the file
    // first. The rest must then be exactly one Counter section, with nothing cut off or doubled.
    EXPECT_EQ(after.substr(original.size()), "[Counter]\nN=" + n + "\n");
    EXPECT_GE(std::stoi(n), 4);

    // The next writer clears what the killed one may have left behind.
    PutIniValue("ZELMORAN.INI", "Counter", "N", "done");
    for (const auto& e : fs::directory_iterator(home_ + "/zelmoran"))
        EXPECT_TRUE(e.path().filename() == "ZELMORAN.INI" || e.path().filename() == "ZELMORAN.INI.lock") << e.path();
}

}  // namespace
}  // namespace zrt
