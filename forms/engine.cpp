// The form engine. Invariants: the record is written only on EventCompleted (after select-all has
// taken every entry through its picture), and only ever the form's own record (Reclaim first); a
// numbering placeholder exists exactly while placeholder_ is set, and is gone when the form
// finishes without having saved it.
#include "forms/engine.h"

#include "data/data_files.h"
#include "data/standard_message.h"
#include "data/use_files.h"
#include "program/globals.h"

#include <algorithm>
#include <cstring>

using namespace zrt;

Form::Form(FormParameters params, void* own, char* ownMemo)
    : proc(params.name), params_(std::move(params)), own_(static_cast<char*>(own)), ownMemo_(ownMemo)
{
}

void Form::Load()
{
    File& f = *params_.file;
    std::memcpy(f.buffer, own_, f.recordSize);
    if (f.memo && ownMemo_) std::memcpy(f.memo, ownMemo_, f.memoSize);
}

void Form::Take()
{
    File& f = *params_.file;
    std::memcpy(own_, f.buffer, f.recordSize);
    if (f.memo && ownMemo_) std::memcpy(ownMemo_, f.memo, f.memoSize);
}

bool Form::Reclaim()
{
    RegetByPosition(*params_.key, position_);
    bool found = LastError() == 0;
    Load();
    return found;
}

bool Form::EditsMade() const
{
    if (proc.OwnRequest != 1 && proc.OwnRequest != 2) return false;
    const File& f = *params_.file;
    if (std::memcmp(own_, snapshot.data(), f.recordSize) != 0) return true;
    return f.memo && ownMemo_ && std::memcmp(ownMemo_, memoSnapshot.data(), f.memoSize) != 0;
}

// Adds a placeholder with the highest system id plus 1 at once, so that no other station can take
// the number while the user types; three refused adds, then the user decides.
//
// The highest stored id is not the whole picture: another station marks its number before its
// placeholder is stored (data/placeholders.h), so while its commit is under way the stored ids lag
// behind. The candidate is therefore also above every marked number, and a number whose marker
// another station made in the meantime is simply passed over: it is no refused add, and a user
// must not be asked to retry merely because another station is inserting at the same moment.
bool Form::ReserveNextSysId()
{
    File& f = *params_.file;
    char* buffer = static_cast<char*>(f.buffer);
    auto* id = reinterpret_cast<PackedLong*>(buffer + *params_.numbered);
    ClearOrphanedPlaceholders(f, *params_.key, *params_.numbered);
    std::int32_t refused = 0;  // the number last refused or passed over: another station has it
    for (int attempts = 0;;) {
        std::int32_t referenced = params_.highestReferenced ? params_.highestReferenced() : 0;
        std::memcpy(buffer, snapshot.data(), f.recordSize);
        SetKeyOrder(*params_.key);
        PreviousRecord(f);
        std::int32_t stored = LastError() ? 0 : static_cast<std::int32_t>(*id);
        std::int32_t candidate = std::max({stored, refused, referenced, HighestMarkedId(f)}) + 1;
        std::memcpy(buffer, snapshot.data(), f.recordSize);
        *id = candidate;
        std::memcpy(snapshot.data(), buffer, f.recordSize);
        placeholder_ = PlaceholderMark::Take(f, candidate);
        if (!placeholder_) {
            // Marked by another station between our look and our mark: the candidate only rises,
            // and markers are few, so this ends at once.
            refused = candidate;
            continue;
        }
        AddRecord(f);
        if (LastError() == 0) {
            position_ = KeyPosition(*params_.key);
            placeholderAdded_ = true;
            Take();
            return true;
        }
        auto failure = ComposeStandardMessage(25);  // while the add's error is current
        placeholder_.reset();
        refused = candidate;
        if (++attempts < 3) continue;
        if (ShowStandardMessage(failure) != ButtonRetry) {
            Take();
            return false;
        }
        attempts = 0;
        refused = 0;
        ClearOrphanedPlaceholders(f, *params_.key, *params_.numbered);
    }
}

void Form::RemovePlaceholder()
{
    if (!placeholderAdded_) return;
    placeholderAdded_ = false;
    File& f = *params_.file;
    std::vector<char> kept(own_, own_ + f.recordSize);
    // A plain delete of the placeholder itself: what was added meanwhile for the new id (its
    // telephones, its notes) stays, as the user may still want it.
    RegetByPosition(*params_.key, position_);
    if (LastError() == 0) DeleteCurrent(f);
    std::memcpy(f.buffer, kept.data(), f.recordSize);
    placeholder_.reset();
}

void Form::DeleteRequest()
{
    if (StandardMessage(32) != ButtonOK) return;
    for (;;) {
        proc.OwnResponse = 2;
        SetMouseCursor(CursorBusy);
        Reclaim();
        int failed = params_.deleteRecord();
        SetMouseCursor(CursorNormal);
        if (!failed) {
            proc.OwnResponse = 1;
            return;
        }
        if (StandardMessage(18) != ButtonYes) return;
    }
}

void Form::CloseHandling(int& loopBreak)
{
    if (proc.OwnResponse == 1) return;
    if (EditsMade()) {
        switch (StandardMessage(33)) {
        case ButtonYes:
            PostEvent(EventAccepted, params_.ok);
            loopBreak = 1;
            return;
        case ButtonNo: break;
        default:
            FocusFirst();
            loopBreak = 1;
            return;
        }
    }
    if (proc.EntryRequest == 1 && proc.OwnResponse == 2) RemovePlaceholder();
}

void Form::SaveInsert(int& loopBreak)
{
    File& f = *params_.file;
    if (placeholderAdded_) {
        Reclaim();
        PutRecord(f);
    } else {
        Load();
        AddRecord(f);
    }
    if (LastError() == 0) {
        position_ = KeyPosition(*params_.key);
        proc.OwnResponse = 1;
        placeholderAdded_ = false;
        placeholder_.reset();  // saved: no longer a placeholder
        Take();
        PostEvent(EventCloseWindow);
        return;
    }
    // Composed now, while the write's error is current: the key tests below replace it.
    auto insertError = ComposeStandardMessage(14);
    if (LastError() == ErrDuplicateKey) {
        for (const UniqueKeyLabel& k : params_.uniqueKeys) {
            if (DuplicateKey(*k.key)) {
                StandardMessage(24, k.label);
                FocusFirst();
                loopBreak = 1;
                return;
            }
        }
    }
    // Also a refused duplicate that no key of ours explains: the user is told the record was not
    // stored rather than left looking at a form that silently stays.
    ShowStandardMessage(insertError);
    FocusFirst();
    loopBreak = 1;
}

void Form::SaveChange()
{
    for (;;) {
        proc.OwnResponse = 2;
        SetMouseCursor(CursorBusy);
        Reclaim();
        int failed = params_.update(snapshot, memoSnapshot);
        SetMouseCursor(CursorNormal);
        Take();  // after a detected change: the other station's version
        if (!failed) {
            proc.OwnResponse = 1;
            PostEvent(EventCloseWindow);
            return;
        }
        RedisplayWindow(proc);
        switch (StandardMessage(16)) {
        case ButtonYes: continue;
        case ButtonNo: PostEvent(EventCloseWindow); return;
        default: FocusFirst(); return;
        }
    }
}

void Form::Save(int& loopBreak)
{
    if (proc.OwnRequest == 1)
        SaveInsert(loopBreak);
    else if (proc.OwnRequest == 2)
        SaveChange();
}

void Form::Accepted(int field, int& loopBreak)
{
    if (field == params_.ok) {
        if (validate && !validate()) {
            loopBreak = 1;
            return;
        }
        if (proc.EntryRequest == 1 || proc.EntryRequest == 2)
            SelectControl(0);  // every entry through its picture, then EventCompleted
        else
            PostEvent(EventCompleted);
    } else if (field == params_.cancel) {
        proc.OwnResponse = 2;
        PostEvent(EventCloseWindow);
    } else if (button) {
        // While a procedure the button called is open, the form takes no input and so loses its
        // focus; the keyboard user goes on where they were (a control the call focused stays).
        int focused = FocusedControl();
        if (button(field) && focused && proc.WindowIsOpen && FocusedControl() == 0) SelectControl(focused);
    }
}

void Form::Run(const Bindings& bindings)
{
    File& f = *params_.file;
    WindowHandle caller = CurrentWindow();  // the browse that called the form (0: none)
    proc.Window = OpenWindow(params_.module, params_.label, bindings);
    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        // Before the files are given back: an insert the form did not save leaves no placeholder,
        // however the form ends, and the caller finds the form's record in the buffer.
        proc.AtFinish([&] {
            if (proc.OwnResponse != 1) RemovePlaceholder();
            Load();
        });
        for (File* used : params_.files) UseDataFiles(proc, {used});
        snapshot.assign(static_cast<char*>(f.buffer), static_cast<char*>(f.buffer) + f.recordSize);
        if (f.memo) memoSnapshot.assign(f.memo, f.memo + f.memoSize);
        position_ = KeyPosition(*params_.key);
        Take();

        if (proc.OwnRequest == 1) {
            if (params_.numbered) {
                if (!ReserveNextSysId()) {
                    proc.OwnResponse = 2;
                    PostEvent(EventCloseWindow);
                }
            } else if (prime) {
                Load();
                prime();
                Take();
                snapshot.assign(static_cast<char*>(f.buffer), static_cast<char*>(f.buffer) + f.recordSize);
                if (f.memo) memoSnapshot.assign(f.memo, f.memo + f.memoSize);
            }
        }
        if (proc.OwnRequest == 3) {
            DeleteRequest();
            // Never shown, but closed all the same: a window left open stays the context's
            // current one, and the browse that called the form would address it instead of its own.
            CloseWindow(proc.Window);
            // The user answered in the browse's place, and while the box was up the browse
            // waited with its input off, so the document area handed the keyboard to another
            // window (a browse waiting for a form, whose buttons are all off). Give it back.
            if (caller) ActivateWindow(caller);
            proc.Finish();
        }

        proc.ShowWindow();
        if (prepare) prepare();
        const char* title = proc.OwnRequest == 1 ? params_.adding : proc.OwnRequest == 2 ? params_.changing : "";
        SetProperty(0, PropText, title);

        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}) && CurrentEvent() == EventOpenWindow) FocusFirst();
            switch (CurrentEvent()) {
            case EventCloseWindow:
            case EventCloseDown: CloseHandling(LoopBreak); break;
            case EventCompleted: Save(LoopBreak); break;
            case EventAccepted: Accepted(CurrentField(), LoopBreak); break;
            default: break;
            }
            EventLoopTail(LoopBreak);
        }
    });
}
