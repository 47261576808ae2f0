#pragma once
// Two small keyed files for the driver's tests: PERSON (a unique number, a name key with
// duplicates) and NOTE (a unique two-part key and a memo), each in a fresh data folder.
#include "runtime/files/files.h"
#include "tests/files/station.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct PersonRecord {
    zrt::PackedLong ID;
    zrt::FixedString<20> LAST;
    zrt::FixedString<20> FIRST;
    std::uint8_t BOOK;
};
static_assert(sizeof(PersonRecord) == 45);

struct NoteRecord {
    zrt::FixedString<3> OWNER;
    zrt::PackedLong OWNERID;
    zrt::FixedString<10> TITLE;
};
static_assert(sizeof(NoteRecord) == 17);

inline PersonRecord PER;
inline NoteRecord NOT;
inline char NOT_TEXT[50];

inline zrt::File PERSON{
    .label = "PERSON", .prefix = "PER", .driver = zrt::DriverKind::Keyed, .buffer = &PER,
    .recordSize = sizeof PER,
    .fields = {{"ID", zrt::FieldType::Long, offsetof(PersonRecord, ID), 4},
               {"LAST", zrt::FieldType::Text, offsetof(PersonRecord, LAST), 20},
               {"FIRST", zrt::FieldType::Text, offsetof(PersonRecord, FIRST), 20},
               {"BOOK", zrt::FieldType::Byte, offsetof(PersonRecord, BOOK), 1}},
    .keys = {{"IDKEY", {"ID"}, true}, {"NAMEKEY", {"LAST", "FIRST"}, false}},
};
inline zrt::FileKey PER_IDKEY{&PERSON, 0};
inline zrt::FileKey PER_NAMEKEY{&PERSON, 1};

inline zrt::File NOTE{
    .label = "NOTE", .prefix = "NOT", .driver = zrt::DriverKind::Keyed, .buffer = &NOT,
    .recordSize = sizeof NOT,
    .fields = {{"OWNER", zrt::FieldType::Text, offsetof(NoteRecord, OWNER), 3},
               {"OWNERID", zrt::FieldType::Long, offsetof(NoteRecord, OWNERID), 4},
               {"TITLE", zrt::FieldType::Text, offsetof(NoteRecord, TITLE), 10}},
    .keys = {{"ACCESSKEY", {"OWNER", "OWNERID"}, true}},
    .memo = NOT_TEXT, .memoSize = sizeof NOT_TEXT, .memoName = "TEXT",
};
inline zrt::FileKey NOT_ACCESSKEY{&NOTE, 0};

// Adds one person; returns LastError.
inline int AddPerson(int id, const std::string& last, const std::string& first = "")
{
    zrt::ClearValue(PERSON);
    PER.ID = id;
    PER.LAST = last;
    PER.FIRST = first;
    zrt::AddRecord(PERSON);
    return zrt::LastError();
}

// Reads in one direction from where the file stands until the end; returns the ids read.
inline std::vector<int> ReadAll(zrt::File& f, bool forward, int max = 1000)
{
    std::vector<int> ids;
    while (static_cast<int>(ids.size()) < max) {
        forward ? zrt::NextRecord(f) : zrt::PreviousRecord(f);
        if (zrt::LastError()) break;
        ids.push_back(PER.ID);
    }
    return ids;
}

// A fresh data folder with PERSON and NOTE created and open.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A lock never given back fails a test in seconds, with the driver's message.
        zrt::SetLockWaitLimit(std::chrono::seconds(3));
        for (zrt::File* f : {&PERSON, &NOTE}) {
            zrt::FileCreate(*f);
            ASSERT_EQ(zrt::LastError(), 0) << f->label;
            zrt::FileOpen(*f);
            ASSERT_EQ(zrt::LastError(), 0) << f->label;
        }
    }
    void TearDown() override
    {
        zrt::RollbackTransaction();  // in case a test failed inside one
        zrt::CloseFile(PERSON);
        zrt::CloseFile(NOTE);
        zrt::SendToDriver(PERSON, "QUICKSCAN=off");
        zrt::SetLockWaitLimit(std::chrono::seconds(10));
    }
    station::TempDir dir;
};

}  // namespace fixture
