// Rewrites with detection of changes made meanwhile by another station: inside one transaction
// the stored record is read again, compared byte for byte with the form's snapshot, and written
// only when nobody changed it. As with deletes, a message is shown after the rollback.
#include "data/data_files.h"
#include "data/standard_message.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using zrt::LastError;

struct Snapshot {
    const void* record;
    std::size_t length;
    const void* memo = nullptr;
    std::size_t memoLength = 0;
};

bool StoredDiffers(const zrt::File& file, const Snapshot& s)
{
    if (std::memcmp(file.buffer, s.record, std::min(s.length, file.recordSize)) != 0) return true;
    return file.memo && s.memo && std::memcmp(file.memo, s.memo, std::min(s.memoLength, file.memoSize)) != 0;
}

int Refuse(const StandardMessageText& message)
{
    zrt::RollbackTransaction();
    ShowStandardMessage(message);
    return 1;
}

int UpdateRecord(zrt::File& file, const zrt::FileKey& key, const Snapshot& snapshot, const char* name)
{
    std::string position = zrt::KeyPosition(key);
    // The user's edits, kept while the stored version is read into the buffer.
    std::vector<char> edited(static_cast<const char*>(file.buffer), static_cast<const char*>(file.buffer) + file.recordSize);
    std::vector<char> editedMemo(file.memo, file.memo + file.memoSize);

    zrt::BeginTransaction(2, {&file});
    if (LastError()) {
        ShowStandardMessage(ComposeStandardMessage(15, name));
        return 1;
    }
    zrt::RegetByPosition(key, position);
    if (LastError()) return Refuse(ComposeStandardMessage(15, "Record Changed/Deleted by Another Station"));
    if (StoredDiffers(file, snapshot)) {
        auto message = ComposeStandardMessage(15, "Record Changed by Another Station");
        zrt::RollbackTransaction();
        zrt::RegetByPosition(key, position);  // the buffer shows the other station's version
        ShowStandardMessage(message);
        return 1;
    }
    std::memcpy(file.buffer, edited.data(), edited.size());
    if (file.memo) std::memcpy(file.memo, editedMemo.data(), editedMemo.size());
    zrt::PutRecord(file);
    if (LastError() == 0) zrt::CommitTransaction();
    if (LastError() == 0) return 0;
    return Refuse(ComposeStandardMessage(15, name));
}

}  // namespace

int UpdatePeopleRecord(const void* snapshot, std::size_t length)
{
    return UpdateRecord(PEOPLE, PEO_SYSIDKEY, {snapshot, length}, "People");
}

int UpdatePhonebkRecord(const void* snapshot, std::size_t length)
{
    return UpdateRecord(PHONEBK, PBK_SYSIDKEY, {snapshot, length}, "Phonebk");
}

int UpdateTelephoneRecord(const void* snapshot, std::size_t length)
{
    return UpdateRecord(TELEPHONE, TEL_SYSIDKEY, {snapshot, length}, "Telephone");
}

int UpdateNotesRecord(const void* snapshot, std::size_t length, const void* memoSnapshot, std::size_t memoLength)
{
    return UpdateRecord(NOTES, NTS_ACCESSKEY, {snapshot, length, memoSnapshot, memoLength}, "Notes");
}
