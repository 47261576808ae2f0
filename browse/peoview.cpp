// PeoView: every person in name order, with the distribution thumb and a minimum window size.
// Started from the menu (File, People); inserts, changes and deletes through PeoEdit.
#include "browse/peoview.h"
#include "data/records.h"
#include "program/controls.h"
#include "program/procedures.h"

using namespace zrt;

namespace {

struct PeoEntry {
    FixedString<25> DisplayName;  // "ANN LEE": the one column shown
    FixedString<20> LASTNAME;
    FixedString<20> FIRSTNAME;
    FixedString<255> Position;
};

}  // namespace

void WithPeopleBrowse(const std::function<void(const BrowseParameters&)>& use)
{
    Queue<PeoEntry> page([](PeoEntry& e) {
        return Fields{Var(e.DisplayName), Var(e.LASTNAME), Var(e.FIRSTNAME), Var(e.Position)};
    });
    PeoEntry& entry = page.buffer;

    BrowseParameters b;
    b.Name = "PeoView";
    b.Module = ctl::PEOVIEW_BROWSEWINDOW::Module;
    b.Label = ctl::PEOVIEW_BROWSEWINDOW::Label;
    b.DataFile = &PEOPLE;
    b.Key = &PEO_NAMEKEY;
    b.FilesUsed = {&PEOPLE};
    b.Page = &page;
    b.EntryPosition = [&] { return entry.Position.str(); };
    b.BuildEntry = [&] {
        entry.DisplayName = PEO.FIRSTNAME.str() + " " + PEO.LASTNAME.str();
        entry.LASTNAME = PEO.LASTNAME;
        entry.FIRSTNAME = PEO.FIRSTNAME;
        entry.Position = KeyPosition(PEO_NAMEKEY);
    };
    b.TakeEntry = [&] {
        PEO.LASTNAME = entry.LASTNAME;
        PEO.FIRSTNAME = entry.FIRSTNAME;
    };
    b.ValidateRecord = [] { return int(TakeRecord); };
    b.PositionAtTop = b.PositionAtBottom = [] { SetKeyOrder(PEO_NAMEKEY); };
    // The first name is blanked too, so that "S" finds the first S... whatever first name the
    // highlighted person had (the key is last name, then first name).
    b.PrepareLocator = [] {
        SetKeyOrder(PEO_NAMEKEY);
        PEO.FIRSTNAME.clear();
    };
    b.AssignLocator = [](int ch) { PEO.LASTNAME = LocatorText(ch); };
    b.PrimeInsert = [] { SetKeyOrder(PEO_NAMEKEY); };
    b.ClearRecord = [] { ClearValue(PEOPLE); };
    b.Distribution = &NameDistribution();
    b.DistributionField = &PEO.LASTNAME;
    b.UpdateForm = PeoEdit;
    b.KeepsMinimumSize = true;
    use(b);
}

void PeoView() { WithPeopleBrowse(RunBrowse); }
