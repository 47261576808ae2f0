/*
 * Opens a data file for its first user and closes it after the last. TakeIntoUse leads to
 * OpenDataFile, which creates a missing file or rebuilds damaged keys; a failure it cannot mend
 * ends the program, so a caller that gets control back has an open file.
 */
#include "data/data_files.h"
#include "data/standard_message.h"

#include "runtime/ui/ui.h"

void OpenDataFile(zrt::File& file)
{
    zrt::FileOpen(file, zrt::AccessShared);
    switch (zrt::LastError()) {
    case 0:
    case zrt::ErrAlreadyOpen:
        return;
    case zrt::ErrFileNotFound:
        CreateMissingFile(file);
        return;
    case zrt::ErrDamagedKeys:
        StandardMessage(2, file.label);  // returns only when the user chose to rebuild
        zrt::FileBuildKeys(file);
        if (zrt::LastError()) StandardMessage(3, file.label);
        zrt::FileOpen(file, zrt::AccessShared);
        break;
    case zrt::ErrBadFile:
        StandardMessage(1, file.label);
        break;
    default:
        break;
    }
    if (zrt::LastError() == 0) return;
    StandardMessage(30, file.label);
    zrt::HaltProgram("Disk Error");
}

void CreateMissingFile(zrt::File& file)
{
    zrt::FileCreate(file);
    if (zrt::LastError()) StandardMessage(4, file.label);
    zrt::FileOpen(file, zrt::AccessShared);
    if (zrt::LastError()) StandardMessage(5, file.label);
}

void TakeIntoUse(zrt::File& file)
{
    std::int32_t& used = UsageCounter(file);
    if (used == 0) OpenDataFile(file);
    ++used;
}

void GiveBack(zrt::File& file)
{
    std::int32_t& used = UsageCounter(file);
    // The test for a positive count keeps an unmatched GiveBack from taking it below zero or
    // closing again.
    if (used > 0 && --used == 0) zrt::CloseFile(file);
}
