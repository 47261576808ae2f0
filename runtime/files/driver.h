#pragma once
// The narrow interface between the file API (files.cpp: buffers, positions, current record,
// LastError, context turns) and a keyed-file driver (SQLite today; a PostgreSQL one can follow).
//
// A driver sees records as rows of values, one per declared field in order, then the memo when
// the file has one. It never sees a record buffer.
#include "runtime/files/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zrt::driver {

using Value = std::variant<std::int64_t, std::string>;
using Row = std::vector<Value>;

struct StoredRecord {
    std::int64_t id = 0;  // the record's identity; never reused within a file
    Row row;
};

// Where a sequential read starts: the key's component values and an identity. Reads go past the
// bound (forward: greater, backward: less), or may include it when `inclusive`.
struct Bound {
    Row keyValues;
    std::int64_t id = 0;
    bool inclusive = false;
};

enum class Direction { Forward, Backward };

// The outcome of a driver call: a runtime error code, and for 90 the driver's text and code.
struct Status {
    int code = 0;
    std::string text;
    std::string driverCode;
    bool ok() const { return code == 0; }
    static Status error(int c) { return {c, {}, {}}; }
};

class KeyedDriver {
public:
    virtual ~KeyedDriver() = default;

    virtual Status open(const File& f) = 0;
    virtual Status create(const File& f) = 0;
    virtual Status buildKeys(const File& f) = 0;
    virtual Status close(const File& f) = 0;

    // Up to `limit` records after (before) the bound in the order of key `key` (-1: identity order),
    // nearest first. Without a bound: from the start (end) of the order.
    virtual Status read(const File& f, int key, Direction dir, const std::optional<Bound>& bound,
                        int limit, std::vector<StoredRecord>& out) = 0;
    virtual Status readById(const File& f, std::int64_t id, std::optional<StoredRecord>& out) = 0;
    virtual Status insert(const File& f, const Row& row, std::int64_t& id) = 0;
    virtual Status update(const File& f, std::int64_t id, const Row& row) = 0;  // 33 when gone
    virtual Status remove(const File& f, std::int64_t id) = 0;                  // 33 when gone
    // Does another record than `except` hold the row's values of key `key`?
    virtual Status hasDuplicate(const File& f, int key, const Row& row, std::optional<std::int64_t> except,
                                bool& found) = 0;
    virtual Status count(const File& f, std::int64_t& n) = 0;

    virtual Status begin(const std::vector<const File*>& files, std::chrono::milliseconds wait) = 0;
    virtual Status commit() = 0;
    virtual Status rollback() = 0;

    virtual void setLockWait(std::chrono::milliseconds wait) = 0;

    // Reads outside a transaction may share one read transaction for the work of one event (when
    // WaitsEndEventWork()); this ends it, before the context waits again.
    virtual void endHeldReads() = 0;
};

// The driver calls this between two tries of a step that met another station's lock. The file
// API lets the event loop and the other contexts run, keeps them out of the operation in progress
// and puts the operation's files back as they were before the wait.
void WaitForLock();

// The driver the process uses for keyed files.
KeyedDriver& Keyed();

}  // namespace zrt::driver
