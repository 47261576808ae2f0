// Transactions over several files, between execution contexts and between stations.
#include "runtime/core/context.h"
#include "tests/files/fixture.h"

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace zrt;
using namespace fixture;

namespace {

void AddNote(int owner)
{
    ClearValue(NOTE);
    NOT.OWNER = "Peo";
    NOT.OWNERID = owner;
    AddRecord(NOTE);
}

TEST_F(Files, ATransactionOverTwoFilesGoesWholeOrNotAtAll)
{
    ASSERT_EQ(AddPerson(1, "Ann"), 0);
    BeginTransaction(2, {&PERSON, &NOTE});
    ASSERT_EQ(LastError(), 0);
    AddPerson(2, "Bob");
    AddNote(2);
    RollbackTransaction();
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(RecordCount(PERSON), 1);
    EXPECT_EQ(RecordCount(NOTE), 0);

    BeginTransaction(2, {&PERSON, &NOTE});
    AddPerson(2, "Bob");
    AddNote(2);
    CommitTransaction();
    EXPECT_EQ(LastError(), 0);
    CloseFile(PERSON);
    CloseFile(NOTE);
    FileOpen(PERSON);
    FileOpen(NOTE);
    EXPECT_EQ(RecordCount(PERSON), 2);
    EXPECT_EQ(RecordCount(NOTE), 1);
}

// Two execution contexts simulated through the context hooks: "yielding" runs the other one.
int g_context = 1;
std::function<void()> g_otherContext;

TEST_F(Files, AnotherContextWaitsForTheTransactionAndStaysOutOfIt)
{
    InstallContextHooks({[] { return g_context; }, [] {
                             ASSERT_TRUE(g_otherContext) << "waited with nothing to wait for";
                             auto run = std::move(g_otherContext);
                             g_otherContext = nullptr;
                             run();
                         }});
    g_context = 1;
    BeginTransaction(2, {&PERSON});
    AddPerson(1, "In the transaction");

    g_context = 2;
    g_otherContext = [] {
        g_context = 1;
        RollbackTransaction();
        g_context = 2;
    };
    EXPECT_EQ(AddPerson(2, "Outside it"), 0);
    EXPECT_FALSE(g_otherContext) << "context 2 did not wait for context 1's transaction";
    EXPECT_EQ(RecordCount(PERSON), 1);
    SetKeyOrder(PER_IDKEY);
    NextRecord(PERSON);
    EXPECT_EQ(static_cast<int>(PER.ID), 2);
    InstallContextHooks({});
}

// Adds person args[0] (9 when not given) in a transaction it ends when the test says so.
station::Register writer("writer", [](const station::Args& args) {
    FileOpen(PERSON);
    BeginTransaction(2, {&PERSON});
    if (LastError()) return 1;
    if (AddPerson(args.empty() ? 9 : std::stoi(args[0]), "Other station")) return 2;
    station::Say("holding");
    std::string what = station::Hear();
    what == "commit" ? CommitTransaction() : RollbackTransaction();
    station::Say(LastError() ? "failed" : "done");
    return 0;
});

TEST_F(Files, AnotherStationsTransactionIsWaitedForWithABound)
{
    ASSERT_EQ(AddPerson(1, "Ann"), 0);
    auto other = station::Process::Start("writer");
    ASSERT_EQ(other.read(), "holding");
    SetLockWaitLimit(std::chrono::milliseconds(300));
    // Reading goes on and does not see the other station's unfinished work; writing waits, then fails.
    EXPECT_EQ(RecordCount(PERSON), 1);
    BeginTransaction(2, {&PERSON});
    EXPECT_EQ(LastError(), ErrDriver);
    EXPECT_EQ(AddPerson(2, "Bob"), ErrDriver);
    other.send("commit");
    EXPECT_EQ(other.read(), "done");
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(AddPerson(2, "Bob"), 0);
    EXPECT_EQ(RecordCount(PERSON), 3);
    SetLockWaitLimit(std::chrono::seconds(10));
}

}  // namespace

namespace {

TEST_F(Files, AQuickScanKeepsNoLockBetweenItsReads)
{
    for (int id = 1; id <= 40; ++id) ASSERT_EQ(AddPerson(id, "Person"), 0);
    SendToDriver(PERSON, "QUICKSCAN=on");
    SetKeyOrder(PER_IDKEY);
    NextRecord(PERSON);  // a batch is fetched ahead; the reads go on later
    auto other = station::Process::Start("writer", {"41"});
    ASSERT_EQ(other.read(), "holding");
    other.send("commit");  // committing a change needs every reader of the file gone
    EXPECT_EQ(other.read(), "done");
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(ReadAll(PERSON, true).size(), 40u);  // 2 to 40, then the other station's 41
}

}  // namespace

namespace {

// A station whose process dies the moment SQLite deletes the first rollback journal of a commit:
// by then the commit has passed the point after which every file must keep it. The wrapper
// around the default file system does nothing else.
sqlite3_vfs g_dyingVfs;
sqlite3_vfs* g_realVfs = nullptr;
bool g_dieAtJournalDelete = false;

int DeleteThenMaybeDie(sqlite3_vfs*, const char* name, int syncDir)
{
    int rc = g_realVfs->xDelete(g_realVfs, name, syncDir);
    std::string n(name);
    if (g_dieAtJournalDelete && n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0) ::_exit(3);
    return rc;
}

station::Register dyingCommit("die-in-commit", [](const station::Args&) {
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_dyingVfs = *g_realVfs;
    g_dyingVfs.zName = "dying";
    g_dyingVfs.xDelete = DeleteThenMaybeDie;
    sqlite3_vfs_register(&g_dyingVfs, 1);
    FileOpen(PERSON);
    FileOpen(NOTE);
    BeginTransaction(2, {&PERSON, &NOTE});
    AddPerson(2, "Bob");
    AddNote(2);
    if (LastError()) return 1;
    g_dieAtJournalDelete = true;
    CommitTransaction();
    return 0;  // the commit deleted no journal: not what this station is for
});

TEST_F(Files, AStationThatDiesDuringACommitOverTwoFilesLeavesAllOrNothing)
{
    ASSERT_EQ(AddPerson(1, "Ann"), 0);
    auto dying = station::Process::Start("die-in-commit");
    EXPECT_EQ(dying.wait(), 3);
    CloseFile(PERSON);
    CloseFile(NOTE);
    FileOpen(PERSON);
    FileOpen(NOTE);
    // Whichever way it went, both files went the same way.
    EXPECT_EQ(RecordCount(PERSON) - 1, RecordCount(NOTE));
}

}  // namespace
