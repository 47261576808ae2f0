#pragma once
// The browses' test bench: a fresh data folder and configuration folder per test, the robot,
// seeding of the data files, and a count of the rows the keyed-file driver fetched from SQLite
// (every row any SELECT over a data file's records produced), to prove what a page costs.
#include "data/data_files.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/core/ini.h"
#include "runtime/robot/robot.h"
#include "tests/files/station.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace browsetest {

// Rows fetched by the driver's reads of records; counted on every connection this process opens.
inline long long& RowsFetched()
{
    static long long rows = 0;
    return rows;
}

inline int CountRow(unsigned kind, void*, void* p, void*)
{
    if (kind != SQLITE_TRACE_ROW)
        return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    std::string s = sql ? sql : "";
    // Record reads name the columns; the declaration, index checks and counts do not.
    if (s.rfind("SELECT", 0) == 0 && s.find("pragma_") == std::string::npos && s.find("count(") == std::string::npos &&
        s.find("zelmo_declaration") == std::string::npos && s.find("SELECT 1 ") == std::string::npos)
        ++RowsFetched();
    return 0;
}

inline int InstallRowCounter(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_ROW, CountRow, nullptr);
    return SQLITE_OK;
}

inline bool RegisterRowCounter()
{
    static bool done = (sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallRowCounter)), true);
    return done;
}

class ConfigFolder {
public:
    ConfigFolder() { ::setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1); }
    std::string path() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

struct Person {
    std::string last, first;
};

// Writes records through the file API, as another window of this program would.
inline void AddPeople(const std::vector<Person>& people, int firstId = 1)
{
    TakeIntoUse(PEOPLE);
    int id = firstId;
    for (const auto& p : people) {
        zrt::ClearValue(PEOPLE);
        PEO.ROLSYSID = id++;
        PEO.LASTNAME = p.last;
        PEO.FIRSTNAME = p.first;
        zrt::AddRecord(PEOPLE);
        EXPECT_EQ(zrt::LastError(), 0) << p.last;
    }
    GiveBack(PEOPLE);
}

inline void AddPhonebooks(const std::vector<std::string>& descs)
{
    TakeIntoUse(PHONEBK);
    int id = 1;
    for (const auto& d : descs) {
        zrt::ClearValue(PHONEBK);
        PBK.SYSID = id++;
        PBK.DESC = d;
        zrt::AddRecord(PHONEBK);
        EXPECT_EQ(zrt::LastError(), 0) << d;
    }
    GiveBack(PHONEBK);
}

struct Phone {
    int person;
    std::string location;
    int area, phone;
};

inline void AddPhones(const std::vector<Phone>& phones)
{
    TakeIntoUse(TELEPHONE);
    for (const auto& p : phones) {
        zrt::ClearValue(TELEPHONE);
        TEL.ROLSYSID = p.person;
        TEL.LOCATION = p.location;
        TEL.AREA = static_cast<std::int16_t>(p.area);
        TEL.PHONE = p.phone;
        zrt::AddRecord(TELEPHONE);
        EXPECT_EQ(zrt::LastError(), 0) << p.location;
    }
    GiveBack(TELEPHONE);
}

struct Note {
    std::string owner;
    int ownerId, date, time;
    std::string text;
};

inline void AddNotes(const std::vector<Note>& notes)
{
    TakeIntoUse(NOTES);
    for (const auto& n : notes) {
        zrt::ClearValue(NOTES);
        NTS.OWNERFILE = n.owner;
        NTS.OWNERSYSID = n.ownerId;
        NTS.EDITDATE = n.date;
        NTS.EDITTIME = n.time;
        NTS_NOTES = n.text;
        zrt::AddRecord(NOTES);
        EXPECT_EQ(zrt::LastError(), 0) << n.text;
    }
    GiveBack(NOTES);
}

// Many people quickly, straight into the file as a bulk import would: "P0000001" ... in name order.
inline std::string BulkName(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "P%07d", i);
    return buf;
}

inline void AddManyPeople(int n)
{
    TakeIntoUse(PEOPLE);  // creates the file with its declaration and keys
    GiveBack(PEOPLE);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("PEOPLE.db", &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PEOPLE (ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID) VALUES (?1, ?2, 'ANN', '', '', 0)",
                       -1, &ins, nullptr);
    for (int i = 1; i <= n; ++i) {
        sqlite3_bind_int(ins, 1, i);
        std::string name = BulkName(i);
        sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterRowCounter();
        InitGlobalData();
        CallRequest = 0;
        CallResponse = 0;
    }
    void TearDown() override
    {
        // Every browse gives its files back when it ends; a leak would also carry an open file
        // into the next test's folder.
        for (zrt::File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES}) {
            EXPECT_EQ(UsageCounter(*f), 0) << f->label;
            while (UsageCounter(*f) > 0) GiveBack(*f);
        }
    }

    // Starts a browse and waits for its window with its first page built.
    zrt::robot::WindowRef open(zrt::ProcedureFn browse, const std::string& label)
    {
        context = robot.start(std::move(browse));
        auto w = robot.window(label);
        robot.settle();
        return w;
    }
    // The list's first column, row by row.
    std::vector<std::string> names(const zrt::robot::WindowRef& w) const
    {
        std::vector<std::string> out;
        for (auto& r : w.rows("?LIST")) out.push_back(r.empty() ? "" : r[0]);
        return out;
    }
    std::string highlighted(const zrt::robot::WindowRef& w) const
    {
        int c = w.choice("?LIST");
        return c > 0 ? w.row("?LIST", c)[0] : std::string();
    }
    std::string ini(const std::string& section, const std::string& key) const
    {
        return zrt::GetIniValue("ZELMORAN.INI", section, key, "<none>");
    }

    station::TempDir dir;
    ConfigFolder config;
    zrt::robot::Robot robot;
    int context = 0;
};

}  // namespace browsetest
