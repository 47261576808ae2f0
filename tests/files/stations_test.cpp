// What another station does between our reads and writes, and what a station that cannot have
// atomic commits across files does. Other stations are separate processes.
#include "tests/files/fixture.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

using namespace zrt;
using namespace fixture;

namespace {

// Runs args[1] on the file args[0] with a connection of its own, as another station's program
// would, and reports "done" or the error.
station::Register sqlStation("sql", [](const station::Args& args) {
    sqlite3* db = nullptr;
    if (sqlite3_open(args.at(0).c_str(), &db) != SQLITE_OK) return 1;
    sqlite3_busy_timeout(db, 3000);
    char* err = nullptr;
    int rc = sqlite3_exec(db, args.at(1).c_str(), nullptr, nullptr, &err);
    station::Say(rc == SQLITE_OK ? "done" : std::string(err ? err : "error"));
    sqlite3_free(err);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
});

// Another station changes what we read: it must be done and gone before we go on.
void OtherStationRuns(const std::string& sql)
{
    auto other = station::Process::Start("sql", {"PERSON.db", sql});
    ASSERT_EQ(other.read(std::chrono::seconds(10)), "done");
    ASSERT_EQ(other.wait(std::chrono::seconds(10)), 0);
}

class Stations : public Files {
protected:
    void SetUp() override
    {
        Files::SetUp();
        // A short limit: a lock that is never given back fails the test in seconds, with a message.
        SetLockWaitLimit(std::chrono::milliseconds(2000));
        for (int id = 1; id <= 40; ++id) ASSERT_EQ(AddPerson(id, "Person" + std::to_string(id)), 0);
    }
    void TearDown() override
    {
        SetLockWaitLimit(std::chrono::seconds(10));
        Files::TearDown();
    }
    void readPerson(int id)
    {
        ClearValue(PERSON);
        PER.ID = id;
        SetKeyValue(PER_IDKEY);
        NextRecord(PERSON);
        ASSERT_EQ(LastError(), 0);
        ASSERT_EQ(static_cast<int>(PER.ID), id);
    }
};

TEST_F(Stations, WritingARecordAnotherStationDeletedMeanwhileIsAnErrorNeverASuccess)
{
    struct Case {
        const char* what;
        void (*write)(File&);
    };
    const Case cases[] = {{"rewrite", &PutRecord}, {"delete", &DeleteCurrent}};
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        readPerson(id);
        OtherStationRuns("DELETE FROM PERSON WHERE ID = " + std::to_string(id));
        PER.FIRST = "Mine";
        c.write(PERSON);
        EXPECT_EQ(LastError(), ErrRecordNotFound);
        EXPECT_EQ(RecordCount(PERSON), 40 - id);  // and nothing came back
        ++id;
    }
}

TEST_F(Stations, TheNextReadSeesAnotherStationsCommittedChange)
{
    struct Case {
        const char* what;
        void (*between)();  // what the reader does after the other station's change
        void (*after)();
    };
    const Case cases[] = {
        {"after QUICKSCAN=off", [] { SendToDriver(PERSON, "QUICKSCAN=off"); }, [] {}},
        {"after a transaction begins",
         [] {
             BeginTransaction(1, {&PERSON});
             ASSERT_EQ(LastError(), 0);
         },
         [] { RollbackTransaction(); }},
    };
    int changed = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SendToDriver(PERSON, "QUICKSCAN=on");
        ClearValue(PERSON);
        PER.ID = changed - 1;
        SetKeyValue(PER_IDKEY);
        NextRecord(PERSON);  // the records after it are fetched ahead
        ASSERT_EQ(static_cast<int>(PER.ID), changed - 1);
        OtherStationRuns("UPDATE PERSON SET FIRST = 'Changed' WHERE ID = " + std::to_string(changed));
        c.between();
        NextRecord(PERSON);
        EXPECT_EQ(LastError(), 0);
        EXPECT_EQ(static_cast<int>(PER.ID), changed);
        EXPECT_EQ(PER.FIRST.str(), "Changed") << "a record fetched before the change was served";
        c.after();
        SendToDriver(PERSON, "QUICKSCAN=off");
        changed += 10;
    }
}

// Holds a shared (reading) lock on PERSON until told, or for 15 s at most.
station::Register reader("read-lock", [](const station::Args&) {
    sqlite3* db = nullptr;
    sqlite3_open("PERSON.db", &db);
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM PERSON", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    station::Say("reading");
    pollfd in{0, POLLIN, 0};
    ::poll(&in, 1, 15000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
});

TEST_F(Stations, ACommitWaitsForReadersOnlyAsLongAsItsTransactionsOwnBound)
{
    auto other = station::Process::Start("read-lock");
    ASSERT_EQ(other.read(), "reading");
    SetLockWaitLimit(std::chrono::seconds(30));  // far longer than the reader holds on
    BeginTransaction(1, {&PERSON});
    ASSERT_EQ(LastError(), 0);
    AddPerson(41, "Waits");
    CommitTransaction();  // needs the reader gone; the transaction said one second
    EXPECT_EQ(LastError(), ErrDriver) << "the commit waited past its transaction's bound";
    RollbackTransaction();
    other.send("done");
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(RecordCount(PERSON), 40);
}

// In a folder of its own with umask args[0]: opens a file, reports the main database's mode.
station::Register modeStation("main-file-mode", [](const station::Args& args) {
    ::umask(static_cast<mode_t>(std::stoi(args.at(0), nullptr, 8)));
    std::filesystem::create_directory("sub");
    std::filesystem::current_path("sub");
    FileCreate(PERSON);
    FileOpen(PERSON);
    if (LastError()) return 1;
    struct stat sb {};
    if (::stat(".zelmoran-main.db", &sb) != 0) return 2;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(sb.st_mode & 0777));
    station::Say(mode);
    return 0;
});

TEST_F(Stations, TheMainDatabaseIsCreatedForEveryStationOfTheGroup)
{
    const std::pair<const char*, const char*> cases[] = {{"022", "664"}, {"077", "660"}, {"002", "664"}};
    for (const auto& [umask, mode] : cases) {
        SCOPED_TRACE(umask);
        std::filesystem::remove_all("sub");
        auto p = station::Process::Start("main-file-mode", {umask});
        EXPECT_EQ(p.read(), mode);
        EXPECT_EQ(p.wait(), 0);
    }
}

// Where the main database cannot be opened: a transaction over two files is refused with a plain
// reason, one over a single file still works.
station::Register noMain("no-main-database", [](const station::Args& args) {
    // As another user, who may not read the main database another user left behind.
    if (!args.empty() && args[0] == "as-nobody" && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
    FileOpen(PERSON);
    FileOpen(NOTE);
    if (LastError()) return 1;
    BeginTransaction(1, {&PERSON, &NOTE});
    station::Say(std::to_string(LastError()) + "|" + DriverErrorText());
    if (LastError() == 0) {
        AddPerson(50, "Both");
        ClearValue(NOTE);
        NOT.OWNER = "Peo";
        NOT.OWNERID = 50;
        AddRecord(NOTE);
        CommitTransaction();
    }
    BeginTransaction(1, {&PERSON});
    station::Say(std::to_string(LastError()));
    if (LastError() == 0) RollbackTransaction();
    return 0;
});

TEST_F(Stations, AStationWithoutAtomicCommitsAcrossFilesRefusesThemPlainly)
{
    struct Case {
        const char* what;
        void (*make)();
        const char* as;
    };
    const Case cases[] = {
        {"something else stands in its place",
         [] {
             std::filesystem::remove(".zelmoran-main.db");
             std::filesystem::create_directory(".zelmoran-main.db");
         },
         ""},
        {"another user left it readable to nobody else",
         [] {
             namespace fs = std::filesystem;
             fs::permissions(".", fs::perms::all);
             for (const char* f : {"PERSON.db", "NOTE.db"})
                 fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
             fs::remove_all(".zelmoran-main.db");
             std::ofstream(".zelmoran-main.db").close();
             fs::permissions(".zelmoran-main.db", fs::perms::owner_read | fs::perms::owner_write);
         },
         "as-nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.as && ::geteuid() != 0) {
            std::cerr << "skipped \"" << c.what << "\": needs root to start a station as another user\n";
            continue;
        }
        c.make();
        auto p = station::Process::Start("no-main-database", {c.as});
        std::string refused = p.read();
        EXPECT_THAT(refused, ::testing::StartsWith("90|.zelmoran-main.db cannot be used"));
        EXPECT_EQ(p.read(), "0") << "a transaction over one file is still atomic";
        EXPECT_EQ(p.wait(), 0);
        EXPECT_THAT(p.errors(), ::testing::HasSubstr(".zelmoran-main.db")) << "the station said nothing";
        EXPECT_EQ(RecordCount(PERSON), 40);
        EXPECT_EQ(RecordCount(NOTE), 0);
    }
}

}  // namespace
