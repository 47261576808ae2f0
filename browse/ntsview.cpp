// NtsView: the notes of one owner record (GLO.OWNERFILE, GLO.OWNERSYSID) by edit date and time,
// under the caller's title GLO.OWNERTITLE. Called by the people form's Notes button.
#include "browse/engine.h"
#include "data/records.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/ui/ui.h"

#include <cctype>

using namespace zrt;

namespace {

struct NtsEntry {
    FixedString<1200> NOTES;  // the memo; the list shows its first 255 characters
    FixedString<3> OWNERFILE;
    PackedLong OWNERSYSID;
    PackedLong EDITDATE;
    PackedLong EDITTIME;
    FixedString<255> Position;
};

bool SameOwnerCode(std::string_view a, std::string_view b)
{
    a = TrimRight(a);
    b = TrimRight(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void NtsView()
{
    Queue<NtsEntry> page([](NtsEntry& e) {
        return Fields{Var(e.NOTES), Var(e.OWNERFILE), Var(e.OWNERSYSID), Var(e.EDITDATE), Var(e.EDITTIME), Var(e.Position)};
    });
    NtsEntry& entry = page.buffer;
    FixedString<3> ownerCode;  // taken at the start, kept for the whole run
    // The owner's system id is read again at every check and priming: the caller's record decides.
    auto primeRange = [&] {
        NTS.OWNERFILE = ownerCode;
        NTS.OWNERSYSID = GLO.OWNERSYSID;
    };

    BrowseParameters b;
    b.Name = "NtsView";
    b.Module = ctl::NTSVIEW_BROWSEWINDOW::Module;
    b.Label = ctl::NTSVIEW_BROWSEWINDOW::Label;
    b.DataFile = &NOTES;
    b.Key = &NTS_ACCESSKEY;
    b.FilesUsed = {&NOTES};
    b.Page = &page;
    b.EntryPosition = [&] { return entry.Position.str(); };
    b.BuildEntry = [&] {
        entry.NOTES = NTS_NOTES;
        entry.OWNERFILE = NTS.OWNERFILE;
        entry.OWNERSYSID = static_cast<std::int32_t>(NTS.OWNERSYSID);
        entry.EDITDATE = static_cast<std::int32_t>(NTS.EDITDATE);
        entry.EDITTIME = static_cast<std::int32_t>(NTS.EDITTIME);
        entry.Position = KeyPosition(NTS_ACCESSKEY);
    };
    b.TakeEntry = [&] {
        NTS_NOTES = entry.NOTES;
        NTS.OWNERFILE = entry.OWNERFILE;
        NTS.OWNERSYSID = static_cast<std::int32_t>(entry.OWNERSYSID);
        NTS.EDITDATE = static_cast<std::int32_t>(entry.EDITDATE);
        NTS.EDITTIME = static_cast<std::int32_t>(entry.EDITTIME);
    };
    b.ValidateRecord = [&] {
        bool mine = SameOwnerCode(NTS.OWNERFILE.view(), ownerCode.view()) &&
                    static_cast<std::int32_t>(NTS.OWNERSYSID) == GLO.OWNERSYSID;
        return mine ? int(TakeRecord) : int(OutsideRange);
    };
    b.PositionAtTop = [=] {
        primeRange();
        SetFieldToKeyLowest(NOTES, &NTS.EDITDATE);
        SetFieldToKeyLowest(NOTES, &NTS.EDITTIME);
        SetKeyValue(NTS_ACCESSKEY);
    };
    b.PositionAtBottom = [=] {
        primeRange();
        SetFieldToKeyHighest(NOTES, &NTS.EDITDATE);
        SetFieldToKeyHighest(NOTES, &NTS.EDITTIME);
        SetKeyValue(NTS_ACCESSKEY);
    };
    b.PrepareLocator = [=] {
        primeRange();
        NTS.EDITDATE = 0;
        NTS.EDITTIME = 0;
        SetKeyValue(NTS_ACCESSKEY);
    };
    // The key's numeric value: a digit gives 0 to 9, any other character 0.
    b.AssignLocator = [](int ch) { NTS.EDITDATE = (ch >= '0' && ch <= '9') ? ch - '0' : 0; };
    b.PrimeInsert = [=] {
        NTS_NOTES.clear();
        primeRange();
        NTS.EDITDATE = 0;
        NTS.EDITTIME = 0;
        SetKeyValue(NTS_ACCESSKEY);
    };
    b.ClearRecord = [] {
        ClearValue(NOTES);
        NTS_NOTES.clear();
    };
    b.UpdateForm = NtsEdit;
    b.SetUpBeforeLayout = [] { SetProperty(0, PropText, GLO.OWNERTITLE.str()); };
    b.SetUpAfterLayout = [&] {
        NTS.OWNERFILE = GLO.OWNERFILE;
        ownerCode = NTS.OWNERFILE;
        NTS.OWNERSYSID = GLO.OWNERSYSID;
    };
    RunBrowse(b);
}
