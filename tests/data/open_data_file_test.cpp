// Opening data files: silent creation, the usage rule, and every repair or ending with its message.
// The paths that end the program run in a station process, where the program may end.
#include "tests/data/support.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sstream>

using namespace zrt;
using namespace datatest;

namespace {

// Opens PEOPLE as the first procedure using it would, answering each question with args[0]
// ("yes"/"no"); with args[1] "disk-full" no file of the station may grow past 1 KiB. Reports
// every message and whether OpenDataFile came back.
station::Register opener("open-people", [](const station::Args& args) {
    SetLockWaitLimit(std::chrono::milliseconds(300));
    if (args.size() > 1 && args[1] == "disk-full") {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending us
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    robot::Robot robot;
    // Stays false unless TakeIntoUse comes back, which separates a successful open from a routine
    // that was ended.
    bool returned = false;
    int ctx = robot.start([&] {
        TakeIntoUse(PEOPLE);
        returned = true;
    });
    for (;;) {
        // Waits for either outcome, because the number of messages depends on the state of the
        // file; once the routine has ended with no box open, the loop is over.
        robot.waitFor([&] { return robot.messageBoxOpen() || robot.ended(ctx); }, "a message or the end");
        if (!robot.messageBoxOpen()) break;
        auto box = robot.messageBox();
        station::Say(box.title() + "|" + box.text());
        // A question offering Yes gets the answer the test chose; a message without that button
        // gets OK.
        box.answer(box.buttons() & ButtonYes ? (args.at(0) == "yes" ? ButtonYes : ButtonNo) : ButtonOK);
    }
    station::Say(returned ? "returned with " + std::to_string(RecordCount(PEOPLE)) + " records" : "ended");
    return 0;
});

station::Register lockHolder("hold-lock", [](const station::Args&) {
    sqlite3* db = nullptr;
    sqlite3_open("PEOPLE.db", &db);
    // The exclusive transaction stays open while Hear waits. "locked" is sent once it is held, so
    // a test that has read the word can start its opener knowing that the file is taken.
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    station::Say("locked");
    station::Hear();
    sqlite3_close(db);
    return 0;
});

struct Outcome {
    std::vector<std::string> lines;  // messages "title|text", then how it went
    std::string halt;                // the halt text the program ended with, if any
};

// The halt text among what the station wrote to standard error (the toolkit may add notes).
std::string HaltTextIn(const std::string& errors)
{
    // A line has to match in full, so other notes on standard error, even ones containing these
    // words, are passed over.
    const char* texts[] = {"Invalid File!", "Invalid Key!", "Error Rebuilding Key!", "File Creation Error!", "Disk Error"};
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        for (const char* t : texts)
            if (line == t) return line;
    return "";
}

Outcome OpenInStation(const std::string& answer, const std::string& disk = "")
{
    auto p = station::Process::Start("open-people", {answer, disk});
    Outcome o;
    for (std::string line = p.read(); line != "<eof>" && line != "<timeout>"; line = p.read()) o.lines.push_back(line);
    // The exit code is expected to be 0 for a halted program as well, so it cannot tell the
    // endings apart; the halt text and the absence of a "returned" line do.
    EXPECT_EQ(p.wait(), 0);
    o.halt = HaltTextIn(p.errors());
    return o;
}

// Creates a sound file with two people, then runs the damage SQL in the same call; an empty string
// adds no damage.
void MakePeople(const std::string& damage)
{
    FileCreate(PEOPLE);
    ASSERT_EQ(LastError(), 0);
    Tamper("PEOPLE.db", "INSERT INTO PEOPLE (ROLSYSID, LASTNAME) VALUES (1, 'Ann'), (2, 'Bob');" + damage);
}

// Unlike DataFiles, this opens nothing in advance, so the state of PEOPLE.db before the station
// starts is up to the test.
class OpenDataFiles : public ::testing::Test {
protected:
    station::TempDir dir;
};

TEST_F(OpenDataFiles, AMissingFileIsCreatedWithoutAWord)
{
    auto o = OpenInStation("yes");
    EXPECT_EQ(o.lines, std::vector<std::string>{"returned with 0 records"});
    EXPECT_EQ(o.halt, "");
    EXPECT_TRUE(std::filesystem::exists("PEOPLE.db"));
}

TEST_F(OpenDataFiles, DamagedKeysAreRebuiltOnYesAndEndTheProgramOnNo)
{
    const std::string asked = "Invalid Key|PEOPLE key file is invalid.  Do you want to rebuild the key?";
    // Without the index the rows are still there, so a rebuild can succeed and both records must
    // be counted afterwards.
    MakePeople("DROP INDEX NAMEKEY;");
    auto no = OpenInStation("no");
    EXPECT_EQ(no.lines, std::vector<std::string>{asked});
    EXPECT_EQ(no.halt, "Invalid Key!");

    // Answering No must not have repaired anything: the same damaged file has to bring up the same
    // question here.
    auto yes = OpenInStation("yes");
    EXPECT_EQ(yes.lines, (std::vector<std::string>{asked, "returned with 2 records"}));
    EXPECT_EQ(yes.halt, "");
}

TEST_F(OpenDataFiles, EveryOtherFailureEndsTheProgramWithItsMessage)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> lines;
        std::string halt;
        std::string disk = "";
    };
    // In the cut-short case, 300 rows with 200-character companies take at least 60,000 bytes, so
    // dropping half the file loses records as well as keys; their ids start at 11 to stay clear of
    // 1 and 2. In the rebuild case, dropping SYSIDKEY lets a second ROLSYSID 1 in, so the unique
    // key cannot be built again.
    const Case cases[] = {
        {"not a data file", [] { std::ofstream("PEOPLE.db") << "name,phone\nAnn,555\n"; },
         {"Invalid File|Error: (Invalid Record Declaration (47)) accessing PEOPLE.  Press OK to end this application."},
         "Invalid File!"},
        {"a file cut short: its records are gone, not only its keys",
         [] {
             MakePeople("");
             std::string many = "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 300) "
                                "INSERT INTO PEOPLE (ROLSYSID, LASTNAME, COMPANY) SELECT v + 10, 'Name ' || v, "
                                "printf('%.200c', 'x') FROM n;";
             Tamper("PEOPLE.db", many);
             std::filesystem::resize_file("PEOPLE.db", std::filesystem::file_size("PEOPLE.db") / 2);
         },
         {"Invalid File|Error: (Invalid Record Declaration (47)) accessing PEOPLE.  Press OK to end this application."},
         "Invalid File!"},
        {"a rebuild that fails", [] { MakePeople("DROP INDEX SYSIDKEY; INSERT INTO PEOPLE (ROLSYSID) VALUES (1);"); },
         {"Invalid Key|PEOPLE key file is invalid.  Do you want to rebuild the key?",
          "Key Rebuild Error|Error: (Creates Duplicate Key (40)) repairing key for PEOPLE.  Press OK to end this application."},
         "Error Rebuilding Key!"},
        {"a missing file that cannot be created", [] {},
         {"File Creation Error|Error: (disk I/O error (778)) creating PEOPLE.  Press OK to end this "
          "application."},
         "File Creation Error!", "disk-full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("PEOPLE.db");
        c.make();
        // Keeps the bytes from before the open. For the missing file the stream yields nothing, so
        // the comparison at the end accepts a file that is absent or empty.
        std::ifstream in("PEOPLE.db", std::ios::binary);
        std::string before((std::istreambuf_iterator<char>(in)), {});
        auto o = OpenInStation("yes", c.disk);
        EXPECT_EQ(o.lines, c.lines);
        EXPECT_EQ(o.halt, c.halt);
        std::ifstream after("PEOPLE.db", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before) << "the file was changed";
    }
}

TEST_F(OpenDataFiles, AFileLockedByAnotherProgramEndsWithDiskError)
{
    MakePeople("");
    auto holder = station::Process::Start("hold-lock");
    ASSERT_EQ(holder.read(), "locked");
    auto o = OpenInStation("yes");
    // Standard message 30, which has this wording, returns to its caller, so the "Disk Error"
    // ending is a separate step after OK.
    EXPECT_EQ(o.lines, std::vector<std::string>{
                           "File Access Error|File (PEOPLE) could not be opened.  Error: database is locked by another "
                           "station (5)."});
    EXPECT_EQ(o.halt, "Disk Error");
}

TEST_F(OpenDataFiles, TheFirstUserOpensAndTheLastCloses)
{
    TakeIntoUse(PEOPLE);  // created and opened
    TakeIntoUse(PEOPLE);  // already open: only counted
    EXPECT_EQ(PEOPLE_USAGE, 2);
    GiveBack(PEOPLE);
    // RecordCount serves as a probe: it leaves error 0 on an open file and ErrNotOpen on a closed
    // one, so the usage count is checked against the real state.
    RecordCount(PEOPLE);
    EXPECT_EQ(LastError(), 0) << "closed while a user remained";
    GiveBack(PEOPLE);
    EXPECT_EQ(PEOPLE_USAGE, 0);
    RecordCount(PEOPLE);
    EXPECT_EQ(LastError(), ErrNotOpen);
}

}  // namespace
