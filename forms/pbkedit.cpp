// PbkEdit: the phone-book form. The engine with automatic numbering; its two unique keys are
// tested in order when a save reports a duplicate.
#include "forms/engine.h"

#include "data/data_files.h"
#include "program/controls.h"
#include "program/procedures.h"

#include <cstddef>

using namespace zrt;

namespace {
namespace win = ctl::PBKEDIT_FORMWINDOW;
}

// Sets up and runs one form for a phone-book record; the user edits only the description, and the
// system id never appears among the bound fields.
void PbkEdit()
{
    // Declared before the form because the form gets its address and the entry field is bound to
    // its DESC, so it must outlive both.
    PbkRecord Own;
    // SYSID is passed as a byte offset into PbkRecord, so it must stay a member of that record
    // type. PeoEdit links people only to books numbered 1 to 255.
    Form form({.name = "PbkEdit",
               .module = win::Module,
               .label = win::Label,
               .file = &PHONEBK,
               .key = &PBK_SYSIDKEY,
               .files = {&PHONEBK},
               .adding = "Adding Phonebook",
               .changing = "Changing Phonebook",
               .firstEntry = win::PBK_DESC,
               .ok = win::OK,
               .cancel = win::CANCEL,
               .uniqueKeys = {{&PBK_SYSIDKEY, "System ID Key"}, {&PBK_DESCKEY, "Description Key"}},
               .numbered = offsetof(PbkRecord, SYSID),
               .highestReferenced = {},
               .deleteRecord = DeletePhonebkRecord,
               .update = [](const std::vector<char>& snapshot, const std::vector<char>&) {
                   // The unnamed second argument is the memo, unused here because no memo buffer
                   // is given to the form.
                   return UpdatePhonebkRecord(snapshot.data(), snapshot.size());
               }},
              &Own);
    form.Run({{"?PBK:DESC", Var(Own.DESC)}});
}
