#pragma once
// Placeholder records of automatic numbering, and what a station that died leaves of them.
//
// An insert form reserves its system id by adding a placeholder record at once and rewrites it on
// save. A station killed meanwhile would leave that placeholder behind for good, and a phone-book
// placeholder (blank description) would then refuse every later insert in the unique description
// key. So each placeholder has a marker file in the data folder while its form lives:
// ".zelmoran-placeholder-<LABEL>-<id>", holding the placeholder's bytes and held under the text
// driver's exclusive lock (access 0x10). The lock dies with the process; a marker nobody holds
// names an orphan, which ClearOrphanedPlaceholders deletes as long as the stored record is still
// exactly the placeholder (a record that was saved but whose marker outlived it stays).
#include "data/records.h"

#include <cstdint>
#include <memory>

struct PlaceholderLock;

class PlaceholderMark {
public:
    PlaceholderMark(const PlaceholderMark&) = delete;
    PlaceholderMark& operator=(const PlaceholderMark&) = delete;
    ~PlaceholderMark();  // the marker file goes, the lock with it

    // Marks the placeholder the buffer holds now (its id in `sysid`, a field of the buffer),
    // before it is added: nullptr when another station holds that number's marker (it is adding
    // or holding that very number). Where no marker can be made at all (a folder without hard
    // links, or not writable) the mark is an empty one: the placeholder is then added as it
    // would be without markers, so numbering works and only the clean-up after a killed station
    // is lost.
    static std::unique_ptr<PlaceholderMark> Take(zrt::File& file, std::int32_t sysid);

private:
    PlaceholderMark() = default;
    std::unique_ptr<PlaceholderLock> lock_;
};

// The highest id a marker of `file` names, a marker being made included (0: none). A station marks
// its number before the placeholder is stored, so until that commit the highest stored id lags
// behind: numbering starts above both, instead of reaching for a number that another station has
// already reserved.
std::int32_t HighestMarkedId(const zrt::File& file);

// Deletes the placeholders of `file` whose station is gone (key: the file's unique system-id key,
// `sysidOffset`: where the 32-bit id lies in the record). Leaves the buffer and current record
// undefined; callers prime the buffer afterwards.
void ClearOrphanedPlaceholders(zrt::File& file, const zrt::FileKey& key, std::size_t sysidOffset);
