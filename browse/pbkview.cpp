// PbkView: the phone books by description. Called by the people form as a lookup (CallRequest 4:
// it opens on the phone book in the PHONEBK buffer and returns the one chosen there), or plainly.
#include "browse/engine.h"
#include "data/records.h"
#include "program/controls.h"
#include "program/procedures.h"

using namespace zrt;

namespace {

struct PbkEntry {
    FixedString<20> DESC;
    FixedString<255> Position;
};

}  // namespace

void PbkView()
{
    Queue<PbkEntry> page([](PbkEntry& e) { return Fields{Var(e.DESC), Var(e.Position)}; });
    PbkEntry& entry = page.buffer;

    BrowseParameters b;
    b.Name = "PbkView";
    b.Module = ctl::PBKVIEW_BROWSEWINDOW::Module;
    b.Label = ctl::PBKVIEW_BROWSEWINDOW::Label;
    b.DataFile = &PHONEBK;
    b.Key = &PBK_DESCKEY;
    b.FilesUsed = {&PHONEBK};
    b.Page = &page;
    b.EntryPosition = [&] { return entry.Position.str(); };
    b.BuildEntry = [&] {
        entry.DESC = PBK.DESC;
        entry.Position = KeyPosition(PBK_DESCKEY);
    };
    b.TakeEntry = [&] { PBK.DESC = entry.DESC; };
    b.ValidateRecord = [] { return int(TakeRecord); };
    b.PositionAtTop = b.PositionAtBottom = b.PrepareLocator = b.PrimeInsert = [] { SetKeyOrder(PBK_DESCKEY); };
    b.AssignLocator = [](int ch) { PBK.DESC = LocatorText(ch); };
    b.ClearRecord = [] { ClearValue(PHONEBK); };
    b.UpdateForm = PbkEdit;
    RunBrowse(b);
}
