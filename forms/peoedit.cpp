// PeoEdit: the people form. The engine with automatic numbering, plus what only a person has: the
// phone-book description and its lookup, the Phones and Notes buttons and the notes icon.
// Invariant: PEO:PBKSYSID only ever takes a phone book's id as it is (1 to 255), never a part of it.
#include "forms/engine.h"

#include "data/data_files.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

using namespace zrt;

namespace {

namespace win = ctl::PEOEDIT_FORMWINDOW;

constexpr int StartStack = 25000;
constexpr std::int32_t HighestLinkableBook = 255;  // PEO:PBKSYSID is one unsigned byte

// The description of phone book `id`, leaving it in the PHONEBK buffer; "No Phonebook" for none or
// one that is gone.
std::string PhonebookOf(std::uint8_t id)
{
    if (id == 0) return "No Phonebook";
    ClearValue(PHONEBK);
    PBK.SYSID = id;
    SetKeyValue(PBK_SYSIDKEY);
    NextRecord(PHONEBK);
    if (LastError() == 0 && PBK.SYSID == id) return PBK.DESC.str();
    ClearValue(PHONEBK);
    return "No Phonebook";
}

// The highest person id that telephones or notes still name. A deleted person's notes stay, and
// so do the telephones entered for an insert that was then abandoned: a new person numbered
// below that would find them as its own.
std::int32_t HighestPersonReferenced()
{
    TelRecord telKept = TEL;
    NtsRecord ntsKept = NTS;
    FixedString<1200> memoKept = NTS_NOTES;
    std::int32_t highest = 0;
    TakeIntoUse(TELEPHONE);
    SetKeyOrder(TEL_SYSIDKEY);
    PreviousRecord(TELEPHONE);
    if (LastError() == 0) highest = TEL.ROLSYSID;
    GiveBack(TELEPHONE);
    ClearValue(NOTES);
    NTS.OWNERFILE = "Peo";
    NTS.OWNERSYSID = std::numeric_limits<std::int32_t>::max();
    NTS.EDITDATE = std::numeric_limits<std::int32_t>::max();
    NTS.EDITTIME = std::numeric_limits<std::int32_t>::max();
    SetKeyValue(NTS_ACCESSKEY);
    PreviousRecord(NOTES);
    if (LastError() == 0 && NTS.OWNERFILE == "Peo") highest = std::max<std::int32_t>(highest, NTS.OWNERSYSID);
    TEL = telKept;
    NTS = ntsKept;
    NTS_NOTES = memoKept;
    return highest;
}

bool HasNotes(std::int32_t person)
{
    ClearValue(NOTES);
    NTS.OWNERFILE = "Peo";
    NTS.OWNERSYSID = person;
    SetKeyValue(NTS_ACCESSKEY);
    NextRecord(NOTES);
    return LastError() == 0 && NTS.OWNERFILE == "Peo" && NTS.OWNERSYSID == person;
}

}  // namespace

void PeoEdit()
{
    PeoRecord Own;
    FixedString<20> PHONEBOOK;  // LCL:PHONEBOOK
    Form form({.name = "PeoEdit",
               .module = win::Module,
               .label = win::Label,
               .file = &PEOPLE,
               .key = &PEO_SYSIDKEY,
               .files = {&NOTES, &PEOPLE, &PHONEBK},
               .adding = "Adding Person",
               .changing = "Changing Person",
               .firstEntry = win::PEO_LASTNAME,
               .ok = win::OK,
               .cancel = win::CANCEL,
               .uniqueKeys = {{&PEO_SYSIDKEY, "System ID Key"}},
               .numbered = offsetof(PeoRecord, ROLSYSID),
               .highestReferenced = HighestPersonReferenced,
               .deleteRecord = DeletePeopleRecord,
               .update = [](const std::vector<char>& snapshot, const std::vector<char>&) {
                   return UpdatePeopleRecord(snapshot.data(), snapshot.size());
               }},
              &Own);

    auto showNotesIcon = [&] {
        HideControls(win::NOTESBUTTON);
        SetProperty(win::NOTESBUTTON, PropIcon, HasNotes(Own.ROLSYSID) ? "BOOK01B.ICO" : "BOOK01A.ICO");
        UnhideControls(win::NOTESBUTTON);
        DisplayControls(win::NOTESBUTTON);
    };

    form.prepare = [&] {
        showNotesIcon();
        PHONEBOOK = PhonebookOf(Own.PBKSYSID);
    };

    form.validate = [&] {
        if (Own.PBKSYSID != 0) return true;
        MessageBox("Invalid Phonebook", "Invalid Entry", IconStop);
        SelectControl(win::LOOKUPBUTTON);
        return false;
    };

    form.button = [&](int field) {
        switch (field) {
        case win::LOOKUPBUTTON: {
            PhonebookOf(Own.PBKSYSID);  // the lookup opens on the person's phone book
            CallRequest = 4;
            PbkView();
            std::int32_t answer = CallResponse;
            CallResponse = 2;
            // A completed lookup with no book in the buffer chose nothing, as Close does.
            if (answer != 1 || PBK.SYSID == 0) {
                PHONEBOOK = "No Phonebook";
                Own.PBKSYSID = 0;
            } else if (PBK.SYSID < 1 || PBK.SYSID > HighestLinkableBook) {
                // Only its low byte would fit: the person would be filed under another book.
                MessageBox("The phone book \"" + PBK.DESC.str() + "\" has number " + std::to_string(PBK.SYSID) +
                               "; a person can be filed only under phone books numbered 1 to " +
                               std::to_string(HighestLinkableBook) + ".  The person keeps the phone book it had.",
                           "Invalid Phonebook", IconExclamation);
                PHONEBOOK = PhonebookOf(Own.PBKSYSID);
            } else {
                PHONEBOOK = PBK.DESC;
                Own.PBKSYSID = static_cast<std::uint8_t>(PBK.SYSID);
            }
            form.proc.AfterCall();
            return true;
        }
        case win::PHONES:
            // The telephone browse lists the telephones of the person in the shared buffer.
            form.Load();
            StartProcedure(TelView, StartStack);
            form.proc.AfterCall();
            return true;
        case win::NOTESBUTTON:
            GLO.OWNERFILE = "Peo";
            GLO.OWNERSYSID = Own.ROLSYSID;
            GLO.OWNERTITLE = "Notes for Person";
            CallRequest = 0;
            NtsView();
            form.proc.AfterCall();
            showNotesIcon();
            return true;
        default: return false;
        }
    };

    form.Run({{"?PEO:LASTNAME", Var(Own.LASTNAME)},
              {"?PEO:FIRSTNAME", Var(Own.FIRSTNAME)},
              {"?PEO:COMPANY", Var(Own.COMPANY)},
              {"?PEO:POSITION", Var(Own.POSITION)},
              {"?LCL:PHONEBOOK", Var(PHONEBOOK)},
              {"?PEO:ROLSYSID", Var(Own.ROLSYSID)}});
}
