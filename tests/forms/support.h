#pragma once
// The forms' test bench: a fresh data folder and configuration folder per test, the robot, seeding
// and reading records, and calling a form the way its browse does (the record read into the
// buffer, CallRequest set, the form called from a procedure of its own).
#include "data/data_files.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/window.h"
#include "tests/files/station.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace formtest {

using namespace zrt;

// Runs SQL on a data file through a connection of its own, as an outside tool would.
inline void Sql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The rows of a query, each row's columns joined by "|", as the sqlite3 tool lists them.
inline std::vector<std::string> Rows(const std::string& path, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i) row += "|";
                const unsigned char* t = sqlite3_column_text(st, i);
                row += t ? reinterpret_cast<const char*>(t) : "";
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

inline void AddPerson(int id, const std::string& last, int book = 0, const std::string& company = "")
{
    ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    PEO.LASTNAME = last;
    PEO.COMPANY = company;
    PEO.PBKSYSID = static_cast<std::uint8_t>(book);
    AddRecord(PEOPLE);
    ASSERT_EQ(LastError(), 0) << last;
}

inline void AddBook(int id, const std::string& desc)
{
    ClearValue(PHONEBK);
    PBK.SYSID = id;
    PBK.DESC = desc;
    AddRecord(PHONEBK);
    ASSERT_EQ(LastError(), 0) << desc;
}

inline void AddPhone(int person, const std::string& location, int area, int phone)
{
    ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    TEL.LOCATION = location;
    TEL.AREA = static_cast<std::int16_t>(area);
    TEL.PHONE = phone;
    AddRecord(TELEPHONE);
    ASSERT_EQ(LastError(), 0) << location;
}

inline void AddNote(int person, int date, int time, const std::string& text)
{
    ClearValue(NOTES);
    NTS.OWNERFILE = "Peo";
    NTS.OWNERSYSID = person;
    NTS.EDITDATE = date;
    NTS.EDITTIME = time;
    NTS_NOTES = text;
    AddRecord(NOTES);
    ASSERT_EQ(LastError(), 0) << text;
}

// Reads a record into its buffer as a browse does before it calls the form; false when absent.
inline bool ReadPerson(int id)
{
    ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    SetKeyValue(PEO_SYSIDKEY);
    NextRecord(PEOPLE);
    return LastError() == 0 && PEO.ROLSYSID == id;
}

inline bool ReadBook(int id)
{
    ClearValue(PHONEBK);
    PBK.SYSID = id;
    SetKeyValue(PBK_SYSIDKEY);
    NextRecord(PHONEBK);
    return LastError() == 0 && PBK.SYSID == id;
}

inline bool ReadPhone(int person, const std::string& location)
{
    ClearValue(TELEPHONE);
    TEL.ROLSYSID = person;
    TEL.LOCATION = location;
    SetKeyValue(TEL_SYSIDKEY);
    NextRecord(TELEPHONE);
    return LastError() == 0 && TEL.ROLSYSID == person && TEL.LOCATION == location;
}

inline bool ReadNote(int person, int date, int time)
{
    ClearValue(NOTES);
    NTS.OWNERFILE = "Peo";
    NTS.OWNERSYSID = person;
    NTS.EDITDATE = date;
    NTS.EDITTIME = time;
    SetKeyValue(NTS_ACCESSKEY);
    NextRecord(NOTES);
    return LastError() == 0 && NTS.OWNERSYSID == person && NTS.EDITDATE == date && NTS.EDITTIME == time;
}

// The marker files that numbering placeholders leave while their form is open.
inline int Markers()
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().starts_with(".zelmoran-placeholder-")) ++n;
    return n;
}

inline std::string IconOf(const robot::WindowRef& w, const std::string& control)
{
    return w.control(control)->iconName();
}

class FormTest : public ::testing::Test {
protected:
    FormTest()
    {
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        for (File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES}) TakeIntoUse(*f);
    }
    ~FormTest() override
    {
        for (File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES})
            while (UsageCounter(*f) > 0) GiveBack(*f);
    }

    // Calls `form` as its browse would: `prepare` reads or clears the buffer, then the request.
    // The form's answer lands in `response` when the procedure ends.
    int call(void (*form)(), int request, std::function<void()> prepare = {})
    {
        response = -1;
        return context = robot.start([this, form, request, prepare] {
            if (prepare) prepare();
            CallRequest = request;
            form();
            response = CallResponse;
        });
    }
    int finish()
    {
        robot.waitEnded(context);
        EXPECT_EQ(robot.endReason(context), "");
        return response;
    }
    // A standard message: checks its exact face and answers it.
    void expectBox(const std::string& title, const std::string& text, int icon, int buttons, int defaultButton, int answer)
    {
        auto box = robot.messageBox();
        EXPECT_EQ(box.title(), title);
        EXPECT_EQ(box.text(), text);
        EXPECT_EQ(box.icon(), icon);
        EXPECT_EQ(box.buttons(), buttons);
        EXPECT_EQ(box.defaultButton(), defaultButton);
        box.answer(answer);
    }

    station::TempDir dir;
    robot::Robot robot;
    int context = 0;
    int response = -1;
};

// Standard message texts the forms show.
inline const char* Msg33 = "Do you want to save the changes to this record?";
inline const char* Msg32 =
    "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.";
inline const char* Msg16 = "An error was experienced changing this record.  Do you want to try to save again?";
inline const char* Msg18 = "An error was experienced deleting this record.  Do you want to try to save again?";
inline const char* Msg15Changed = "This record was changed by another station.";
inline const char* Msg24 = "Adding this record creates a duplicate entry for the key:";

}  // namespace formtest
