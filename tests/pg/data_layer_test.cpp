// The data layer's routines on both stores, from one table of cases each: the rewrite with change
// detection against what another station did meanwhile, the cascade delete (whole, and with the
// deleting station killed before its commit), and a wait for another station's lock, which keeps
// the other execution contexts running and ends in error 90 with the driver's text.
#include "data/data_files.h"
#include "data/standard_message.h"
#include "runtime/core/context.h"
#include "runtime/robot/robot.h"
#include "tests/pg/stores.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <sstream>

using namespace zrt;
using namespace stores;
using ::testing::HasSubstr;

namespace {

File* const kDataFiles[] = {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES};

void UseAll()
{
    for (File* f : kDataFiles) TakeIntoUse(*f);
}

bool ReadPerson(int id)
{
    ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    SetKeyValue(PEO_SYSIDKEY);
    NextRecord(PEOPLE);
    return LastError() == 0 && PEO.ROLSYSID == id;
}

int AddPerson(int id, const std::string& last, const std::string& company = "")
{
    ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    PEO.LASTNAME = last;
    PEO.COMPANY = company;
    AddRecord(PEOPLE);
    return LastError();
}

int AddPhone(int person, const std::string& location)
{
    ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    TEL.LOCATION = location;
    TEL.AREA = 555;
    TEL.PHONE = 1000000 + person;
    AddRecord(TELEPHONE);
    return LastError();
}

int PhonesOf(int person)
{
    ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    SetKeyValue(TEL_SYSIDKEY);
    int n = 0;
    for (NextRecord(TELEPHONE); LastError() == 0 && TEL.ROLSYSID == person; NextRecord(TELEPHONE)) ++n;
    return n;
}

// Another station: one change per line through the file API, answered with LastError.
station::Register otherStation("data-other", [](const station::Args&) {
    UseAll();
    station::Say("ready");
    for (std::string line = station::Hear(); !line.empty(); line = station::Hear()) {
        std::istringstream in(line);
        std::string what, value;
        int id = 0;
        in >> what >> id >> value;
        if (!ReadPerson(id)) {
            station::Say("absent");
            continue;
        }
        if (what == "company") PEO.COMPANY = value;
        if (what == "delete")
            DeleteCurrent(PEOPLE);
        else
            PutRecord(PEOPLE);  // "same": rewritten with identical content
        station::Say(std::to_string(LastError()));
    }
    return 0;
});

// Deletes person args[0]'s telephones and the person in one transaction through the data layer's
// cascade, commits when args[1] is "commit", says so, then waits to be killed.
station::Register dyingStation("data-cascade-then-die", [](const station::Args& args) {
    TakeIntoUse(PEOPLE);
    TakeIntoUse(TELEPHONE);
    if (!ReadPerson(std::stoi(args.at(0)))) return 3;
    BeginTransaction(2, {&PEOPLE, &TELEPHONE});
    if (LastError() || DeletePersonPhones() != 0) return 4;
    DeleteCurrent(PEOPLE);
    if (args.at(1) == "commit") CommitTransaction();
    station::Say(LastError() ? "failed" : "deleted");
    station::Hear();
    return 0;
});

// Holds person args[0] row-locked (re-read and rewritten in an open transaction) until told.
station::Register holdingStation("data-hold", [](const station::Args& args) {
    UseAll();
    if (!ReadPerson(std::stoi(args.at(0)))) return 3;
    std::string position = KeyPosition(PEO_SYSIDKEY);
    BeginTransaction(2, {&PEOPLE});
    RegetByPosition(PEO_SYSIDKEY, position);
    PutRecord(PEOPLE);
    station::Say(LastError() ? "failed" : "holding");
    station::Hear();
    RollbackTransaction();
    return 0;
});

class DataLayer : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (stopped()) return;
        // A lock never given back fails a test in seconds, with the driver's message.
        SetLockWaitLimit(std::chrono::seconds(3));
        UseAll();
    }
    void TearDown() override
    {
        for (File* f : kDataFiles)
            while (UsageCounter(*f) > 0) GiveBack(*f);
        SetLockWaitLimit(std::chrono::seconds(10));
        StoreTest::TearDown();
    }
    // Runs a routine in a context of its own, as a form would, answering the one message it may
    // show; returns its result and the message ("" when none).
    std::pair<int, std::string> run(const std::function<int()>& routine)
    {
        int result = -1;
        int ctx = robot.start([&] { result = routine(); });
        robot.waitFor([&] { return robot.ended(ctx) || robot.messageBoxOpen(); }, "the routine's end or its message");
        std::string text;
        if (robot.messageBoxOpen()) {
            auto box = robot.messageBox();
            text = box.text();
            box.answer(ButtonOK);
        }
        robot.waitEnded(ctx);
        return {result, text};
    }
    robot::Robot robot;
};

TEST_P(DataLayer, ARewriteFindsWhatAnotherStationDidToTheRecordMeanwhile)
{
    struct Case {
        const char* what;
        const char* change;     // told to the other station, "" nothing
        int result;             // UpdatePeopleRecord's
        const char* message;    // part of the message shown, "" none
        const char* stored;     // COMPANY stored afterwards, nullptr: no such person
    };
    const Case cases[] = {
        {"nobody touched it", "", 0, "", "Mine"},
        {"rewritten unchanged", "same 1", 0, "", "Mine"},
        {"its company changed", "company 1 Theirs", 1, "This record was changed by another station.", "Theirs"},
        {"deleted", "delete 1", 1, "Probable Cause: Record Changed/Deleted by Another Station.", nullptr},
    };
    auto station = station::Process::Start("data-other");
    ASSERT_EQ(station.read(), "ready") << station.errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (ReadPerson(1)) DeleteCurrent(PEOPLE);
        ASSERT_EQ(AddPerson(1, "Smith", "Old Co"), 0) << LastErrorText();
        ASSERT_TRUE(ReadPerson(1));
        PeoRecord snapshot = PEO;
        if (*c.change) {
            station.send(c.change);
            ASSERT_EQ(station.read(), "0") << station.errors();
        }
        PEO.COMPANY = "Mine";
        auto [result, message] = run([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); });
        EXPECT_EQ(result, c.result);
        if (*c.message)
            EXPECT_THAT(message, HasSubstr(c.message));
        else
            EXPECT_EQ(message, "");
        if (c.stored) {
            ASSERT_TRUE(ReadPerson(1));
            EXPECT_EQ(PEO.COMPANY.str(), c.stored);
        } else {
            EXPECT_FALSE(ReadPerson(1));
        }
    }
    station.send("");
}

TEST_P(DataLayer, ACascadeDeleteIsAllOrNothingAlsoWhenItsStationIsKilled)
{
    struct Case {
        const char* how;  // "routine": DeletePeopleRecord here; else a station killed after it
        int phones;       // person 7's telephones afterwards
        bool person;
    };
    const Case cases[] = {{"routine", 0, false}, {"hold", 3, true}, {"commit", 0, false}};
    ASSERT_EQ(AddPerson(8, "After"), 0);
    ASSERT_EQ(AddPhone(8, "Home"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(AddPerson(7, "Seven"), 0) << LastErrorText();
        for (const char* where : {"A-Home", "B-Office", "C-Mobile"}) ASSERT_EQ(AddPhone(7, where), 0);
        if (std::string(c.how) == "routine") {
            ASSERT_TRUE(ReadPerson(7));
            EXPECT_EQ(run(DeletePeopleRecord), (std::pair<int, std::string>{0, ""}));
        } else {
            auto dying = station::Process::Start("data-cascade-then-die", {"7", c.how});
            ASSERT_EQ(dying.read(), "deleted") << dying.errors();
            dying.killHard();
        }
        EXPECT_EQ(ReadPerson(7), c.person);
        EXPECT_EQ(PhonesOf(7), c.phones);
        EXPECT_EQ(PhonesOf(8), 1);
        // What was kept goes, for the next case.
        if (ReadPerson(7)) {
            EXPECT_EQ(run(DeletePeopleRecord).first, 0);
        }
    }
}

TEST_P(DataLayer, AWaitForAnotherStationsLockLetsTheOtherContextsRunAndEndsInError90)
{
    ASSERT_EQ(AddPerson(1, "Locked", "Old Co"), 0);
    auto holder = station::Process::Start("data-hold", {"1"});
    ASSERT_EQ(holder.read(), "holding") << holder.errors();
    SetLockWaitLimit(std::chrono::milliseconds(1500));

    ASSERT_TRUE(ReadPerson(1));
    PeoRecord snapshot = PEO;
    PEO.COMPANY = "Mine";
    int result = -1;
    int updating = robot.start([&] { result = UpdatePeopleRecord(&snapshot, sizeof snapshot); });
    // While the update waits, another window's work (no file work: that waits its turn) runs to
    // its end, and the event loop with it.
    int ticks = 0;
    int other = robot.start([&] {
        while (ticks < 20) {
            ++ticks;
            YieldWhileWaiting();
        }
    });
    robot.waitEnded(other);
    EXPECT_FALSE(robot.ended(updating));
    EXPECT_FALSE(robot.messageBoxOpen());

    auto box = robot.messageBox();  // bounded: the lock wait ends in the message
    const std::string text = box.text();
    box.answer(ButtonOK);
    robot.waitEnded(updating);
    EXPECT_EQ(result, 1);
    EXPECT_THAT(text, HasSubstr("locked by another station"));
    if (GetParam() == Store::PostgreSQL) {
        // The server's own text, and its code.
        EXPECT_THAT(text, HasSubstr("(canceling statement due to lock timeout) (55P03)"));
    }

    // Once the other station lets go, the same rewrite goes through.
    holder.send("done");
    EXPECT_EQ(holder.wait(), 0);
    ASSERT_TRUE(ReadPerson(1));
    snapshot = PEO;
    PEO.COMPANY = "Mine";
    EXPECT_EQ(run([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); }), (std::pair<int, std::string>{0, ""}));
}

INSTANTIATE_TEST_SUITE_P(Stores, DataLayer, ::testing::Values(Store::SQLite, Store::PostgreSQL), Name);

}  // namespace
