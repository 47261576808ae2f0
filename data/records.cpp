/*
 * Defines the storage behind the data layer: global record buffers, and the zrt::File declarations
 * that tie labels, drivers, buffers, fields and keys together. Reading a record fills its file's
 * global buffer, so a read in one place replaces what another place had there. Key handles refer
 * to a file and a position in its key list, and UsageCounter leads TakeIntoUse and GiveBack to the
 * right count.
 */
#include "data/records.h"

#include "program/globals.h"

#include <cstddef>

using zrt::FieldType;

PeoRecord PEO;
TelRecord TEL;
PbkRecord PBK;
NtsRecord NTS;
zrt::FixedString<1200> NTS_NOTES;
TextLine TXT;

std::int32_t PEOPLE_USAGE = 0;
std::int32_t TELEPHONE_USAGE = 0;
std::int32_t PHONEBK_USAGE = 0;
std::int32_t NOTES_USAGE = 0;

// Takes name, offset and size from the struct itself, so a field's declaration follows the layout:
// AREA lies after 4 + 10 bytes, at offset 14, and is 2 long.
#define FIELD(record, name, type) {#name, FieldType::type, offsetof(record, name), sizeof(record::name)}

zrt::File PEOPLE{
    .label = "PEOPLE", .prefix = "PEO", .driver = zrt::DriverKind::Keyed, .buffer = &PEO, .recordSize = sizeof PEO,
    .fields = {FIELD(PeoRecord, ROLSYSID, Long), FIELD(PeoRecord, LASTNAME, Text), FIELD(PeoRecord, FIRSTNAME, Text),
               FIELD(PeoRecord, COMPANY, Text), FIELD(PeoRecord, POSITION, Text), FIELD(PeoRecord, PBKSYSID, Byte)},
    .keys = {{"SYSIDKEY", {"ROLSYSID"}, true},
             {"NAMEKEY", {"LASTNAME", "FIRSTNAME"}, false},
             {"COMPANYKEY", {"COMPANY", "LASTNAME", "FIRSTNAME"}, false}},
};

zrt::File TELEPHONE{
    .label = "TELEPHONE", .prefix = "TEL", .driver = zrt::DriverKind::Keyed, .buffer = &TEL, .recordSize = sizeof TEL,
    .fields = {FIELD(TelRecord, ROLSYSID, Long), FIELD(TelRecord, LOCATION, Text), FIELD(TelRecord, AREA, Short),
               FIELD(TelRecord, PHONE, Long)},
    .keys = {{"SYSIDKEY", {"ROLSYSID", "LOCATION"}, false}},
};

zrt::File PHONEBK{
    .label = "PHONEBK", .prefix = "PBK", .driver = zrt::DriverKind::Keyed, .buffer = &PBK, .recordSize = sizeof PBK,
    .fields = {FIELD(PbkRecord, SYSID, Long), FIELD(PbkRecord, DESC, Text)},
    .keys = {{"SYSIDKEY", {"SYSID"}, true}, {"DESCKEY", {"DESC"}, true}},
};

// The memo lies outside NTS, so copying or comparing the record buffer alone misses it.
zrt::File NOTES{
    .label = "NOTES", .prefix = "NTS", .driver = zrt::DriverKind::Keyed, .buffer = &NTS, .recordSize = sizeof NTS,
    .fields = {FIELD(NtsRecord, OWNERFILE, Text), FIELD(NtsRecord, OWNERSYSID, Long), FIELD(NtsRecord, TITLE, Text),
               FIELD(NtsRecord, EDITDATE, Long), FIELD(NtsRecord, EDITTIME, Long)},
    .keys = {{"ACCESSKEY", {"OWNERFILE", "OWNERSYSID", "EDITDATE", "EDITTIME"}, true}},
    .memo = NTS_NOTES.data, .memoSize = sizeof NTS_NOTES, .memoName = "NOTES",
};

zrt::File TEXTFILE{
    .label = "TEXTFILE", .prefix = "TXT", .driver = zrt::DriverKind::Text, .buffer = &TXT, .recordSize = sizeof TXT,
    .nameVar = zrt::Var(GLO.TEXTFILENAME),
};

#undef FIELD

// The numbers are positions in the file's `.keys`: reordering that list silently changes which key
// a handle means.
const zrt::FileKey PEO_SYSIDKEY{&PEOPLE, 0};
const zrt::FileKey PEO_NAMEKEY{&PEOPLE, 1};
const zrt::FileKey PEO_COMPANYKEY{&PEOPLE, 2};
const zrt::FileKey TEL_SYSIDKEY{&TELEPHONE, 0};
const zrt::FileKey PBK_SYSIDKEY{&PHONEBK, 0};
const zrt::FileKey PBK_DESCKEY{&PHONEBK, 1};
const zrt::FileKey NTS_ACCESSKEY{&NOTES, 0};

std::int32_t& UsageCounter(const zrt::File& file)
{
    // Files are told apart by address, so a copy of a declaration would not find its counter.
    if (&file == &PEOPLE) return PEOPLE_USAGE;
    if (&file == &TELEPHONE) return TELEPHONE_USAGE;
    if (&file == &PHONEBK) return PHONEBK_USAGE;
    if (&file == &NOTES) return NOTES_USAGE;
    static std::int32_t others = 0;  // a file that is not one of the four has no counter of its own
    return others;
}
