#pragma once
// The browse engine: one procedure for every browse, fed a table of parameters.
//
// A browse shows one data file in the order of one key, one page at a time: its list box is in
// immediate mode and shows exactly the page queue, which never holds more entries than the list
// shows rows; every scroll request reaches the engine as an event and reads only the records it
// needs (one for a line, at most a page for a page or a rebuild). The four browses (peoview.cpp,
// pbkview.cpp, telview.cpp, ntsview.cpp) are each a page of these parameters and nothing else.
#include "runtime/core/queue.h"
#include "runtime/core/text.h"
#include "runtime/files/files.h"

#include <functional>
#include <string>
#include <vector>

// RecordStatus values of ValidateRecord.
enum RecordStatusCode : int { TakeRecord = 0, OutsideRange = 1, SkipRecord = 2 };

struct BrowseParameters {
    std::string Name;    // procedure name and INI section: "PeoView"
    std::string Module;  // window definition: "zelmo002", "PEOVIEW$BROWSEWINDOW"
    std::string Label;
    zrt::File* DataFile = nullptr;
    const zrt::FileKey* Key = nullptr;
    std::vector<zrt::File*> FilesUsed;  // taken into use in this order

    zrt::QueueBase* Page = nullptr;                  // the page queue bound to ?LIST
    std::function<std::string()> EntryPosition;      // the position field of the queue buffer

    std::function<void()> BuildEntry;                // queue buffer from the record buffer
    std::function<void()> TakeEntry;                 // rebuild fields back into the record buffer
    std::function<int()> ValidateRecord;             // RecordStatusCode for the record buffer
    std::function<void()> PositionAtTop;             // NextRecord reads the range's first record
    std::function<void()> PositionAtBottom;          // PreviousRecord reads the range's last record
    std::function<void()> PrepareLocator;            // range fields primed for a positioning by value
    std::function<void(int ch)> AssignLocator;       // the typed character into the locator field
    std::function<void()> PrimeInsert;               // after ForgetPosition and ClearValue
    std::function<void()> ClearRecord;               // empty page: the record buffer cleared

    // Distribution thumb: the table (100 entries, ascending, entry 1 blank) and the field it is
    // compared with. Without a table the thumb has three positions: 0, 50, 100.
    const std::vector<std::string>* Distribution = nullptr;
    zrt::FixedString<20>* DistributionField = nullptr;

    void (*UpdateForm)() = nullptr;  // called with CallRequest 1, 2 or 3
    bool KeepsMinimumSize = false;
    std::function<void()> SetUpBeforeLayout;
    std::function<void()> SetUpAfterLayout;
};

// What the page machinery needs from the list that shows the page: the window's immediate list
// box in a browse, a stand-in in the benchmark.
class PageList {
public:
    virtual ~PageList() = default;
    virtual int Rows() const = 0;           // whole rows the list shows now
    virtual int Choice() const = 0;         // highlighted row, 0 when none
    virtual void Choose(int row) = 0;       // highlight a row
    virtual void EnablePage(bool on) = 0;   // the list, Change and Delete
    virtual void Busy(bool on) = 0;         // the wait cursor
    virtual void PostNewSelection() = 0;    // once until the procedure has handled it
};

// The page machinery over one file and key. The page queue never holds more entries than the
// list shows rows; reads start at an entry's stored position or at an end of the range.
class BrowsePage {
public:
    BrowsePage(const BrowseParameters& parameters, PageList& list) : P(parameters), list_(list) {}

    void RefreshPage();   // rebuilt so that it keeps its first record
    void ReloadPage();    // the same after the driver forgot what it read ahead
    void LocateRecord();  // rebuilt to start at the record the record buffer names, highlighted
    // EventScrollUp, EventScrollDown, EventPageUp, EventPageDown, EventScrollTop, EventScrollBottom.
    void Scroll(int event);
    enum class Drag { ToTop, ToBottom, Located, Discarded };
    Drag ThumbDrag(int position);  // 0..100
    void SelectionThumb();         // distribution thumb from the highlighted record's field

    int Count() const;
    bool ReadEntry(int n);
    void EmptyPage();  // every entry removed (QueueFree, keeping the queue's memory)
    bool ThreePosition() const { return P.Distribution == nullptr; }
    int PageRows() const;

    const BrowseParameters& P;
    int ThumbPosition = 0;
    int RecordStatus = 0;
    int RowsToRead = 0;
    std::string FoundPosition;

private:
    PageList& list_;
    bool QuickScanOn = false;
    bool StartedEmpty = false;
    int NewRow = 0;
    void beginScan(int reads);
    void anchorAt(int entry, bool forward, int rows);
    void fill(bool forward);
    void FillForward() { fill(true); }
    void FillBackward() { fill(false); }
    void thumb3(int position)
    {
        if (ThreePosition())
            ThumbPosition = position;
    }
    void resetToEntry(int n);
};

// Runs the browse: CallRequest 4 at entry is select mode. CallResponse at the end: 1 when Select
// was pressed, 2 for Close, else the last form's answer (2 when none).
void RunBrowse(const BrowseParameters& browse);

// The people browse's thumb table: 100 three-letter prefixes of last names, entry 1 blank.
const std::vector<std::string>& NameDistribution();
// The thumb for a compared field: the number of the first table entry not less than the field in
// upper case, 0 for entry 1, 100 for entry 100 or when none qualifies.
int DistributionThumb(const std::vector<std::string>& table, std::string_view field);

// The typed character as text (UTF-8), for a locator field.
std::string LocatorText(int ch);
