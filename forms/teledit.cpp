// TelEdit: the telephone form. The engine without numbering: a new telephone is primed with the
// person in the PEOPLE buffer and added only on save; TELEPHONE has no unique key.
#include "forms/engine.h"

#include "data/data_files.h"
#include "program/controls.h"
#include "program/procedures.h"

using namespace zrt;

namespace {
namespace win = ctl::TELEDIT_FORMWINDOW;
}

void TelEdit()
{
    TelRecord Own;
    Form form({.name = "TelEdit",
               .module = win::Module,
               .label = win::Label,
               .file = &TELEPHONE,
               .key = &TEL_SYSIDKEY,
               .files = {&PEOPLE, &TELEPHONE},
               .adding = "Adding Phone",
               .changing = "Changing Phone",
               .firstEntry = win::TEL_LOCATION,
               .ok = win::OK,
               .cancel = win::CANCEL,
               .uniqueKeys = {},
               .numbered = std::nullopt,
               .highestReferenced = {},
               .deleteRecord = DeleteTelephoneRecord,
               .update = [](const std::vector<char>& snapshot, const std::vector<char>&) {
                   return UpdateTelephoneRecord(snapshot.data(), snapshot.size());
               }},
              &Own);
    // The link to the person is set before the user sees the form, so it is no edit of theirs.
    form.prime = [] { TEL.ROLSYSID = PEO.ROLSYSID; };
    form.Run({{"?TEL:ROLSYSID", Var(Own.ROLSYSID)},
              {"?TEL:LOCATION", Var(Own.LOCATION)},
              {"?TEL:AREA", Var(Own.AREA)},
              {"?TEL:PHONE", Var(Own.PHONE)}});
}
