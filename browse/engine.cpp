// The browse engine and the browse procedure around it, shared by the four browses.
//
// Invariant: the page queue holds at most PageRows entries, in key order, each with the position
// its record had when the entry was built; the file is read only from an entry's position (or the
// range's ends), never scanned, so a line scroll reads one record and a page or a rebuild a page.
// Every fill of more than one record runs between "QUICKSCAN=on" and "QUICKSCAN=off".
#include "browse/engine.h"

#include "data/use_files.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/scaling.h"
#include "program/skeleton.h"
#include "runtime/ui/ui.h"

#include <algorithm>
#include <cctype>

using namespace zrt;

namespace {

// Every browse window has the same six controls with the same numbers.
namespace win = ctl::PEOVIEW_BROWSEWINDOW;
constexpr int LIST = win::LIST, INSERT = win::INSERT, CHANGE = win::CHANGE, DELETE = win::DELETE,
              SELECT = win::SELECT, CLOSE = win::CLOSE;
#define ZELMO_SAME_CONTROLS(W)                                                                             \
    static_assert(ctl::W::LIST == LIST && ctl::W::INSERT == INSERT && ctl::W::CHANGE == CHANGE &&            \
                  ctl::W::DELETE == DELETE && ctl::W::SELECT == SELECT && ctl::W::CLOSE == CLOSE)
ZELMO_SAME_CONTROLS(PBKVIEW_BROWSEWINDOW);
ZELMO_SAME_CONTROLS(TELVIEW_BROWSEWINDOW);
ZELMO_SAME_CONTROLS(NTSVIEW_BROWSEWINDOW);
#undef ZELMO_SAME_CONTROLS

constexpr int SelectMode = 4;

std::string_view Trimmed(std::string_view s) { return TrimRight(s); }

}  // namespace

int BrowsePage::Count() const { return QueueCount(*P.Page); }
bool BrowsePage::ReadEntry(int n) { return n >= 1 && QueueGetAt(*P.Page, n); }
// The rows the list shows now; the window may have been resized since the last fill. A list too
// short for one row still pages one record at a time.
int BrowsePage::PageRows() const { return std::max(1, list_.Rows()); }

// What QueueFree does to the page, entry by entry: the queue keeps its store, so a rebuild does
// not allocate and clear a fresh block of entry memory each time (that was a large part of what
// an opening, a bottom or a locator cost beyond reading the rows).
void BrowsePage::EmptyPage()
{
    while (ReadEntry(Count()))
        QueueDelete(*P.Page);
}

void BrowsePage::resetToEntry(int n)
{
    ReadEntry(n);
    ResetToPosition(*P.Key, P.EntryPosition());
}

void BrowsePage::beginScan(int reads)
{
    if (reads > 1 && !QuickScanOn) {
        SendToDriver(*P.DataFile, "QUICKSCAN=on");
        QuickScanOn = true;
        // A batch then fetches what this fill needs, not a full read-ahead to throw away.
        ExpectReads(*P.DataFile, reads);
    }
}

// A scroll past an end of the page: positioned on the entry's own record, which is read once
// more, then `rows` records beyond it. The scan starts before that read, so the record and the
// ones the fill reads come in one batch rather than two queries.
void BrowsePage::anchorAt(int entry, bool forward, int rows)
{
    beginScan(rows + 1);
    resetToEntry(entry);
    forward ? NextRecord(*P.DataFile) : PreviousRecord(*P.DataFile);
    RowsToRead = rows;
}

void BrowsePage::fill(bool forward)
{
    beginScan(RowsToRead);
    while (RowsToRead != 0) {
        forward ? NextRecord(*P.DataFile) : PreviousRecord(*P.DataFile);
        if (LastError() != 0)
            break;
        RecordStatus = P.ValidateRecord();
        if (RecordStatus == SkipRecord)
            continue;
        if (RecordStatus == OutsideRange) {
            // The rebuild fields in the record buffer become again those of the outermost record
            // taken, so the buffer never names a record outside the range.
            if (ReadEntry(forward ? Count() : 1))
                P.TakeEntry();
            break;
        }
        // Drop while the page is full, not only when it is exactly full: after the window got
        // smaller the page may hold more entries than rows, and must shrink back to the rows.
        while (Count() >= PageRows() && ReadEntry(forward ? 1 : Count()))
            QueueDelete(*P.Page);
        --RowsToRead;
        P.BuildEntry();
        if (forward)
            QueueAdd(*P.Page);
        else
            QueueAddAt(*P.Page, 1);
    }
    if (QuickScanOn) {
        SendToDriver(*P.DataFile, "QUICKSCAN=off");
        QuickScanOn = false;
    }
}

void BrowsePage::RefreshPage()
{
    list_.Busy(true);
    if (Count() == 0) {
        StartedEmpty = true;
        P.PositionAtTop();
    } else {
        StartedEmpty = false;
        resetToEntry(1);
    }
    EmptyPage();
    RowsToRead = PageRows();
    thumb3(50);
    FillForward();
    if (!StartedEmpty && Count() == 0) {
        // The first record and everything after it have gone (deleted, or moved out of the range
        // by another procedure): the page starts again at the top of the range.
        P.PositionAtTop();
        RowsToRead = PageRows();
        thumb3(50);
        FillForward();
        StartedEmpty = true;
    }
    if (!StartedEmpty && RowsToRead != 0) {
        resetToEntry(1);
        PreviousRecord(*P.DataFile);  // entry 1's own record: the backward fill reads those above it
        thumb3(100);
        FillBackward();
    }
    if (RowsToRead != 0)
        thumb3(0);
    if (Count() != 0) {
        if (!ReadEntry(list_.Choice()))
            ReadEntry(Count());
        P.TakeEntry();
        list_.EnablePage(true);
    } else {
        P.ClearRecord();
        list_.EnablePage(false);
    }
    list_.Busy(false);
}

void BrowsePage::ReloadPage()
{
    // Off and on again: the driver forgets whatever it read ahead, so the page shows what is
    // stored now (other windows and stations write meanwhile).
    SendToDriver(*P.DataFile, "QUICKSCAN=on");
    SendToDriver(*P.DataFile, "QUICKSCAN=off");
    RefreshPage();
}

void BrowsePage::LocateRecord()
{
    list_.Busy(true);
    EmptyPage();
    std::string position = KeyPosition(*P.Key);
    if (!position.empty())
        ResetToPosition(*P.Key, position);
    else
        SetKeyValue(*P.Key);
    FoundPosition.clear();
    for (;;) {
        NextRecord(*P.DataFile);
        if (LastError() != 0)
            break;
        RecordStatus = P.ValidateRecord();
        if (RecordStatus == SkipRecord)
            continue;
        if (RecordStatus == OutsideRange)
            break;
        FoundPosition = KeyPosition(*P.Key);
        ResetToPosition(*P.Key, FoundPosition);  // the fill reads the found record first
        break;
    }
    RowsToRead = PageRows();
    thumb3(50);
    FillForward();
    if (RowsToRead != 0) {
        thumb3(100);
        if (Count() != 0) {
            resetToEntry(1);
            PreviousRecord(*P.DataFile);
        } else {
            P.PositionAtBottom();
        }
        FillBackward();
        if (RowsToRead != 0)
            thumb3(0);
    }
    if (Count() == 0) {
        P.ClearRecord();
        list_.EnablePage(false);
    } else {
        int row = Count();
        if (!FoundPosition.empty()) {
            row = 1;
            for (int n = 1; n <= Count(); ++n) {
                ReadEntry(n);
                if (Trimmed(P.EntryPosition()) == Trimmed(FoundPosition)) {
                    row = n;
                    break;
                }
            }
        }
        ReadEntry(row);
        list_.Choose(row);
        P.TakeEntry();
        list_.EnablePage(true);
    }
    list_.Busy(false);
}

BrowsePage::Drag BrowsePage::ThumbDrag(int p)
{
    if (p <= 1)
        return Drag::ToTop;
    if (p >= 100)
        return Drag::ToBottom;
    if (ThreePosition())
        return Drag::Discarded;  // a three-position thumb only knows the two ends
    // The page starts at the first record whose key is not less than the table's entry: the
    // highlighted record's identity and its other key fields take no part.
    P.PrepareLocator();
    *P.DistributionField = (*P.Distribution)[static_cast<std::size_t>(p - 1)];
    ForgetPosition(*P.DataFile);
    LocateRecord();
    return Drag::Located;
}

void BrowsePage::Scroll(int event)
{
    if (Count() == 0)
        return;
    int choice = list_.Choice();
    switch (event) {
    case EventScrollUp:
        if (choice > 1) {
            list_.Choose(choice - 1);
        } else {
            anchorAt(1, false, 1);
            FillBackward();
            thumb3(RowsToRead != 0 ? 0 : 50);
        }
        break;
    case EventScrollDown:
        if (choice < Count()) {
            list_.Choose(choice + 1);
        } else {
            anchorAt(Count(), true, 1);
            FillForward();
            thumb3(RowsToRead != 0 ? 100 : 50);
        }
        break;
    case EventPageUp:
        anchorAt(1, false, PageRows());
        FillBackward();
        if (RowsToRead == 0) {
            thumb3(50);
        } else {
            NewRow = std::max(1, choice - RowsToRead);
            list_.Choose(NewRow);
            thumb3(0);
        }
        break;
    case EventPageDown:
        anchorAt(Count(), true, PageRows());
        FillForward();
        if (RowsToRead == 0) {
            thumb3(50);
        } else {
            NewRow = std::min(Count(), choice + RowsToRead);
            list_.Choose(NewRow);
            thumb3(100);
        }
        break;
    case EventScrollTop:
        EmptyPage();
        RefreshPage();
        list_.Choose(1);
        thumb3(0);
        break;
    case EventScrollBottom:
        list_.Busy(true);
        EmptyPage();
        P.PositionAtBottom();
        RowsToRead = PageRows();
        FillBackward();
        list_.Choose(Count());
        thumb3(Count() == PageRows() ? 100 : 0);
        list_.Busy(false);
        break;
    default: return;
    }
    list_.PostNewSelection();
}

void BrowsePage::SelectionThumb()
{
    if (!ThreePosition())
        ThumbPosition = DistributionThumb(*P.Distribution, P.DistributionField->view());
}

namespace {

// The browse procedure around the page: its window's list is the page's list.
class Browse : public PageList {
public:
    explicit Browse(const BrowseParameters& p) : P(p), proc(p.Name), engine(p, *this)
    {
        layout.iniFile = proc.IniFile;
        layout.section = p.Name;
        layout.controls = ListAndButtons(CLOSE);
        layout.keepsMinimum = p.KeepsMinimumSize;
    }
    void run();

    int Rows() const override { return GetPropertyInt(LIST, PropItems); }
    int Choice() const override { return ListChoice(LIST); }
    void Choose(int row) override { SelectControl(LIST, row); }
    void EnablePage(bool on) override
    {
        // A disabled list cannot keep the keyboard: left to itself the focus would go to
        // whichever window the document area picks next, often a caller that is waiting.
        // Insert is always available and the one thing to do on an empty page.
        if (!on && FocusedControl() == LIST)
            SelectControl(INSERT);
        SetProperty(LIST, PropDisable, on ? 0 : 1);
        SetProperty(CHANGE, PropDisable, on ? 0 : 1);
        SetProperty(DELETE, PropDisable, on ? 0 : 1);
    }
    void Busy(bool on) override { SetMouseCursor(on ? CursorBusy : CursorNormal); }
    void PostNewSelection() override
    {
        if (!NewSelectionPosted) {
            NewSelectionPosted = true;
            PostEvent(EventNewSelection, LIST);
        }
    }

private:
    const BrowseParameters& P;
    Procedure proc;
    ScaledLayout layout;
    BrowsePage engine;
    bool NewSelectionPosted = false;
    int LoopBreak = 0;

    QueueBase& page() const { return *P.Page; }
    int count() const { return engine.Count(); }
    bool readEntry(int n) { return engine.ReadEntry(n); }
    void RefreshPage() { engine.RefreshPage(); }
    void ReloadPage() { engine.ReloadPage(); }
    void LocateRecord() { engine.LocateRecord(); }
    int PageRows() const { return engine.PageRows(); }
    void postNewSelection() { PostNewSelection(); }
    // The keyboard to the list, or to Insert while the list is disabled (an empty page): a
    // disabled list cannot take it, and the document area would hand it to another window.
    void focusPage() { SelectControl(count() != 0 ? LIST : INSERT); }

    void scrollEvent(int event);
    void NewSelection();
    void Redisplay();
    void AlertKey();
    void RegetHighlighted();
    void CallUpdate();
    void InsertAction();
    void ChangeAction();
    void DeleteAction();
    void afterUpdate();
    void InitBrowse();
    void Sized();
};

void Browse::scrollEvent(int event)
{
    if (event != EventScrollDrag) {
        engine.Scroll(event);
        return;
    }
    // No new selection here: a drag to an end posts the end's own event, which posts one.
    switch (engine.ThumbDrag(GetPropertyInt(LIST, PropVScrollPos))) {
    case BrowsePage::Drag::ToTop: PostEvent(EventScrollTop, LIST); break;
    case BrowsePage::Drag::ToBottom: PostEvent(EventScrollBottom, LIST); break;
    case BrowsePage::Drag::Located: break;
    case BrowsePage::Drag::Discarded:
        LoopBreak = 1;
        SetProperty(LIST, PropVScrollPos, engine.ThumbPosition);  // the thumb goes back where it was
        break;
    }
}

void Browse::NewSelection()
{
    NewSelectionPosted = false;
    if (count() == 0)
        return;
    if (readEntry(ListChoice(LIST)))
        P.TakeEntry();
    engine.SelectionThumb();
    Redisplay();
}

void Browse::Redisplay()
{
    proc.FocusedControl = FocusedControl();
    if (proc.RefreshPending || count() == 0) {
        ReloadPage();
    } else {
        if (!readEntry(ListChoice(LIST)))
            readEntry(count());
        P.TakeEntry();
        engine.RecordStatus = P.ValidateRecord();
        if (engine.RecordStatus != TakeRecord) {
            // The highlighted record no longer belongs to the range (a telephone browse whose
            // person changed in the form beside it): start again at the top of the range.
            engine.EmptyPage();
            ReloadPage();
        }
    }
    SetProperty(LIST, PropVScrollPos, engine.ThumbPosition);
    DisplayControls();
    proc.RefreshPending = false;
    int focus = proc.FocusedControl;
    if (focus == LIST && count() == 0)
        focus = INSERT;  // the list is disabled now
    if (focus != 0 && FocusedControl() != focus)
        SelectControl(focus);
}

void Browse::AlertKey()
{
    if (count() != 0) {
        switch (KeyCode()) {
        case KeyMouseLeft2:
            if (proc.OwnRequest == SelectMode) {
                PostEvent(EventAccepted, SELECT);
                return;
            }
            PostEvent(EventAccepted, CHANGE);
            P.TakeEntry();
            break;
        case KeyInsert: PostEvent(EventAccepted, INSERT); break;
        case KeyDelete: PostEvent(EventAccepted, DELETE); break;
        case KeyCtrlEnter: PostEvent(EventAccepted, CHANGE); break;
        default: {
            int c = KeyChar();
            if (c != 0 && c != ' ') {
                P.PrepareLocator();
                P.AssignLocator(c);
                ForgetPosition(*P.DataFile);
                LocateRecord();
            }
            break;
        }
        }
    }
    postNewSelection();
}

void Browse::RegetHighlighted()
{
    if (count() == 0)
        return;
    if (!readEntry(ListChoice(LIST)))
        readEntry(count());
    RegetByPosition(*P.Key, P.EntryPosition());
}

void Browse::CallUpdate()
{
    CallRequest = proc.OwnRequest;
    P.UpdateForm();
    proc.OwnResponse = CallResponse;
}

void Browse::InsertAction()
{
    ForgetPosition(*P.DataFile);
    ClearValue(*P.DataFile);
    P.PrimeInsert();
    proc.OwnRequest = 1;
    CallUpdate();
    if (proc.OwnResponse == 1) {
        engine.RecordStatus = P.ValidateRecord();
        if (engine.RecordStatus == TakeRecord)
            LocateRecord();
    }
    afterUpdate();
}

void Browse::ChangeAction()
{
    proc.OwnRequest = 2;
    std::string highlighted(Trimmed(P.EntryPosition()));
    CallUpdate();
    if (proc.OwnResponse == 1) {
        engine.RecordStatus = P.ValidateRecord();
        if (engine.RecordStatus != TakeRecord)
            SelectControl(LIST, ListChoice(LIST));
        else if (Trimmed(KeyPosition(*P.Key)) == highlighted)
            RefreshPage();
        else
            LocateRecord();
    }
    afterUpdate();
}

void Browse::DeleteAction()
{
    proc.OwnRequest = 3;
    CallUpdate();
    if (proc.OwnResponse == 1 && count() != 0) {
        QueueDelete(page());  // the highlighted entry, read by RegetHighlighted
        RefreshPage();
    }
    afterUpdate();
}

void Browse::afterUpdate()
{
    focusPage();
    proc.RefreshPending = true;
    proc.AfterCall([this] { Redisplay(); });
}

void Browse::InitBrowse()
{
    if (proc.OwnRequest != SelectMode) {
        ReloadPage();
        SelectControl(LIST, 1);
    } else {
        SetKeyValue(*P.Key);
        LocateRecord();
    }
    if (readEntry(ListChoice(LIST)))
        P.TakeEntry();
    postNewSelection();
}

void Browse::Sized()
{
    ScaleControls(layout);
    // The list shows another number of rows now. Rebuilding from the first entry keeps the page
    // exactly as long as the list (a smaller window would otherwise let the highlight walk below
    // the rows it shows; a larger one would leave rows empty until the next rebuild).
    if (!proc.WindowIsReady || count() == 0 || count() == PageRows())
        return;
    if (count() > PageRows()) {
        // Fewer rows: entries go from the bottom, or from the top while the highlighted one
        // would fall below the rows, so the user's record stays in view. Nothing is read.
        int choice = ListChoice(LIST);
        while (count() > PageRows()) {
            bool top = choice > PageRows();
            readEntry(top ? 1 : count());
            QueueDelete(page());
            if (top)
                --choice;
        }
        SelectControl(LIST, std::max(1, choice));
    } else {
        RefreshPage();
    }
    postNewSelection();
}

void Browse::run()
{
    proc.Window = OpenWindow(P.Module, P.Label, {{"?LIST", Var(page())}});
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        for (File* f : P.FilesUsed)
            UseDataFiles(proc, {f});
        proc.ShowWindow();
        if (P.SetUpBeforeLayout)
            P.SetUpBeforeLayout();
        SetUpScaling(layout);
        if (P.SetUpAfterLayout)
            P.SetUpAfterLayout();
        SetProperty(LIST, PropAlrt, KeyMouseLeft2, 251);
        if (proc.OwnRequest == SelectMode) {
            SetProperty(SELECT, PropHide, 0);
            EnableControl(SELECT);
            SetProperty(SELECT, PropDefault, 1);
        } else {
            SetProperty(SELECT, PropHide, 1);
            DisableControl(SELECT);
        }
        SetProperty(LIST, PropAlrt, KeyInsert, 255);
        SetProperty(LIST, PropAlrt, KeyDelete, 254);
        SetProperty(LIST, PropAlrt, KeyCtrlEnter, 253);

        while (EventLoopHead()) {
            LoopBreak = 0;
            switch (CurrentEvent()) {
            case EventOpenWindow:
                if (!proc.WindowIsReady) {
                    InitBrowse();
                    Redisplay();
                    proc.WindowIsReady = true;
                }
                focusPage();
                break;
            case EventGainFocus:
                if (proc.WindowIsReady) {
                    proc.RefreshPending = true;
                    Redisplay();
                } else {
                    proc.WindowIsReady = true;
                    InitBrowse();
                    Redisplay();
                }
                break;
            case EventSized: Sized(); break;
            default: break;
            }
            switch (CurrentField()) {
            case LIST:
                switch (CurrentEvent()) {
                case EventNewSelection: NewSelection(); break;
                case EventScrollUp:
                case EventScrollDown:
                case EventPageUp:
                case EventPageDown:
                case EventScrollTop:
                case EventScrollBottom:
                case EventScrollDrag: scrollEvent(CurrentEvent()); break;
                case EventAlertKey: AlertKey(); break;
                default: break;
                }
                break;
            case INSERT:
            case CHANGE:
            case DELETE:
                if (CurrentEvent() == EventAccepted) {
                    RegetHighlighted();
                    if (CurrentField() == INSERT)
                        InsertAction();
                    else if (CurrentField() == CHANGE)
                        ChangeAction();
                    else
                        DeleteAction();
                }
                break;
            case SELECT:
            case CLOSE:
                if (CurrentEvent() == EventAccepted) {
                    RegetHighlighted();
                    proc.OwnResponse = CurrentField() == SELECT ? 1 : 2;
                    PostEvent(EventCloseWindow);
                }
                break;
            default: break;
            }
            EventLoopTail(LoopBreak);
        }
    });
    QueueFree(page());
}

}  // namespace

const std::vector<std::string>& NameDistribution()
{
    static const std::vector<std::string> table = {
        "   ", "ALB", "AME", "ARN", "BAK", "BAT", "BEN", "BIA", "BOB", "BRA",
        "BRO", "BUA", "CAC", "CAR", "CEN", "CHR", "COE", "CON", "COR", "CRU",
        "DAS", "DEL", "DIA", "DON", "DUR", "ELD", "EVE", "FEL", "FIS", "FLO",
        "FRE", "FUT", "GAR", "GIB", "GOL", "GOS", "GRE", "GUT", "HAM", "HEM",
        "HOB", "HOT", "ING", "JAS", "JON", "KAG", "KEA", "KIR", "KOR", "KYO",
        "LAT", "LEO", "LIG", "LOU", "MAC", "MAQ", "MAR", "MAU", "MCK", "MER",
        "MIL", "MON", "MOR", "NAT", "NOL", "OKE", "PAG", "PAU", "PET", "PIN",
        "POR", "PUL", "RAU", "REY", "ROB", "ROS", "RUB", "SAL", "SCA", "SCH",
        "SCR", "SHA", "SIG", "SKI", "SNA", "SOU", "STE", "STI", "SUN", "TAY",
        "TIR", "TUC", "VAN", "WAC", "WAS", "WEI", "WIE", "WIM", "WOL", "YOR",
    };
    return table;
}

int DistributionThumb(const std::vector<std::string>& table, std::string_view field)
{
    std::string upper(field);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    int n = static_cast<int>(table.size());
    for (int i = 1; i <= n; ++i) {
        // Compared as fixed texts: the shorter one padded with blanks.
        std::string entry = table[static_cast<std::size_t>(i - 1)];
        std::string f = upper;
        std::size_t width = std::max(entry.size(), f.size());
        entry.resize(width, ' ');
        f.resize(width, ' ');
        if (entry >= f)
            return i == 1 ? 0 : (i == n ? 100 : i);
    }
    return 100;
}

void RunBrowse(const BrowseParameters& browse)
{
    Browse b(browse);
    b.run();
}

std::string LocatorText(int ch)
{
    std::string s;
    auto c = static_cast<unsigned>(ch);
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}
