// Several stations on one store at once (other processes): change detection under real
// concurrency, numbering through the unique key, a station killed inside a transaction, and a
// server that goes away and comes back.
#include "data/data_files.h"
#include "runtime/core/context.h"
#include "runtime/files/pg_driver.h"
#include "runtime/robot/robot.h"
#include "tests/pg/stores.h"

#include <gmock/gmock.h>

#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

using namespace zrt;
using namespace fixture;
using namespace stores;
using ::testing::HasSubstr;

namespace {

int OpenBoth()
{
    for (File* f : {&PERSON, &NOTE}) {
        FileOpen(*f);
        if (LastError()) return LastError();
    }
    return 0;
}

bool ReadPerson(int id)
{
    ClearValue(PERSON);
    PER.ID = id;
    SetKeyValue(PER_IDKEY);
    NextRecord(PERSON);
    return LastError() == 0 && PER.ID == id;
}

// The rewrite with change detection: the stored record is read again inside a transaction and
// written only when it still equals the snapshot the change was made from. 0 written, 1 refused
// because another station changed it, 2 any other error (all reported back).
struct Failure {
    int code = 0;
    std::string text;
} g_failure;  // what made the last UpdateFromSnapshot give 2, before its rollback

int Failed()
{
    g_failure = {LastError(), LastError() == ErrDriver ? DriverErrorText() : std::string()};
    if (g_failure.code && g_failure.code != ErrDriver) g_failure.text = LastErrorText();
    return 2;
}

int UpdateFromSnapshot(const PersonRecord& snapshot)
{
    PersonRecord edited = PER;
    std::string position = KeyPosition(PER_IDKEY);
    BeginTransaction(2, {&PERSON});
    if (LastError()) return Failed();
    RegetByPosition(PER_IDKEY, position);
    if (LastError()) {
        Failed();
        RollbackTransaction();
        return 2;
    }
    if (std::memcmp(&PER, &snapshot, sizeof PER) != 0) {
        RollbackTransaction();
        return 1;
    }
    PER = edited;
    PutRecord(PERSON);
    if (LastError()) {
        Failed();
        RollbackTransaction();
        return 2;
    }
    CommitTransaction();
    return LastError() ? Failed() : 0;
}

// Adds `count` read-modify-write increments to person 1's counter (its company) through the data
// layer's rewrite with change detection, each in an execution context of its own as a form's
// would be; the robot answers the message a refused one shows. Says "<written> <refused>
// <changed messages> <other messages>".
station::Register counting("count", [](const station::Args& args) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TakeIntoUse(PEOPLE);
    robot::Robot robot(std::chrono::seconds(60));
    station::Say("ready");
    station::Hear();
    int written = 0, refused = 0, changed = 0, others = 0;
    for (int i = 0, n = std::stoi(args.at(0)); i < n; ++i) {
        int result = -1;
        int ctx = robot.start([&] {
            ClearValue(PEOPLE);
            PEO.ROLSYSID = 1;
            SetKeyValue(PEO_SYSIDKEY);
            NextRecord(PEOPLE);
            if (LastError() || PEO.ROLSYSID != 1) return;
            PeoRecord snapshot = PEO;
            PEO.COMPANY = std::to_string(std::stoi(std::string(PEO.COMPANY.view().substr(0, 10))) + 1);
            result = UpdatePeopleRecord(&snapshot, sizeof snapshot);
        });
        robot.waitFor([&] { return robot.ended(ctx) || robot.messageBoxOpen(); }, "an update's end or its message");
        if (robot.messageBoxOpen()) {
            auto box = robot.messageBox();
            (box.text() == "This record was changed by another station." ? changed : others)++;
            if (others == 1 && box.text() != "This record was changed by another station.")
                std::cerr << "message: " << box.text() << "\n";
            box.answer(ButtonOK);
        }
        robot.waitEnded(ctx);
        (result == 0 ? written : refused)++;
    }
    GiveBack(PEOPLE);
    station::Say(std::to_string(written) + " " + std::to_string(refused) + " " + std::to_string(changed) + " " +
                 std::to_string(others));
    return 0;
});

// Adds `count` people numbered as the update form numbers them: the highest number plus 1,
// again when the unique key refuses it. Says the numbers it got.
station::Register numbering("number", [](const station::Args& args) {
    if (OpenBoth()) return 3;
    station::Say("ready");
    station::Hear();
    std::string got;
    for (int i = 0, n = std::stoi(args.at(0)); i < n; ++i) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            SetKeyOrder(PER_IDKEY);
            PreviousRecord(PERSON);
            int next = LastError() == ErrRecordNotFound ? 1 : PER.ID + 1;
            if (AddPerson(next, "Station") == 0) {
                got += std::to_string(next) + " ";
                break;
            }
            if (LastError() != ErrDuplicateKey) return 4;
        }
    }
    station::Say(got);
    return 0;
});

// Deletes person 7 and its notes in one transaction, commits when told so, then waits to be killed.
station::Register dying("cascade-then-die", [](const station::Args& args) {
    if (OpenBoth() || !ReadPerson(7)) return 3;
    BeginTransaction(2, {&PERSON, &NOTE});
    ClearValue(NOTE);
    NOT.OWNER = "Peo";
    NOT.OWNERID = 7;
    SetKeyValue(NOT_ACCESSKEY);
    for (NextRecord(NOTE); LastError() == 0 && NOT.OWNERID == 7; NextRecord(NOTE)) {
        DeleteCurrent(NOTE);
        if (LastError()) return 4;
    }
    ReadPerson(7);
    DeleteCurrent(PERSON);
    if (args.at(0) == "commit") CommitTransaction();
    station::Say(LastError() ? "failed" : "deleted");
    station::Hear();
    return 0;
});

class Stations : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (stopped()) return;
        openAll({&PERSON, &NOTE});
    }
};

TEST_P(Stations, ConflictingRewritesLoseNoUpdateAndReportEveryRefusal)
{
    constexpr int kStations = 4, kEach = 500;
    TakeIntoUse(PEOPLE);
    ClearValue(PEOPLE);
    PEO.ROLSYSID = 1;
    PEO.LASTNAME = "Counter";
    PEO.COMPANY = "0";
    AddRecord(PEOPLE);
    ASSERT_EQ(LastError(), 0) << LastErrorText();
    std::vector<station::Process> stations;
    for (int i = 0; i < kStations; ++i) stations.push_back(station::Process::Start("count", {std::to_string(kEach)}));
    for (auto& s : stations) ASSERT_EQ(s.read(), "ready") << s.errors();
    for (auto& s : stations) s.send("go");
    int written = 0, refused = 0, changed = 0, others = 0;
    for (auto& s : stations) {
        std::istringstream in(s.read(std::chrono::seconds(240)));
        int w = -1, r = -1, c = -1, o = -1;
        in >> w >> r >> c >> o;
        ASSERT_GE(o, 0) << s.errors();
        written += w;
        refused += r;
        changed += c;
        others += o;
    }
    // Every attempt is either written or refused with a message; the counter holds exactly the
    // written ones, so no update was lost.
    EXPECT_EQ(written + refused, kStations * kEach);
    EXPECT_EQ(changed + others, refused);
    EXPECT_GT(written, 0);
    EXPECT_GT(changed, 0);  // the updates did conflict
    ClearValue(PEOPLE);
    PEO.ROLSYSID = 1;
    SetKeyValue(PEO_SYSIDKEY);
    NextRecord(PEOPLE);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(std::stoi(std::string(PEO.COMPANY.view().substr(0, 10))), written)
        << written << " written, " << changed << " refused as changed, " << others << " other refusals";
    if (GetParam() == Store::PostgreSQL) {
        EXPECT_EQ(others, 0) << stations[0].errors();  // row locks wait, they do not fail
    }
    GiveBack(PEOPLE);
}

TEST_P(Stations, PeopleNumberedOnTwoStationsGetDistinctNumbers)
{
    constexpr int kEach = 200;
    std::vector<station::Process> stations;
    for (int i = 0; i < 2; ++i) stations.push_back(station::Process::Start("number", {std::to_string(kEach)}));
    for (auto& s : stations) ASSERT_EQ(s.read(), "ready") << s.errors();
    for (auto& s : stations) s.send("go");
    std::multiset<int> numbers;
    for (auto& s : stations) {
        std::istringstream in(s.read(std::chrono::seconds(240)));
        for (int n; in >> n;) numbers.insert(n);
    }
    ASSERT_EQ(numbers.size(), 2u * kEach);
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 2u * kEach);
    EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
    EXPECT_EQ(RecordCount(PERSON), 2 * kEach);
}

TEST_P(Stations, AStationKilledInsideACascadeDeleteChangesNothing)
{
    for (const char* how : {"kill", "commit"}) {
        SCOPED_TRACE(how);
        ASSERT_EQ(AddPerson(7, "Seven"), 0);
        for (int owner : {6, 7, 8, 9}) {  // the notes of the others stay in any case
            ClearValue(NOTE);
            NOT.OWNER = "Peo";
            NOT.OWNERID = owner;
            NOT.TITLE = "note";
            AddRecord(NOTE);
            ASSERT_EQ(LastError(), 0);
        }
        auto s = station::Process::Start("cascade-then-die", {how});
        ASSERT_EQ(s.read(), "deleted") << s.errors();
        s.killHard();
        const bool gone = std::string(how) == "commit";
        EXPECT_EQ(ReadPerson(7), !gone);
        EXPECT_EQ(RecordCount(NOTE), gone ? 3 : 4);
        // Clean up for the next round.
        if (!gone) {
            ReadPerson(7);
            DeleteCurrent(PERSON);
            SetKeyOrder(NOT_ACCESSKEY);
            for (NextRecord(NOTE); LastError() == 0; NextRecord(NOTE)) DeleteCurrent(NOTE);
        } else {
            SetKeyOrder(NOT_ACCESSKEY);
            for (NextRecord(NOTE); LastError() == 0; NextRecord(NOTE)) DeleteCurrent(NOTE);
        }
        ASSERT_EQ(RecordCount(NOTE), 0);
    }
}

// Holds person 1 locked in a transaction (re-read for a rewrite) until told to let go.
station::Register holding("hold-person", [](const station::Args&) {
    if (OpenBoth() || !ReadPerson(1)) return 3;
    std::string position = KeyPosition(PER_IDKEY);
    BeginTransaction(2, {&PERSON});
    RegetByPosition(PER_IDKEY, position);
    PutRecord(PERSON);
    station::Say(LastError() ? "failed" : "holding");
    station::Hear();
    RollbackTransaction();
    return 0;
});

int g_yields = 0;

TEST_P(Stations, WaitingForAnotherStationsLockYieldsAndEndsInError90)
{
    ASSERT_EQ(AddPerson(1, "Locked", "0"), 0);
    auto s = station::Process::Start("hold-person");
    ASSERT_EQ(s.read(), "holding") << s.errors();
    // Hooks that count the yields, as the UI's scheduler would run other windows in them.
    g_yields = 0;
    InstallContextHooks({nullptr, [] {
                             ++g_yields;
                             ::usleep(1000);
                         }});
    SetLockWaitLimit(std::chrono::milliseconds(600));
    ASSERT_TRUE(ReadPerson(1));
    PersonRecord snapshot = PER;
    PER.FIRST = "mine";
    EXPECT_EQ(UpdateFromSnapshot(snapshot), 2);
    const int code = g_failure.code;
    const std::string text = g_failure.text;
    SetLockWaitLimit(std::chrono::milliseconds(10000));
    InstallContextHooks({});
    EXPECT_EQ(code, ErrDriver);
    EXPECT_THAT(text, HasSubstr("locked by another station"));
    EXPECT_GT(g_yields, 10);
    s.send("done");
    EXPECT_EQ(s.wait(), 0);
    // Once the other station let go, the rewrite goes through.
    ASSERT_TRUE(ReadPerson(1));
    snapshot = PER;
    PER.FIRST = "mine";
    EXPECT_EQ(UpdateFromSnapshot(snapshot), 0) << LastErrorText();
}

INSTANTIATE_TEST_SUITE_P(Stores, Stations, ::testing::Values(Store::SQLite, Store::PostgreSQL), Name);

// A server of the test's own, stopped and started again while a station works on it.
class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZELMO_REQUIRE_PG_SERVER();
        // Not below the test's private folder: the server's own user must reach it.
        folder_ = "/tmp/zelmo-pg-restart-" + std::to_string(::getpid());
        ::setenv("ZELMORAN_PG_DIR", folder_.c_str(), 1);
        std::string out;
        ASSERT_EQ(cluster("start", &out), 0) << out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        out = out.substr(out.rfind('\n') + 1);  // the connection is the last line
        ::setenv("ZELMORAN_DATABASE", out.c_str(), 1);
    }
    void TearDown() override
    {
        for (File* f : {&PERSON, &NOTE}) CloseFile(*f);
        ::unsetenv("ZELMORAN_DATABASE");
        if (!folder_.empty()) cluster("stop");
        ::unsetenv("ZELMORAN_PG_DIR");
    }
    int cluster(const std::string& what, std::string* out = nullptr)
    {
        return stores::Run({"bash", std::string(ZELMO_SOURCE_DIR) + "/scripts/pg_cluster.sh", what}, out);
    }
    station::TempDir dir;
    std::string folder_;
};

// Adds a person per line heard and answers LastError with the driver's text.
station::Register adding("add-per-line", [](const station::Args&) {
    if (OpenBoth()) return 3;
    station::Say("ready");
    for (std::string line = station::Hear(); !line.empty(); line = station::Hear()) {
        AddPerson(std::stoi(line), "Added");
        station::Say(std::to_string(LastError()) + " " + (LastError() == ErrDriver ? DriverErrorText() : ""));
    }
    return 0;
});

TEST_F(ServerRestart, AStationReportsTheLostServerThenWorksOnAfterItsRestart)
{
    for (File* f : {&PERSON, &NOTE}) {
        FileCreate(*f);
        ASSERT_EQ(LastError(), 0) << LastErrorText();
        FileOpen(*f);
        ASSERT_EQ(LastError(), 0) << LastErrorText();
    }
    auto s = station::Process::Start("add-per-line");
    ASSERT_EQ(s.read(), "ready") << s.errors();
    s.send("1");
    EXPECT_EQ(s.read(), "0 ");
    ASSERT_EQ(AddPerson(2, "Here"), 0);

    ASSERT_EQ(cluster("halt"), 0);
    s.send("3");
    EXPECT_THAT(s.read(), HasSubstr("90 connection to the database server lost"));
    EXPECT_EQ(AddPerson(4, "Here"), ErrDriver);
    EXPECT_THAT(DriverErrorText(), HasSubstr("database server"));
    // While it is away, nothing is reported saved, and a transaction does not begin.
    BeginTransaction(2, {&PERSON});
    EXPECT_EQ(LastError(), ErrDriver);
    EXPECT_THAT(DriverErrorText(), HasSubstr("database server"));
    EXPECT_EQ(DriverErrorCode().substr(0, 2), "08") << DriverErrorText();  // connection exception

    std::string out;
    ASSERT_EQ(cluster("start", &out), 0) << out;
    s.send("5");
    EXPECT_EQ(s.read(), "0 ");
    EXPECT_EQ(AddPerson(6, "Here"), 0) << LastErrorText();
    EXPECT_EQ(RecordCount(PERSON), 4);  // 1, 2, 5, 6
    s.send("");
}

}  // namespace
