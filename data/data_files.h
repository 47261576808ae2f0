#pragma once
// Opening, creating and repairing the data files; deleting and rewriting their records.
#include "data/records.h"

#include <cstddef>

// Returns only when the file is open: a missing file is created silently, damaged keys are
// rebuilt when the user agrees; every other failure ends the program with a message.
void OpenDataFile(zrt::File& file);
// OpenDataFile's step for a missing file: creates it empty and opens it, or ends the program.
void CreateMissingFile(zrt::File& file);

// Delete the file's current record in a transaction; 0 deleted, 1 not (a message was shown and
// nothing changed). DeletePeopleRecord also deletes the person's telephones, all or none.
int DeleteNotesRecord();
int DeletePeopleRecord();
int DeletePhonebkRecord();
int DeleteTelephoneRecord();
// Inside DeletePeopleRecord's transaction: every telephone of PEO.ROLSYSID; 0 done, 1 failed.
int DeletePersonPhones();

// Rewrite the file's current record from its buffer unless the stored record no longer equals
// the caller's snapshot (another station changed or deleted it); 0 written, 1 not (a message
// was shown; after a detected change the buffer holds the stored version).
int UpdatePeopleRecord(const void* snapshot, std::size_t length);
int UpdatePhonebkRecord(const void* snapshot, std::size_t length);
int UpdateTelephoneRecord(const void* snapshot, std::size_t length);
int UpdateNotesRecord(const void* snapshot, std::size_t length, const void* memoSnapshot, std::size_t memoLength);
