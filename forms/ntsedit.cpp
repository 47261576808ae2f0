// NtsEdit: the notes form. The engine without numbering: a new note is primed with its owner and
// the date and time the form opened (the key that keeps two notes of one owner apart); the memo
// counts in every comparison; Stamp appends a dated marker line to the text.
#include "forms/engine.h"

#include "data/data_files.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/core/dates.h"
#include "runtime/core/pictures.h"

#include <string>

using namespace zrt;

namespace {
namespace win = ctl::NTSEDIT_FORMWINDOW;
}

void NtsEdit()
{
    NtsRecord Own;
    FixedString<1200> OwnNotes;
    Form form({.name = "NtsEdit",
               .module = win::Module,
               .label = win::Label,
               .file = &NOTES,
               .key = &NTS_ACCESSKEY,
               .files = {&NOTES},
               .adding = "Adding Notes",
               .changing = "Changing Notes",
               .firstEntry = win::NTS_NOTES,
               .ok = win::OK,
               .cancel = win::CANCEL,
               .uniqueKeys = {{&NTS_ACCESSKEY, "Notes Access Key"}},
               .numbered = std::nullopt,
               .highestReferenced = {},
               .deleteRecord = DeleteNotesRecord,
               .update = [](const std::vector<char>& snapshot, const std::vector<char>& memo) {
                   return UpdateNotesRecord(snapshot.data(), snapshot.size(), memo.data(), memo.size());
               }},
              &Own, OwnNotes.data);
    // Set only here: a changed note keeps the date and time it was added with.
    form.prime = [] {
        NTS.EDITDATE = Today();
        NTS.EDITTIME = Clock();
        NTS.OWNERFILE = GLO.OWNERFILE;
        NTS.OWNERSYSID = GLO.OWNERSYSID;
    };
    form.button = [&](int field) {
        if (field != win::STAMPBUTTON) return false;
        std::int32_t today = Today(), now = Clock();
        OwnNotes = OwnNotes.str() + "\r\n*** " + Format(Var(today), "d1") + " " + Format(Var(now), "t3") + " ***\r\n";
        DisplayControls(win::NTS_NOTES);
        SelectControl(win::NTS_NOTES);
        return true;
    };
    form.Run({{"?NTS:EDITDATE", Var(Own.EDITDATE)},
              {"?NTS:EDITTIME", Var(Own.EDITTIME)},
              {"?NTS:NOTES", TextArea(OwnNotes.data, OwnNotes.size())}});
}
