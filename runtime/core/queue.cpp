#include "runtime/core/queue.h"

#include "runtime/core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

namespace zrt {

// An entry is stored as its fields one after the other: texts as a length and their bytes without
// the padding, numbers as their raw bytes. Fields are remapped onto a scratch copy of the entry
// buffer for peek, so drawing a list never disturbs what the procedure holds in the buffer.
//
// The encoded entries lie back to back in large blocks, each behind its length, and the queue keeps
// only where each one starts (5 bytes an entry, in a deque, which grows without copying): a queue of
// millions of short lines, as the text viewer builds, costs little more than the lines' own bytes.
// A deleted entry's bytes stay until the dead bytes outweigh the live ones; then the live entries
// are copied into fresh blocks, so a list that keeps deleting and adding does not grow.
class EntryStore {
public:
    std::uint64_t put(std::string_view bytes)
    {
        char prefix[10];
        std::size_t p = 0;
        for (std::size_t n = bytes.size();; n >>= 7) {
            prefix[p++] = static_cast<char>((n >> 7) ? (n & 0x7F) | 0x80 : n);
            if (!(n >> 7)) break;
        }
        std::size_t need = p + bytes.size();
        // An entry larger than a block has a block of its own, full once it is written.
        // Left uninitialised: only the bytes written below are ever read, and clearing a fresh
        // 1 MiB block was a large part of what opening a browse page cost.
        if (blocks_.empty() || used_ > Block || Block - used_ < need) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(Block, need)));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        std::memcpy(at, prefix, p);
        if (!bytes.empty()) std::memcpy(at + p, bytes.data(), bytes.size());
        // used_ is below Block (2^20) here: an entry starting in a shared block, or 0 in its own.
        std::uint64_t handle = (static_cast<std::uint64_t>(blocks_.size() - 1) << OffsetBits) | used_;
        used_ += need;
        live_ += bytes.size();
        return handle;
    }
    std::string_view get(std::uint64_t handle) const
    {
        const char* at = blocks_[handle >> OffsetBits].get() + (handle & (Block - 1));
        std::size_t n = 0, p = 0;
        for (int shift = 0;; shift += 7) {
            unsigned char b = static_cast<unsigned char>(at[p++]);
            n |= static_cast<std::size_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        return {at + p, n};
    }
    void drop(std::uint64_t handle)
    {
        std::size_t n = get(handle).size();
        live_ -= n;
        dead_ += n;
    }
    bool wantsCompaction() const { return dead_ > Block && dead_ > live_; }
    std::size_t live() const { return live_; }

private:
    static constexpr int OffsetBits = 20;
    static constexpr std::size_t Block = std::size_t{1} << OffsetBits;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;  // bytes used in the last block
    std::size_t live_ = 0;  // bytes of the entries still in the queue
    std::size_t dead_ = 0;  // bytes of deleted entries not yet given back
};

// Where an entry is in the store, in 5 bytes: 20 bits of offset and 20 of block, so 2^20 blocks
// of 1 MiB, far beyond what memory holds.
struct EntryPlace {
    std::uint32_t low;
    std::uint8_t high;
    EntryPlace(std::uint64_t handle)
        : low(static_cast<std::uint32_t>(handle)), high(static_cast<std::uint8_t>(handle >> 32)) {}
    operator std::uint64_t() const { return (static_cast<std::uint64_t>(high) << 32) | low; }
} __attribute__((packed));
static_assert(sizeof(EntryPlace) == 5);

struct QueueBase::Impl {
    char* buffer = nullptr;
    std::size_t size = 0;
    EntryStore store;
    std::deque<EntryPlace> entries;  // where each entry's bytes are in the store, in order
    int lastRead = 0;  // position of the entry last read by QueueGetAt, 0 when none
    std::vector<char> scratch;
    Fields scratchFields;

    std::string_view at(int n) const { return store.get(entries[static_cast<std::size_t>(n - 1)]); }
    void compactIfWorthIt()
    {
        if (!store.wantsCompaction()) return;
        EntryStore fresh;
        for (auto& e : entries) e = EntryPlace(fresh.put(store.get(e)));
        store = std::move(fresh);
    }
};

namespace {

void PutLength(std::string& out, std::size_t n)
{
    do {
        unsigned char b = n & 0x7F;
        n >>= 7;
        out.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
}

std::size_t GetLength(std::string_view in, std::size_t& at)
{
    std::size_t n = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        unsigned char b = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return n;
}

// TrimRight, eight bytes at a time: an entry's texts are mostly padding (a browse entry's
// position field is 255 bytes for some 30 used), and trimming them byte by byte was the largest
// single cost of adding a page of entries.
std::string_view TrimBlanks(const char* p, std::size_t n)
{
    constexpr std::uint64_t blanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        if (w != blanks) break;
        n -= 8;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return {p, n};
}

std::string Encode(const Fields& fields)
{
    std::string out;
    out.reserve(128);
    for (const VarRef& f : fields) {
        auto* p = static_cast<const char*>(f.ptr);
        switch (f.type) {
        case VarType::Text: {
            std::string_view t = TrimBlanks(p, f.size);
            PutLength(out, t.size());
            out.append(t);
            break;
        }
        case VarType::CString: {
            std::size_t n = ::strnlen(p, f.size);
            PutLength(out, n);
            out.append(p, n);
            break;
        }
        case VarType::Queue: break;
        default: out.append(p, f.size);
        }
    }
    return out;
}

void Decode(std::string_view in, const Fields& fields)
{
    std::size_t at = 0;
    for (const VarRef& f : fields) {
        auto* p = static_cast<char*>(f.ptr);
        switch (f.type) {
        case VarType::Text:
        case VarType::CString: {
            std::size_t n = std::min(GetLength(in, at), f.size);
            std::memcpy(p, in.data() + at, n);
            std::memset(p + n, f.type == VarType::Text ? ' ' : 0, f.size - n);
            at += n;
            break;
        }
        case VarType::Queue: break;
        default:
            std::memcpy(p, in.data() + at, f.size);
            at += f.size;
        }
    }
}

}  // namespace

QueueBase::QueueBase(void* buffer, std::size_t size, const Fields& fields) : impl_(new Impl), fields_(fields)
{
    impl_->buffer = static_cast<char*>(buffer);
    impl_->size = size;
    impl_->scratch.assign(size, 0);
    for (VarRef f : fields) {
        auto* p = static_cast<char*>(f.ptr);
        if (p >= impl_->buffer && p + f.size <= impl_->buffer + size)
            f.ptr = impl_->scratch.data() + (p - impl_->buffer);
        impl_->scratchFields.push_back(f);
    }
}

QueueBase::~QueueBase() { delete impl_; }

std::size_t QueueBase::bytes() const { return impl_->store.live(); }

int QueueBase::count() const { return static_cast<int>(impl_->entries.size()); }

const Fields& QueueBase::peek(int n) const
{
    static const Fields none;
    if (n < 1 || n > count()) return none;
    Decode(impl_->at(n), impl_->scratchFields);
    return impl_->scratchFields;
}

void QueueAdd(QueueBase& q) { q.impl_->entries.push_back(q.impl_->store.put(Encode(q.fields_))); }

void QueueAddAt(QueueBase& q, int pos)
{
    auto& e = q.impl_->entries;
    pos = std::clamp(pos, 1, static_cast<int>(e.size()) + 1);
    e.insert(e.begin() + (pos - 1), q.impl_->store.put(Encode(q.fields_)));
    if (q.impl_->lastRead >= pos) ++q.impl_->lastRead;
}

bool QueueGetAt(QueueBase& q, int n)
{
    if (n < 1 || n > q.count()) {
        SetLastError(ErrEntryNotFound);
        return false;
    }
    Decode(q.impl_->at(n), q.fields_);
    q.impl_->lastRead = n;
    ClearLastError();
    return true;
}

void QueueDelete(QueueBase& q)
{
    int n = q.impl_->lastRead;
    if (n < 1 || n > q.count()) {
        SetLastError(ErrEntryNotFound);
        return;
    }
    q.impl_->store.drop(q.impl_->entries[static_cast<std::size_t>(n - 1)]);
    q.impl_->entries.erase(q.impl_->entries.begin() + (n - 1));
    q.impl_->lastRead = 0;
    q.impl_->compactIfWorthIt();
    ClearLastError();
}

int QueueCount(const QueueBase& q) { return q.count(); }

void QueueFree(QueueBase& q)
{
    std::deque<EntryPlace>().swap(q.impl_->entries);
    q.impl_->store = EntryStore();
    q.impl_->lastRead = 0;
}

}  // namespace zrt
