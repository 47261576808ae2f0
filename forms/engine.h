#pragma once
// The update form engine: every form inserts, changes or deletes one record of its file, called by
// its browse with CallRequest 1, 2 or 3 and answering in CallResponse (1 completed, 2 cancelled).
//
// A form is a set of FormParameters (its file, window, titles, unique keys, routines) plus the hooks of what it
// adds (PeoEdit's phone book and buttons, NtsEdit's stamp). The engine owns the entry protocol,
// numbering, the delete confirmation, saving on EventCompleted only, the close dialogue and the
// finish.
//
// The form's own record. Record buffers are shared by every execution context, and a browse
// running beside the form (a second People browse, the telephone browse) reads the file and so
// moves both the buffer and the current record. So a form's controls are bound to a copy of the
// record of its own (`own`, taken from the buffer at entry), and every write or delete first
// reads the form's record again by its position (its identity) and then puts the copy into the
// buffer: it never rewrites whatever record the buffer or the file happen to hold.
#include "data/placeholders.h"
#include "data/records.h"
#include "program/skeleton.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct UniqueKeyLabel {
    const zrt::FileKey* key;
    const char* label;  // "System ID Key": standard message 24 names it
};

struct FormParameters {
    const char* name;    // the procedure: its INI section
    const char* module;  // its window definition
    const char* label;
    zrt::File* file;         // the file whose record it edits
    const zrt::FileKey* key;  // the key its routines take the record's position in
    std::vector<zrt::File*> files;  // taken into use in this order, given back in the same
    const char* adding;    // window title of an insert ("Adding Person")
    const char* changing;  // of a change
    int firstEntry;        // where the focus goes back to (the definition's control 1 takes none)
    int ok;
    int cancel;
    std::vector<UniqueKeyLabel> uniqueKeys;  // tested in this order when a write reports error 40
    // Automatic numbering: the offset of the 32-bit system id in the record; key is its unique key.
    std::optional<std::size_t> numbered;
    // Numbering: the highest id that records of other files still refer to (0: none), so that a
    // new record never takes over what a deleted or abandoned one left behind.
    std::function<std::int32_t()> highestReferenced;
    int (*deleteRecord)();
    // The change through concurrency detection, given the entry snapshots.
    std::function<int(const std::vector<char>& snapshot, const std::vector<char>& memoSnapshot)> update;
};

class Form {
public:
    // `own` / `ownMemo`: the form's copy of the record (and memo), bound to its controls; they are
    // filled from the buffer at entry.
    Form(FormParameters params, void* own, char* ownMemo = nullptr);

    // Hooks, all optional.
    std::function<void()> prime;    // insert priming of a form without numbering
    std::function<void()> prepare;  // after the window is shown and before its title is set
    // OK's own validation: false refuses (the hook has said why and moved the focus).
    std::function<bool()> validate;
    // A button of the form's own: true when it handled the field.
    std::function<bool(int field)> button;

    // Opens the window bound to `bindings` and runs the form to its finish.
    void Run(const zrt::Bindings& bindings);

    // The entry snapshots: the record as it counts as unedited.
    std::vector<char> snapshot;
    std::vector<char> memoSnapshot;
    Procedure proc;

    void Load();  // the form's record into the file's buffer (and memo)
    void Take();  // the file's buffer into the form's record
    void FocusFirst() { zrt::SelectControl(params_.firstEntry); }

private:
    FormParameters params_;
    char* own_;
    char* ownMemo_;
    std::string position_;  // of the form's record in its key, identity included
    std::unique_ptr<PlaceholderMark> placeholder_;  // set while an unsaved placeholder exists
    bool placeholderAdded_ = false;

    bool Reclaim();  // the form's record current again, the buffer holding the form's version
    bool EditsMade() const;
    bool ReserveNextSysId();
    void RemovePlaceholder();
    void DeleteRequest();
    void CloseHandling(int& loopBreak);
    void Save(int& loopBreak);
    void SaveInsert(int& loopBreak);
    void SaveChange();
    void Accepted(int field, int& loopBreak);
};
