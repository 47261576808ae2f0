#include "runtime/core/queue.h"

#include "runtime/core/errors.h"

#include <algorithm>
#include <cstring>

namespace zrt {

// An entry is stored as its fields one after the other: texts as a length and their bytes without
// the padding, numbers as their raw bytes. Fields are remapped onto a scratch copy of the entry
// buffer for peek, so drawing a list never disturbs what the procedure holds in the buffer.
struct QueueBase::Impl {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::vector<std::string> entries;
    int lastRead = 0;  // position of the entry last read by QueueGetAt, 0 when none
    std::vector<char> scratch;
    Fields scratchFields;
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

std::size_t GetLength(const std::string& in, std::size_t& at)
{
    std::size_t n = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        unsigned char b = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return n;
}

std::string Encode(const Fields& fields)
{
    std::string out;
    for (const VarRef& f : fields) {
        auto* p = static_cast<const char*>(f.ptr);
        switch (f.type) {
        case VarType::Text: {
            std::string_view t = TrimRight({p, f.size});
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

void Decode(const std::string& in, const Fields& fields)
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

std::size_t QueueBase::bytes() const
{
    std::size_t n = 0;
    for (const auto& e : impl_->entries) n += e.size();
    return n;
}

int QueueBase::count() const { return static_cast<int>(impl_->entries.size()); }

const Fields& QueueBase::peek(int n) const
{
    static const Fields none;
    if (n < 1 || n > count()) return none;
    Decode(impl_->entries[static_cast<std::size_t>(n - 1)], impl_->scratchFields);
    return impl_->scratchFields;
}

void QueueAdd(QueueBase& q) { q.impl_->entries.push_back(Encode(q.fields_)); }

void QueueAddAt(QueueBase& q, int pos)
{
    auto& e = q.impl_->entries;
    pos = std::clamp(pos, 1, static_cast<int>(e.size()) + 1);
    e.insert(e.begin() + (pos - 1), Encode(q.fields_));
    if (q.impl_->lastRead >= pos) ++q.impl_->lastRead;
}

bool QueueGetAt(QueueBase& q, int n)
{
    if (n < 1 || n > q.count()) {
        SetLastError(ErrEntryNotFound);
        return false;
    }
    Decode(q.impl_->entries[static_cast<std::size_t>(n - 1)], q.fields_);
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
    q.impl_->entries.erase(q.impl_->entries.begin() + (n - 1));
    q.impl_->lastRead = 0;
    ClearLastError();
}

int QueueCount(const QueueBase& q) { return q.count(); }

void QueueFree(QueueBase& q)
{
    std::vector<std::string>().swap(q.impl_->entries);
    q.impl_->lastRead = 0;
}

}  // namespace zrt
