#pragma once
// The four data files: record buffers (one global each, shared by every execution context),
// their declarations and keys, NOTES' memo buffer, the usage counters, and the viewer's text file.
//
// Layouts are byte-exact (integers little-endian, texts blank padded): PEOPLE 125, TELEPHONE 20,
// PHONEBK 24, NOTES 75 bytes plus the 1200-character memo.
#include "runtime/files/files.h"

#include <cstdint>

struct PeoRecord {
    zrt::PackedLong ROLSYSID;        // system id of the person (automatic numbering)
    zrt::FixedString<20> LASTNAME;
    zrt::FixedString<20> FIRSTNAME;
    zrt::FixedString<40> COMPANY;
    zrt::FixedString<40> POSITION;
    std::uint8_t PBKSYSID;           // the person's phone book, 0 = none
};
static_assert(sizeof(PeoRecord) == 125);

struct TelRecord {
    zrt::PackedLong ROLSYSID;        // the person the number belongs to
    zrt::FixedString<10> LOCATION;
    zrt::PackedShort AREA;
    zrt::PackedLong PHONE;           // seven digits, without the area code
};
static_assert(sizeof(TelRecord) == 20);

struct PbkRecord {
    zrt::PackedLong SYSID;           // system id of the phone book (automatic numbering)
    zrt::FixedString<20> DESC;
};
static_assert(sizeof(PbkRecord) == 24);

struct NtsRecord {
    zrt::FixedString<3> OWNERFILE;   // the owner's file: "Peo"
    zrt::PackedLong OWNERSYSID;      // the owner's system id
    zrt::FixedString<60> TITLE;
    zrt::PackedLong EDITDATE;        // date the note was added
    zrt::PackedLong EDITTIME;        // time the note was added
};
static_assert(sizeof(NtsRecord) == 75);

struct TextLine {
    zrt::FixedString<255> LINE;
};

extern PeoRecord PEO;
extern TelRecord TEL;
extern PbkRecord PBK;
extern NtsRecord NTS;
extern zrt::FixedString<1200> NTS_NOTES;  // NOTES' memo buffer
extern TextLine TXT;                      // the viewer's text file record: one line

extern zrt::File PEOPLE;
extern zrt::File TELEPHONE;
extern zrt::File PHONEBK;
extern zrt::File NOTES;
extern zrt::File TEXTFILE;  // name on disk: GLO.TEXTFILENAME at open time

extern const zrt::FileKey PEO_SYSIDKEY;    // ROLSYSID, unique
extern const zrt::FileKey PEO_NAMEKEY;     // LASTNAME, FIRSTNAME
extern const zrt::FileKey PEO_COMPANYKEY;  // COMPANY, LASTNAME, FIRSTNAME
extern const zrt::FileKey TEL_SYSIDKEY;    // ROLSYSID, LOCATION
extern const zrt::FileKey PBK_SYSIDKEY;    // SYSID, unique
extern const zrt::FileKey PBK_DESCKEY;     // DESC, unique
extern const zrt::FileKey NTS_ACCESSKEY;   // OWNERFILE, OWNERSYSID, EDITDATE, EDITTIME, unique

// Usage counters: how many running procedures use each file.
extern std::int32_t PEOPLE_USAGE;
extern std::int32_t TELEPHONE_USAGE;
extern std::int32_t PHONEBK_USAGE;
extern std::int32_t NOTES_USAGE;
std::int32_t& UsageCounter(const zrt::File& file);

// The usage rule: the first user opens the file (OpenDataFile), the last one closes it.
void TakeIntoUse(zrt::File& file);
void GiveBack(zrt::File& file);
