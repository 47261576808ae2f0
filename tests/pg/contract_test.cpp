// The keyed-file contract, one table of cases run on both stores: key orders in both directions
// without regard to case, positions, QUICKSCAN batches, many equal names, unique keys,
// identities, the declaration check and transactions over several files.
#include "runtime/files/pg_driver.h"
#include "runtime/core/ini.h"
#include "tests/pg/stores.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

using namespace zrt;
using namespace fixture;
using namespace stores;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class Contract : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (stopped()) return;
        openAll({&PERSON, &NOTE});
    }
    void TearDown() override
    {
        RollbackTransaction();  // in case a test failed inside one
        SendToDriver(PERSON, "QUICKSCAN=off");
        StoreTest::TearDown();
    }
    void AddNote(const std::string& owner, int id)
    {
        ClearValue(NOTE);
        NOT.OWNER = owner;
        NOT.OWNERID = id;
        AddRecord(NOTE);
    }
};

TEST_P(Contract, NameOrderIgnoresCaseBothWaysWithAndWithoutQuickScan)
{
    // Equal names in any case keep identity order; non-ASCII letters sort after ASCII ones.
    ASSERT_EQ(AddPerson(1, "smith", "b"), 0);
    ASSERT_EQ(AddPerson(2, "Smith", "a"), 0);
    ASSERT_EQ(AddPerson(3, "SMITH", "A"), 0);
    ASSERT_EQ(AddPerson(4, "adams"), 0);
    ASSERT_EQ(AddPerson(5, "Zed"), 0);
    ASSERT_EQ(AddPerson(6, "Ångström"), 0);
    ASSERT_EQ(AddPerson(7, "smithy"), 0);
    const std::vector<int> order{4, 2, 3, 1, 7, 5, 6};
    std::vector<int> reversed(order.rbegin(), order.rend());
    for (const char* scan : {"QUICKSCAN=off", "QUICKSCAN=on"}) {
        SCOPED_TRACE(scan);
        SendToDriver(PERSON, scan);
        SetKeyOrder(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(order));
        SetKeyOrder(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAreArray(reversed));

        // A value in the buffer in another case finds the first of its equals.
        ClearValue(PERSON);
        PER.LAST = "SMITH";
        SetKeyValue(PER_NAMEKEY);
        NextRecord(PERSON);
        EXPECT_EQ(PER.ID, 2);
        // Highest first name: after every Smith, before Smithy; backwards the last Smith.
        ClearValue(PERSON);
        PER.LAST = "smith";
        SetFieldToKeyHighest(PERSON, &PER.FIRST);
        SetKeyValue(PER_NAMEKEY);
        NextRecord(PERSON);
        EXPECT_EQ(PER.ID, 7);
        SetKeyValue(PER_NAMEKEY);
        PER.LAST = "smith";
        SetFieldToKeyHighest(PERSON, &PER.FIRST);
        SetKeyValue(PER_NAMEKEY);
        PreviousRecord(PERSON);
        EXPECT_EQ(PER.ID, 1);

        // A position in the middle of equal names resumes there in either direction.
        SetKeyOrder(PER_NAMEKEY);
        for (int i = 0; i < 3; ++i) NextRecord(PERSON);
        ASSERT_EQ(PER.ID, 3);
        std::string at = KeyPosition(PER_NAMEKEY);
        ResetToPosition(PER_NAMEKEY, at);
        EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(std::vector<int>{3, 1, 7, 5, 6}));
        ResetToPosition(PER_NAMEKEY, at);
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAreArray(std::vector<int>{3, 2, 4}));
        RegetByPosition(PER_NAMEKEY, at);
        EXPECT_EQ(LastError(), 0);
        EXPECT_EQ(PER.ID, 3);
    }
}

TEST_P(Contract, ManyEqualNamesReadInBatchesFromAnyPosition)
{
    constexpr int kSame = 300;
    BeginTransaction(2, {&PERSON});
    for (int i = 1; i <= kSame; ++i) ASSERT_EQ(AddPerson(i, i % 2 ? "Same" : "SAME"), 0);
    ASSERT_EQ(AddPerson(kSame + 1, "Samf"), 0);
    CommitTransaction();
    ASSERT_EQ(LastError(), 0);
    std::vector<int> all(kSame + 1);
    std::iota(all.begin(), all.end(), 1);
    SendToDriver(PERSON, "QUICKSCAN=on");
    SetKeyOrder(PER_NAMEKEY);
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(all));
    // From the 150th equal name backwards and forwards.
    ClearValue(PERSON);
    PER.LAST = "same";
    SetKeyValue(PER_NAMEKEY);
    for (int i = 0; i < 150; ++i) NextRecord(PERSON);
    ASSERT_EQ(PER.ID, 150);
    std::string at = KeyPosition(PER_NAMEKEY);
    ResetToPosition(PER_NAMEKEY, at);
    std::vector<int> back(all.rend() - 150, all.rend());
    EXPECT_THAT(ReadAll(PERSON, false), ElementsAreArray(back));
    ResetToPosition(PER_NAMEKEY, at);
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(std::vector<int>(all.begin() + 149, all.end())));
    if (GetParam() == Store::PostgreSQL) {
        // Every read is an index seek: no sequential scan, no sort.
        for (const auto& plan : pg::ExplainReadPlans(PERSON)) {
            EXPECT_THAT(plan, Not(HasSubstr("Seq Scan"))) << plan;
            EXPECT_THAT(plan, Not(HasSubstr("Sort"))) << plan;
            EXPECT_THAT(plan, Not(HasSubstr("ERROR"))) << plan;
        }
    }
}

TEST_P(Contract, UniqueKeysRefuseDuplicatesInAnyCaseAndIdentitiesAreNeverReused)
{
    AddNote("Peo", 1);
    ASSERT_EQ(LastError(), 0);
    AddNote("PEO", 1);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    ClearValue(NOTE);
    NOT.OWNER = "pEo";
    NOT.OWNERID = 1;
    EXPECT_TRUE(DuplicateKey(NOTE));
    NOT.OWNERID = 2;
    EXPECT_FALSE(DuplicateKey(NOTE));

    ASSERT_EQ(AddPerson(1, "One"), 0);
    EXPECT_EQ(AddPerson(1, "Again"), ErrDuplicateKey);
    ASSERT_EQ(AddPerson(2, "Two"), 0);
    long long last = IdOf(KeyPosition(PER_IDKEY));
    DeleteCurrent(PERSON);
    ASSERT_EQ(LastError(), 0);
    ASSERT_EQ(AddPerson(3, "Three"), 0);
    EXPECT_GT(IdOf(KeyPosition(PER_IDKEY)), last);
    // A rewrite into another record's unique value is refused and changes nothing.
    PER.ID = 1;
    PutRecord(PERSON);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    EXPECT_EQ(RecordCount(PERSON), 2);
}

struct Tampering {
    const char* what;
    const char* sqlite;
    const char* pg;
    int open;     // FileOpen's error afterwards
    int rebuild;  // FileBuildKeys' error (then the file opens when it is 0)
};

TEST_P(Contract, TheDeclarationCheckTellsDamagedKeysFromAnotherFile)
{
    const Tampering cases[] = {
        {"an index dropped", "DROP INDEX NAMEKEY", "DROP INDEX \"PERSON:NAMEKEY\"", ErrDamagedKeys, 0},
        {"a unique index made plain", "DROP INDEX IDKEY; CREATE INDEX IDKEY ON PERSON(ID)",
         "DROP INDEX \"PERSON:IDKEY\"; CREATE INDEX \"PERSON:IDKEY\" ON \"PERSON\" (\"ID\")", ErrDamagedKeys, 0},
        {"a duplicate where the key is unique",
         "DROP INDEX IDKEY; INSERT INTO PERSON (ID, LAST) VALUES (1, 'x'), (1, 'y')",
         "DROP INDEX \"PERSON:IDKEY\"; INSERT INTO \"PERSON\" (\"ID\", \"LAST\") VALUES (1, 'x'), (1, 'y')",
         ErrDamagedKeys, ErrDuplicateKey},
        {"a column renamed", "ALTER TABLE PERSON RENAME COLUMN FIRST TO GIVEN",
         "ALTER TABLE \"PERSON\" RENAME COLUMN \"FIRST\" TO \"GIVEN\"", ErrBadFile, ErrBadFile},
        {"the declaration changed", "UPDATE zelmo_declaration SET value = 'PERSON;1' WHERE item = 'record'",
         "UPDATE zelmo_declaration SET value = 'PERSON;1' WHERE label = 'PERSON' AND item = 'record'", ErrBadFile,
         ErrBadFile},
    };
    int next = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseFile(PERSON);
        std::string out;
        ASSERT_EQ(scope().tamper("PERSON", c.sqlite, c.pg, &out), 0) << out;
        FileOpen(PERSON);
        EXPECT_EQ(LastError(), c.open);
        FileBuildKeys(PERSON);
        EXPECT_EQ(LastError(), c.rebuild);
        // Put the file right again for the next case.
        if (c.rebuild != 0) {
            ASSERT_EQ(scope().tamper("PERSON", "DROP TABLE PERSON; DELETE FROM zelmo_declaration",
                                     "DROP TABLE \"PERSON\"; DELETE FROM zelmo_declaration WHERE label = 'PERSON'",
                                     &out),
                      0)
                << out;
            if (GetParam() == Store::SQLite) ::unlink("PERSON.db");
            FileCreate(PERSON);
            ASSERT_EQ(LastError(), 0) << LastErrorText();
        }
        FileOpen(PERSON);
        ASSERT_EQ(LastError(), 0) << LastErrorText();
        EXPECT_EQ(AddPerson(next++, "After"), 0);
    }
    // A file that does not exist is the only one created, and an existing one is left as it is.
    File other = PERSON;
    other.label = "ABSENT";
    FileOpen(other);
    EXPECT_EQ(LastError(), ErrFileNotFound);
    FileCreate(PERSON);
    EXPECT_EQ(LastError(), 0);
    EXPECT_GE(RecordCount(PERSON), 1);
}

TEST_P(Contract, ATransactionOverTwoFilesGoesWholeAndSurvivesARefusedAdd)
{
    ASSERT_EQ(AddPerson(1, "Ann"), 0);
    BeginTransaction(2, {&PERSON, &NOTE});
    ASSERT_EQ(LastError(), 0) << LastErrorText();
    AddPerson(2, "Bob");
    AddNote("Peo", 2);
    RollbackTransaction();
    EXPECT_EQ(RecordCount(PERSON), 1);
    EXPECT_EQ(RecordCount(NOTE), 0);

    BeginTransaction(2, {&PERSON, &NOTE});
    EXPECT_EQ(AddPerson(1, "Ann again"), ErrDuplicateKey);  // refused, the transaction goes on
    EXPECT_EQ(AddPerson(2, "Bob"), 0) << LastErrorText();
    AddNote("Peo", 2);
    EXPECT_EQ(LastError(), 0) << LastErrorText();
    CommitTransaction();
    EXPECT_EQ(LastError(), 0) << LastErrorText();
    EXPECT_EQ(RecordCount(PERSON), 2);
    EXPECT_EQ(RecordCount(NOTE), 1);
}

TEST_P(Contract, ARewriteInATransactionRefusedByAUniqueKeyChangesNothingAndTheTransactionGoesOn)
{
    ASSERT_EQ(AddPerson(1, "One"), 0);
    ASSERT_EQ(AddPerson(2, "Two"), 0);
    AddNote("Peo", 1);
    AddNote("Peo", 2);
    ASSERT_EQ(LastError(), 0);
    struct Case {
        const char* what;
        std::function<void()> rewrite;  // reads a record and rewrites it into new values
        int error;
    };
    auto person = [](int id, int newId) {
        ClearValue(PERSON);
        PER.ID = id;
        SetKeyValue(PER_IDKEY);
        NextRecord(PERSON);
        PER.ID = newId;
        PutRecord(PERSON);
    };
    auto note = [](int id, const char* owner, int newId) {
        ClearValue(NOTE);
        NOT.OWNER = "Peo";
        NOT.OWNERID = id;
        SetKeyValue(NOT_ACCESSKEY);
        NextRecord(NOTE);
        NOT.OWNER = owner;
        NOT.OWNERID = newId;
        PutRecord(NOTE);
    };
    const Case cases[] = {
        {"a number another person holds", [&] { person(2, 1); }, ErrDuplicateKey},
        {"a note key another note holds, in another case", [&] { note(2, "PEO", 1); }, ErrDuplicateKey},
        {"its own values again", [&] { person(2, 2); }, 0},
        {"a free number", [&] { person(2, 3); }, 0},
        {"a free note key", [&] { note(2, "Peo", 3); }, 0},
    };
    BeginTransaction(2, {&PERSON, &NOTE});
    ASSERT_EQ(LastError(), 0) << LastErrorText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.rewrite();
        EXPECT_EQ(LastError(), c.error) << LastErrorText();
    }
    // A record deleted meanwhile is no record to rewrite, also here.
    ClearValue(PERSON);
    PER.ID = 1;
    SetKeyValue(PER_IDKEY);
    NextRecord(PERSON);
    std::string one = KeyPosition(PER_IDKEY);
    DeleteCurrent(PERSON);
    ASSERT_EQ(LastError(), 0);
    ASSERT_EQ(AddPerson(4, "Four"), 0);
    RegetByPosition(PER_IDKEY, one);
    EXPECT_EQ(LastError(), ErrRecordNotFound);
    CommitTransaction();
    EXPECT_EQ(LastError(), 0) << LastErrorText();
    SetKeyOrder(PER_IDKEY);
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(std::vector<int>{3, 4}));
    ClearValue(NOTE);
    NOT.OWNER = "Peo";
    NOT.OWNERID = 3;
    SetKeyValue(NOT_ACCESSKEY);
    NextRecord(NOTE);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(NOT.OWNERID, 3);
    EXPECT_EQ(RecordCount(NOTE), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, Contract, ::testing::Values(Store::SQLite, Store::PostgreSQL), Name);

}  // namespace

namespace {

// What only a server connection has, on the same fixture.
class ServerContract : public Contract {};

// A connection cut in the middle of a transaction: nothing of it is saved, and it is said so.
TEST_P(ServerContract, ALostConnectionInATransactionSavesNothingAndTheNextWorkReconnects)
{
    ASSERT_EQ(AddPerson(1, "Before"), 0);
    BeginTransaction(2, {&PERSON});
    ASSERT_EQ(AddPerson(2, "Inside"), 0);
    pg::DropConnection();
    EXPECT_EQ(AddPerson(3, "After the cut"), ErrDriver);
    EXPECT_THAT(DriverErrorText(), HasSubstr("nothing of it was saved"));
    CommitTransaction();
    EXPECT_EQ(LastError(), ErrDriver);
    EXPECT_THAT(DriverErrorText(), HasSubstr("nothing of it was saved"));
    RollbackTransaction();
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(RecordCount(PERSON), 1);
    EXPECT_EQ(AddPerson(4, "Reconnected"), 0) << LastErrorText();
    // Outside a transaction a cut shows on the next statement only as a reconnection.
    pg::DropConnection();
    EXPECT_EQ(RecordCount(PERSON), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerContract, ::testing::Values(Store::PostgreSQL), Name);

// The store comes from ZELMORAN.INI unless ZELMORAN_DATABASE says otherwise; a password in the
// setting is refused, so that none is ever kept there.
TEST(StoreChoice, IniOrEnvironmentNamesTheStoreAndAPasswordIsRefused)
{
    ZELMO_REQUIRE_PG_SERVER();
    station::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    StoreScope pgStore(Store::PostgreSQL);  // a fresh schema; its connection goes into the INI
    const std::string conninfo = pgStore.conninfo();
    ::unsetenv("ZELMORAN_DATABASE");
    PutIniValue("ZELMORAN.INI", "Database", "Connection", conninfo);
    FileCreate(PERSON);
    FileOpen(PERSON);
    ASSERT_EQ(LastError(), 0) << LastErrorText();
    EXPECT_EQ(AddPerson(1, "On the server"), 0);
    CloseFile(PERSON);
    std::string out;
    EXPECT_EQ(Psql(conninfo, "SELECT \"LAST\" FROM \"PERSON\"", &out), 0);
    EXPECT_THAT(out, HasSubstr("On the server"));
    EXPECT_FALSE(std::filesystem::exists("PERSON.db"));

    // The environment wins; set but empty, it means the SQLite files.
    ::setenv("ZELMORAN_DATABASE", "", 1);
    FileCreate(PERSON);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0) << LastErrorText();
    EXPECT_EQ(RecordCount(PERSON), 0);
    CloseFile(PERSON);
    EXPECT_TRUE(std::filesystem::exists("PERSON.db"));
    ::unsetenv("ZELMORAN_DATABASE");

    PutIniValue("ZELMORAN.INI", "Database", "Connection", conninfo + " password=secret");
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), ErrDriver);
    EXPECT_THAT(DriverErrorText(), HasSubstr("pgpass"));
    EXPECT_THAT(DriverErrorText(), Not(HasSubstr("secret")));
    CloseFile(PERSON);
    PutIniValue("ZELMORAN.INI", "Database", "Connection", "");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
