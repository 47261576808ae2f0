#pragma once
// Memory queues: typed fixed-size entries with one entry buffer, 1-based positions.
//
// Entries are kept compactly (text fields without their trailing blanks), so memory grows with
// the content, not with the declared sizes.
//
//   struct PeoEntry { FixedString<25> name; FixedString<20> last; FixedString<255> position; };
//   Queue<PeoEntry> page([](PeoEntry& e) { return Fields{Var(e.name), Var(e.last), Var(e.position)}; });
//   page.buffer.name = "ANN LEE"; QueueAdd(page);
#include "runtime/core/variable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zrt {

using Fields = std::vector<VarRef>;

class QueueBase {
public:
    virtual ~QueueBase();
    int count() const;
    // The fields of entry n (1-based) decoded into a private scratch copy of the entry buffer;
    // valid until the next call. The entry buffer itself is not touched. Empty when n is out of range.
    const Fields& peek(int n) const;
    const Fields& bufferFields() const { return fields_; }
    // Bytes of entry content held (what the queue costs beyond its bookkeeping).
    std::size_t bytes() const;

protected:
    QueueBase(void* buffer, std::size_t size, const Fields& fields);

private:
    friend void QueueAdd(QueueBase&);
    friend void QueueAddAt(QueueBase&, int);
    friend bool QueueGetAt(QueueBase&, int);
    friend void QueueDelete(QueueBase&);
    friend int QueueCount(const QueueBase&);
    friend void QueueFree(QueueBase&);
    struct Impl;
    Impl* impl_;
    Fields fields_;
};

template <class Entry>
class Queue : public QueueBase {
public:
    Entry buffer{};
    explicit Queue(const std::function<Fields(Entry&)>& describe)
        : QueueBase(&buffer, sizeof(Entry), describe(buffer)) {}
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
};

inline VarRef Var(QueueBase& q) { VarRef v; v.type = VarType::Queue; v.queue = &q; return v; }

void QueueAdd(QueueBase& q);            // appends the entry buffer
void QueueAddAt(QueueBase& q, int pos); // inserts the entry buffer at pos (1 = top)
bool QueueGetAt(QueueBase& q, int n);   // copies entry n into the buffer; false (LastError 30) when none
void QueueDelete(QueueBase& q);         // removes the entry last read by QueueGetAt
int QueueCount(const QueueBase& q);
void QueueFree(QueueBase& q);           // removes every entry

}  // namespace zrt
