#pragma once
// A fresh data folder with the four data files, the robot, and small helpers that fill records
// and read them back through the file API.
#include "data/data_files.h"
#include "runtime/robot/robot.h"
#include "tests/files/station.h"

#include <sqlite3.h>

#include <functional>
#include <string>

namespace datatest {

// Runs SQL on a data file through a connection of its own, as an outside tool would.
inline void Tamper(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

inline void AddPerson(int id, const std::string& last, const std::string& company = "")
{
    zrt::ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    PEO.LASTNAME = last;
    PEO.COMPANY = company;
    zrt::AddRecord(PEOPLE);
    ASSERT_EQ(zrt::LastError(), 0);
}

inline void AddPhone(int person, const std::string& location, int phone)
{
    zrt::ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    TEL.LOCATION = location;
    TEL.AREA = 555;
    TEL.PHONE = phone;
    zrt::AddRecord(TELEPHONE);
    ASSERT_EQ(zrt::LastError(), 0);
}

// Reads the person into the buffer as a browse does before calling its form; false when absent.
inline bool ReadPerson(int id)
{
    zrt::ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    zrt::SetKeyValue(PEO_SYSIDKEY);
    zrt::NextRecord(PEOPLE);
    return zrt::LastError() == 0 && PEO.ROLSYSID == id;
}

inline bool ReadPhonebook(int id)
{
    zrt::ClearValue(PHONEBK);
    PBK.SYSID = id;
    zrt::SetKeyValue(PBK_SYSIDKEY);
    zrt::NextRecord(PHONEBK);
    return zrt::LastError() == 0 && PBK.SYSID == id;
}

inline int PhonesOf(int person)
{
    zrt::ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    zrt::SetKeyValue(TEL_SYSIDKEY);
    int n = 0;
    for (zrt::NextRecord(TELEPHONE); zrt::LastError() == 0 && TEL.ROLSYSID == person; zrt::NextRecord(TELEPHONE))
        ++n;
    return n;
}

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A lock never given back fails a test in seconds, with the driver's message.
        zrt::SetLockWaitLimit(std::chrono::seconds(3));
        for (zrt::File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES}) TakeIntoUse(*f);
    }
    void TearDown() override
    {
        for (zrt::File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES})
            while (UsageCounter(*f) > 0) GiveBack(*f);
        zrt::SetLockWaitLimit(std::chrono::seconds(10));
    }
    // Runs a routine in an execution context of its own, as a form would; returns its result.
    int run(const std::function<int()>& routine)
    {
        int result = -1;
        robot.waitEnded(robot.start([&] { result = routine(); }));
        return result;
    }
    // Runs a routine that shows one message; returns its result and the message's text.
    std::pair<int, std::string> runWithMessage(const std::function<int()>& routine, int answer = zrt::ButtonOK)
    {
        int result = -1;
        int ctx = robot.start([&] { result = routine(); });
        auto box = robot.messageBox();
        std::string text = box.text();
        box.answer(answer);
        robot.waitEnded(ctx);
        return {result, text};
    }

    station::TempDir dir;
    zrt::robot::Robot robot;
};

}  // namespace datatest
