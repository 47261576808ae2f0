// Deletes run in a transaction: the record (and a person's telephones) go all together or not at
// all. A failure's message is composed while its error is current, but shown only after the
// rollback, so other stations are not kept waiting while the user reads it.
#include "data/data_files.h"
#include "data/standard_message.h"

#include <optional>

namespace {

using zrt::LastError;

// Deletes the telephones of PEO.ROLSYSID; on failure leaves the message to show in `failure`.
int DeletePhonesOfPerson(std::optional<StandardMessageText>& failure)
{
    zrt::ClearValue(TELEPHONE);
    TEL.ROLSYSID = PEO.ROLSYSID;  // and the lowest location: blank
    zrt::SetKeyValue(TEL_SYSIDKEY);
    for (;;) {
        zrt::NextRecord(TELEPHONE);
        if (LastError() == zrt::ErrRecordNotFound || (LastError() == 0 && TEL.ROLSYSID != PEO.ROLSYSID))
            return 0;
        // Any other read error leaves us not knowing whether telephones remain: keeping the
        // person then is better than leaving telephones without one.
        if (LastError() == 0) zrt::DeleteCurrent(TELEPHONE);
        if (LastError()) {
            failure = ComposeStandardMessage(17, "People");
            return 1;
        }
    }
}

int Fail(const StandardMessageText& message, bool rollBack)
{
    if (rollBack) zrt::RollbackTransaction();
    ShowStandardMessage(message);
    return 1;
}

// The record the position names is read again inside the transaction and only that one is
// deleted; when it is gone, nothing is.
int DeleteRecord(zrt::File& file, const zrt::FileKey& key, const char* name)
{
    std::string position = zrt::KeyPosition(key);
    zrt::BeginTransaction(2, {&file});
    if (LastError()) return Fail(ComposeStandardMessage(17, name), false);
    zrt::RegetByPosition(key, position);
    if (LastError() == 0) zrt::DeleteCurrent(file);
    if (LastError() == 0) zrt::CommitTransaction();
    if (LastError() == 0) return 0;
    return Fail(ComposeStandardMessage(17, name), true);
}

}  // namespace

int DeleteNotesRecord() { return DeleteRecord(NOTES, NTS_ACCESSKEY, "Notes"); }
int DeletePhonebkRecord() { return DeleteRecord(PHONEBK, PBK_SYSIDKEY, "Phonebk"); }
int DeleteTelephoneRecord() { return DeleteRecord(TELEPHONE, TEL_SYSIDKEY, "Telephone"); }

int DeletePersonPhones()
{
    std::optional<StandardMessageText> failure;
    if (DeletePhonesOfPerson(failure) == 0) return 0;
    ShowStandardMessage(*failure);
    return 1;
}

int DeletePeopleRecord()
{
    std::string position = zrt::KeyPosition(PEO_SYSIDKEY);
    TakeIntoUse(TELEPHONE);
    int result = [&] {
        zrt::BeginTransaction(2, {&PEOPLE, &TELEPHONE});
        if (LastError()) return Fail(ComposeStandardMessage(17, "People"), false);
        zrt::RegetByPosition(PEO_SYSIDKEY, position);
        if (LastError()) return Fail(ComposeStandardMessage(17, "People"), true);
        std::optional<StandardMessageText> failure;
        if (DeletePhonesOfPerson(failure)) return Fail(*failure, true);
        zrt::DeleteCurrent(PEOPLE);
        if (LastError() == 0) zrt::CommitTransaction();
        if (LastError() == 0) return 0;
        return Fail(ComposeStandardMessage(17, "People"), true);
    }();
    GiveBack(TELEPHONE);
    return result;
}
