// Files that are missing, not ours, damaged or held by another station.
#include "tests/files/fixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sqlite3.h>
#include <sstream>

using namespace zrt;
using namespace fixture;

namespace {

// Runs SQL on a data file through a connection of its own, as an outside tool would.
void Tamper(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper alone, not the test that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    // Closing here ends the outside connection before the test opens the file again, so it cannot
    // hold a lock then.
    sqlite3_close(db);
}

std::string Contents(const std::string& path)
{
    // Binary mode keeps the bytes as they are, since callers compare whole files before and after.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Leaves PERSON on disk with Ann and Bob but closed, so that each test can remove, overwrite or
// alter the file before opening it.
class Recovery : public Files {
protected:
    void SetUp() override
    {
        Files::SetUp();
        ASSERT_EQ(AddPerson(1, "Ann"), 0);
        ASSERT_EQ(AddPerson(2, "Bob"), 0);
        CloseFile(PERSON);
    }
};

TEST_F(Recovery, AMissingFileIsReportedAndCreatedEmpty)
{
    std::filesystem::remove("PERSON.db");
    FileOpen(PERSON);
    // Opening does not create a missing file. The caller has to ask for that with FileCreate.
    EXPECT_EQ(LastError(), ErrFileNotFound);
    FileCreate(PERSON);
    EXPECT_EQ(LastError(), 0);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(RecordCount(PERSON), 0);
    // Creating it again leaves what is there.
    AddPerson(3, "Cy");
    CloseFile(PERSON);
    FileCreate(PERSON);
    FileOpen(PERSON);
    EXPECT_EQ(RecordCount(PERSON), 1);
}

TEST_F(Recovery, AFileThatIsNotOursIsRefusedAndNeverTouched)
{
    struct Case { const char* what; std::function<void()> make; };
    const Case cases[] = {
        {"plain text", [] { std::ofstream("PERSON.db") << std::string(3000, 'z'); }},
        {"empty file", [] { std::ofstream("PERSON.db"); }},
        {"another program's database", [] {
             std::filesystem::remove("PERSON.db");
             // The table has the name our file uses, so a matching name must not be enough to
             // accept it.
             Tamper("PERSON.db", "CREATE TABLE PERSON(a, b); INSERT INTO PERSON VALUES (1, 2);");
         }},
        {"our file, altered", [] {
             // FileCreate leaves an existing file as it is, so the one from the case before must
             // go first.
             std::filesystem::remove("PERSON.db");
             FileCreate(PERSON);
             Tamper("PERSON.db", "ALTER TABLE PERSON ADD COLUMN extra TEXT;");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string before = Contents("PERSON.db");
        FileOpen(PERSON);
        EXPECT_EQ(LastError(), ErrBadFile);
        // Building keys and creating are the calls that could write to the file, so both run
        // before the bytes are compared.
        FileBuildKeys(PERSON);
        EXPECT_EQ(LastError(), ErrBadFile);
        FileCreate(PERSON);
        EXPECT_EQ(Contents("PERSON.db"), before);
    }
}

TEST_F(Recovery, ADeclarationUnlikeTheFileIsRefused)
{
    // Changes a copy, so PERSON keeps its true declaration and can show afterwards that the
    // refusal did no harm to the file.
    File other = PERSON;
    other.fields[2].size = 30;  // FIRST grown: the stored records do not have this layout
    FileOpen(other);
    EXPECT_EQ(LastError(), ErrBadFile);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0);
}

TEST_F(Recovery, DamagedKeysAreReportedAndRebuilt)
{
    // The index is missing, has its columns in the wrong order, is not unique, or compares case.
    // Finding an index by name is therefore not enough.
    const char* damages[] = {
        "DROP INDEX NAMEKEY;",
        "DROP INDEX NAMEKEY; CREATE INDEX NAMEKEY ON PERSON(FIRST, LAST);",
        "DROP INDEX IDKEY; CREATE INDEX IDKEY ON PERSON(ID);",  // no longer unique
        "DROP INDEX NAMEKEY; CREATE INDEX NAMEKEY ON PERSON(LAST COLLATE BINARY, FIRST);",
    };
    // Each round ends with a repaired and closed file, which gives the next DROP INDEX an index to
    // drop.
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        Tamper("PERSON.db", damage);
        FileOpen(PERSON);
        EXPECT_EQ(LastError(), ErrDamagedKeys);
        FileBuildKeys(PERSON);
        EXPECT_EQ(LastError(), 0);
        FileOpen(PERSON);
        ASSERT_EQ(LastError(), 0);
        SetKeyOrder(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, false), ::testing::ElementsAre(2, 1));
        CloseFile(PERSON);
    }
}

TEST_F(Recovery, ARebuildThatMeetsDuplicatesFailsAndKeepsTheRecords)
{
    // The unique index has to go first, or SQLite would refuse the second record with id 1.
    Tamper("PERSON.db", "DROP INDEX IDKEY; INSERT INTO PERSON (ID, LAST, FIRST, BOOK) VALUES (1, 'Dup', '', 0);");
    FileBuildKeys(PERSON);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    FileOpen(PERSON);
    // The failed rebuild leaves the file without a valid id key, so opening still reports damage
    // until the duplicate is deleted.
    EXPECT_EQ(LastError(), ErrDamagedKeys);
    Tamper("PERSON.db", "DELETE FROM PERSON WHERE LAST = 'Dup';");
    FileBuildKeys(PERSON);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(RecordCount(PERSON), 2);
}

// Registered before main runs, so the child process finds the role by name. It holds the lock
// until it hears a line or its input closes.
station::Register lockHolder("hold-lock", [](const station::Args& args) {
    sqlite3* db = nullptr;
    sqlite3_open(args.at(0).c_str(), &db);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    station::Say("locked");
    station::Hear();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
});

TEST_F(Recovery, AFileAnotherProcessHoldsLockedFailsAfterABoundedWait)
{
    auto holder = station::Process::Start("hold-lock", {"PERSON.db"});
    // Waiting for this line makes sure the lock is held before the open is tried.
    ASSERT_EQ(holder.read(), "locked");
    SetLockWaitLimit(std::chrono::milliseconds(300));
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), ErrDriver);
    EXPECT_NE(DriverErrorText().find("locked"), std::string::npos) << DriverErrorText();
    EXPECT_EQ(DriverErrorCode(), "5");
    holder.send("release");
    // The holder must have ended before the next open, which then finds no lock.
    EXPECT_EQ(holder.wait(), 0);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0);
    // The limit outlasts this test, so it is set back for those that run later in the same
    // process.
    SetLockWaitLimit(std::chrono::seconds(10));
}

}  // namespace
