// Two execution contexts of this station while another station holds a lock: neither may run a
// file operation inside the other's transaction or move the other's file while it waits.
#include "tests/data/support.h"

#include <gmock/gmock.h>

using namespace zrt;
using namespace datatest;

namespace {

// Another station with a write lock on PEOPLE until told "release" (given back unchanged) or
// "change" (person 7's company changed and committed).
station::Register peopleWriter("people-writer", [](const station::Args&) {
    sqlite3* db = nullptr;
    sqlite3_open("PEOPLE.db", &db);
    sqlite3_busy_timeout(db, 3000);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    station::Say("locked");
    std::string what = station::Hear();
    if (what == "change")
        sqlite3_exec(db, "UPDATE PEOPLE SET COMPANY = 'Theirs' WHERE ROLSYSID = 7; COMMIT", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
});

// Another station reading PEOPLE until told: a commit that changes PEOPLE waits for it.
station::Register peopleReader("people-reader", [](const station::Args&) {
    sqlite3* db = nullptr;
    sqlite3_open("PEOPLE.db", &db);
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM PEOPLE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    station::Say("locked");
    station::Hear();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
});

class Contexts : public DataFiles {
protected:
    void SetUp() override
    {
        DataFiles::SetUp();
        AddPerson(7, "Seven", "Before");
        AddPerson(1, "Delta");
        AddPerson(2, "Alpha");
        AddPerson(3, "Charlie");
        AddPerson(4, "Bravo");
    }
    void TearDown() override
    {
        SetLockWaitLimit(std::chrono::seconds(10));
        DataFiles::TearDown();
    }
};

TEST_F(Contexts, AWriteOfAnotherContextNeverJoinsAWaitingTransaction)
{
    struct Case {
        const char* what;
        const char* role;     // the other station: holds a write lock, or reads
        const char* station;  // what the other station does once both contexts wait
        bool beforeTimeout;   // it does so before our limit has passed
        int lockWaitMs;       // our limit for its lock
        int updated;          // UpdatePeopleRecord's result
        const char* company;  // person 7's company afterwards
    };
    const Case cases[] = {
        {"the update times out", "people-writer", "release", false, 300, 1, "Before"},
        {"the update finds the record changed", "people-writer", "change", true, 5000, 1, "Theirs"},
        {"the update's commit fails", "people-reader", "release", false, 300, 1, "Theirs"},
        {"the update succeeds", "people-writer", "release", true, 5000, 0, "Mine"},
    };
    int phone = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLockWaitLimit(std::chrono::milliseconds(c.lockWaitMs));
        const int phones = PhonesOf(7);
        auto other = station::Process::Start(c.role);
        ASSERT_EQ(other.read(), "locked");

        bool updating = false;
        int updated = -1, added = -1;
        int a = robot.start([&] {
            ReadPerson(7);
            PeoRecord snapshot = PEO;
            PEO.COMPANY = "Mine";
            updating = true;
            updated = UpdatePeopleRecord(&snapshot, sizeof snapshot);  // waits for the other station
        });
        robot.waitFor([&] { return updating; }, "context A waiting in its update");
        bool adding = false;
        int b = robot.start([&] {
            adding = true;
            ClearValue(TELEPHONE);
            TEL.ROLSYSID = 7;
            TEL.LOCATION = "Mobile";
            TEL.PHONE = phone;
            AddRecord(TELEPHONE);
            added = LastError();
        });
        robot.waitFor([&] { return adding; }, "context B adding its telephone");
        if (c.beforeTimeout) other.send(c.station);
        robot.waitFor([&] { return robot.messageBoxOpen() || robot.ended(a); }, "A's message or end");
        if (robot.messageBoxOpen()) robot.messageBox().answer(ButtonOK);
        robot.waitEnded(a);
        robot.waitEnded(b);
        if (!c.beforeTimeout) other.send(c.station);
        EXPECT_EQ(other.wait(), 0);

        EXPECT_EQ(updated, c.updated);
        EXPECT_EQ(added, 0);
        ASSERT_TRUE(ReadPerson(7));
        EXPECT_EQ(PEO.COMPANY.str(), c.company);
        EXPECT_EQ(PhonesOf(7), phones + 1) << "the other context's telephone was rolled back with A's transaction";
        ++phone;
    }
}

TEST_F(Contexts, AReaderFindsItsFileAsItLeftItAfterAWait)
{
    // Another station holds PEOPLE exclusively: reading it waits.
    auto other = station::Process::Start("hold-lock");
    ASSERT_EQ(other.read(), "locked");
    bool reading = false;
    std::vector<int> readByA;
    int readByB = 0;
    int a = robot.start([&] {
        ClearValue(PEOPLE);
        SetKeyOrder(PEO_NAMEKEY);
        reading = true;
        for (int i = 0; i < 2; ++i) {
            NextRecord(PEOPLE);
            readByA.push_back(LastError() ? -LastError() : static_cast<int>(PEO.ROLSYSID));
        }
    });
    robot.waitFor([&] { return reading; }, "context A waiting in its read");
    bool started = false;
    int b = robot.start([&] {
        started = true;
        ReadPerson(1);  // another order, another position, another record in the buffer
        readByB = PEO.ROLSYSID;
    });
    robot.waitFor([&] { return started; }, "context B reading");
    other.send("");
    robot.waitEnded(a);
    robot.waitEnded(b);
    EXPECT_EQ(other.wait(), 0);
    EXPECT_THAT(readByA, ::testing::ElementsAre(2, 4)) << "Alpha, then Bravo in name order";
    EXPECT_EQ(readByB, 1);
}

}  // namespace
