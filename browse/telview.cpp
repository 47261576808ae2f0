// TelView: the telephones of the person in the shared PEOPLE buffer, by location. Started by the
// people form's Phones button and running beside it: every range check and priming reads
// PEO.ROLSYSID when it runs, so when the form moves to another person the next new selection
// finds the highlighted number outside the range and the page starts again at that person's first.
#include "browse/engine.h"
#include "data/records.h"
#include "program/controls.h"
#include "program/procedures.h"

using namespace zrt;

namespace {

struct TelEntry {
    FixedString<10> LOCATION;
    PackedShort AREA;
    PackedLong PHONE;
    PackedLong ROLSYSID;
    FixedString<255> Position;
};

}  // namespace

void TelView()
{
    Queue<TelEntry> page([](TelEntry& e) {
        return Fields{Var(e.LOCATION), Var(e.AREA), Var(e.PHONE), Var(e.ROLSYSID), Var(e.Position)};
    });
    TelEntry& entry = page.buffer;
    auto primeRange = [] { TEL.ROLSYSID = static_cast<std::int32_t>(PEO.ROLSYSID); };

    BrowseParameters b;
    b.Name = "TelView";
    b.Module = ctl::TELVIEW_BROWSEWINDOW::Module;
    b.Label = ctl::TELVIEW_BROWSEWINDOW::Label;
    b.DataFile = &TELEPHONE;
    b.Key = &TEL_SYSIDKEY;
    b.FilesUsed = {&PEOPLE, &TELEPHONE};
    b.Page = &page;
    b.EntryPosition = [&] { return entry.Position.str(); };
    b.BuildEntry = [&] {
        entry.LOCATION = TEL.LOCATION;
        entry.AREA = static_cast<std::int16_t>(TEL.AREA);
        entry.PHONE = static_cast<std::int32_t>(TEL.PHONE);
        entry.ROLSYSID = static_cast<std::int32_t>(TEL.ROLSYSID);
        entry.Position = KeyPosition(TEL_SYSIDKEY);
    };
    b.TakeEntry = [&] {
        TEL.LOCATION = entry.LOCATION;
        TEL.AREA = static_cast<std::int16_t>(entry.AREA);
        TEL.PHONE = static_cast<std::int32_t>(entry.PHONE);
        TEL.ROLSYSID = static_cast<std::int32_t>(entry.ROLSYSID);
    };
    b.ValidateRecord = [] {
        return static_cast<std::int32_t>(TEL.ROLSYSID) == static_cast<std::int32_t>(PEO.ROLSYSID) ? int(TakeRecord)
                                                                                                  : int(OutsideRange);
    };
    b.PositionAtTop = [=] {
        primeRange();
        SetFieldToKeyLowest(TELEPHONE, &TEL.LOCATION);
        SetKeyValue(TEL_SYSIDKEY);
    };
    b.PositionAtBottom = [=] {
        primeRange();
        SetFieldToKeyHighest(TELEPHONE, &TEL.LOCATION);
        SetKeyValue(TEL_SYSIDKEY);
    };
    b.PrepareLocator = b.PrimeInsert = [=] {
        primeRange();
        TEL.LOCATION.clear();
        SetKeyValue(TEL_SYSIDKEY);
    };
    b.AssignLocator = [](int ch) { TEL.LOCATION = LocatorText(ch); };
    b.ClearRecord = [] { ClearValue(TELEPHONE); };
    b.UpdateForm = TelEdit;
    RunBrowse(b);
}
