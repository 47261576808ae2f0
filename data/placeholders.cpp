// Marker files of numbering placeholders. Invariant: a marker appears under its final name only
// already locked (it is locked under a temporary name and then linked into place, and a link never
// replaces a file), so another station never mistakes a marker being made for an orphan's.
#include "data/placeholders.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string MarkerPrefix(const zrt::File& file) { return ".zelmoran-placeholder-" + file.label + "-"; }

std::string Hex(const void* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::vector<unsigned char> Unhex(const std::string& text)
{
    std::vector<unsigned char> out;
    auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(value(text[i]) << 4 | value(text[i + 1])));
    return out;
}

}  // namespace

// The marker held open through the text driver: its exclusive open is the lock.
struct PlaceholderLock {
    zrt::FixedString<160> name;
    TextLine line;
    zrt::File file{.label = "PLACEHOLDER", .prefix = "PLH", .driver = zrt::DriverKind::Text, .buffer = &line,
                   .recordSize = sizeof line, .nameVar = zrt::Var(name)};
    std::string path;  // the final name, removed when the mark goes

    bool open(const std::string& at)
    {
        name = at;
        zrt::FileOpen(file, zrt::AccessReadDenyAll);
        return zrt::LastError() == 0;
    }
    ~PlaceholderLock() { zrt::CloseFile(file); }
};

PlaceholderMark::~PlaceholderMark()
{
    if (lock_ && !lock_->path.empty()) {
        std::error_code ec;
        fs::remove(lock_->path, ec);  // while still locked: nobody cleans a marker being removed
    }
}

std::unique_ptr<PlaceholderMark> PlaceholderMark::Take(zrt::File& file, std::int32_t sysid)
{
    std::string final = MarkerPrefix(file) + std::to_string(sysid);
    std::string temp = final + "." + std::to_string(std::random_device{}()) + ".tmp";
    std::unique_ptr<PlaceholderMark> mark(new PlaceholderMark);
    {
        std::ofstream out(temp, std::ios::trunc);
        out << Hex(file.buffer, file.recordSize) << "\n";
        if (!out.flush()) return mark;  // no marker can be written here: an empty mark
    }
    mark->lock_ = std::make_unique<PlaceholderLock>();
    std::error_code ec;
    bool locked = mark->lock_->open(temp);
    if (locked) fs::create_hard_link(temp, final, ec);
    std::error_code ignored;
    fs::remove(temp, ignored);
    if (locked && !ec) {
        mark->lock_->path = final;
        return mark;
    }
    mark->lock_.reset();
    if (ec == std::errc::file_exists) return nullptr;  // another station holds this very number
    return mark;  // not lockable or no hard links: an empty mark
}

std::int32_t HighestMarkedId(const zrt::File& file)
{
    std::string prefix = MarkerPrefix(file);
    std::int32_t highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(".", ec)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // "<prefix><id>" or "<prefix><id>.<n>.tmp"
        std::int64_t id = 0;
        std::size_t i = prefix.size(), digits = 0;
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10; ++i, ++digits)
            id = id * 10 + (name[i] - '0');
        if (digits == 0 || (i < name.size() && name[i] != '.')) continue;
        if (id <= INT32_MAX && id > highest) highest = static_cast<std::int32_t>(id);
    }
    return highest;
}

void ClearOrphanedPlaceholders(zrt::File& file, const zrt::FileKey& key, std::size_t sysidOffset)
{
    std::string prefix = MarkerPrefix(file);
    std::vector<std::string> markers;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(".", ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with(".tmp")) markers.push_back(name);
    }
    for (const std::string& marker : markers) {
        PlaceholderLock lock;
        if (!lock.open(marker)) continue;  // its station is alive (or it went meanwhile)
        std::string text;
        std::getline(std::ifstream(marker) >> std::ws, text);
        std::vector<unsigned char> placeholder = Unhex(text);
        if (placeholder.size() == file.recordSize && sysidOffset + 4 <= file.recordSize) {
            zrt::PackedLong id;
            std::memcpy(id.bytes, placeholder.data() + sysidOffset, 4);
            zrt::ClearValue(file);
            std::memcpy(static_cast<char*>(file.buffer) + sysidOffset, id.bytes, 4);
            zrt::SetKeyValue(key);
            zrt::NextRecord(file);
            // Only the untouched placeholder goes: a record its form saved before the station died
            // differs from it and stays.
            if (zrt::LastError() == 0 && std::memcmp(file.buffer, placeholder.data(), file.recordSize) == 0)
                zrt::DeleteCurrent(file);
        }
        fs::remove(marker, ec);
    }
}
