// The file API over the drivers: record buffers, positions, the current record, sequential
// reading state, LastError, and keeping execution contexts out of each other's transactions.
//
// Contract (held by assert()s in debug builds):
// - The current record (FileState::current) is set by a successful read (NextRecord,
//   PreviousRecord, RegetByPosition) and by a successful AddRecord; it is cleared by FileOpen,
//   CloseFile, ForgetPosition, a successful DeleteCurrent, a refused AddRecord and a failed
//   RegetByPosition. PutRecord leaves it as it is, also when it fails.
// - The read-ahead batch (FileState::ahead) is filled only by a keyed read while QUICKSCAN is on,
//   in that read's direction, sized to the reads still expected (ExpectReads), and served only to
//   reads in that direction. It is dropped by every write, repositioning, transaction start or
//   rollback, "QUICKSCAN=off", and by every wait inside a file operation (others ran meanwhile).
// - The transaction owner (g_transactionOwner) is set by BeginTransaction before the driver can
//   wait for anything, and cleared when the begin fails, the commit succeeds, on rollback, or when
//   its context has ended without either (its transaction is then rolled back).
// - The step owner (g_stepOwner) is the context inside a file operation; it is set when the
//   operation has its turn and cleared when it returns. While a transaction or a step is owned,
//   every other context's file operation waits (class Operation) before it touches any state.
// - A wait (for the turn, or for another station's lock) lets the event loop and other contexts
//   run, so windows stay painted; the waiting operation's files (position, current record, buffer
//   and memo) are kept across it and put back afterwards, whatever the others did to them.
#include "runtime/files/files.h"

#include "runtime/core/context.h"
#include "runtime/files/driver.h"
#include "runtime/files/pg_driver.h"
#include "runtime/files/sqlite_driver.h"
#include "runtime/files/text_driver.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

namespace zrt {

using namespace driver;

namespace {

constexpr int kQuickScanBatch = 32;
constexpr std::size_t kMaxPosition = 255;

struct FileState {
    bool open = false;
    std::optional<std::int64_t> current;  // identity of the current record
    int key = -1;                         // order of sequential reads; -1 identity order
    std::optional<Bound> bound;           // where the next read starts; none: at an end
    bool quickScan = false;
    std::deque<StoredRecord> ahead;       // records fetched ahead in `aheadDir` while quick scanning
    Direction aheadDir = Direction::Forward;
    int expected = 0;                     // reads the next fill is expected to make (0: unknown)
    std::unique_ptr<text::Reader> reader;
    std::vector<std::vector<int>> components;  // per key: the indexes of its fields, once worked out
};

std::unordered_map<const File*, FileState>& States()
{
    static auto* s = new std::unordered_map<const File*, FileState>;
    return *s;
}
FileState& StateOf(const File& f) { return States()[&f]; }

// The contract above, as far as one file's state shows it.
[[maybe_unused]] bool Consistent(const FileState& st)
{
    // A batch continues from the position of the record last read: quick scanning, from a bound.
    return st.ahead.empty() || (st.quickScan && st.bound);
}

int g_transactionOwner = -1;  // the execution context whose transaction is open, -1 none
std::vector<const File*> g_transactionFiles;
std::chrono::milliseconds g_lockWait{10000};
int g_openKeyed = 0;           // keyed files open through this API
int g_stepOwner = -1;          // the context inside a file operation, -1 none
int g_stepDepth = 0;
std::vector<File*> g_stepFiles;  // the files that operation works on

void DropAllAhead()
{
    for (auto& [file, st] : States()) st.ahead.clear();
}

// What a waiting operation keeps of its files: the others may move them meanwhile.
class KeptAcrossWait {
public:
    explicit KeptAcrossWait(const std::vector<File*>& files)
    {
        for (File* f : files) {
            if (!f || !f->buffer) continue;
            auto& st = StateOf(*f);
            const auto* b = static_cast<const unsigned char*>(f->buffer);
            kept_.push_back({f, std::vector<unsigned char>(b, b + f->recordSize),
                             f->memo ? std::vector<char>(f->memo, f->memo + f->memoSize) : std::vector<char>(),
                             st.current, st.key, st.bound});
        }
    }
    ~KeptAcrossWait()
    {
        for (auto& k : kept_) {
            auto& st = StateOf(*k.file);
            std::memcpy(k.file->buffer, k.buffer.data(), k.buffer.size());
            if (k.file->memo) std::memcpy(k.file->memo, k.memo.data(), k.memo.size());
            if (!st.open) continue;  // closed meanwhile by nobody (they waited): keep it closed
            st.current = k.current;
            st.key = k.key;
            st.bound = std::move(k.bound);
        }
        // What others did meanwhile may have changed the stored records: fetch afresh.
        DropAllAhead();
    }
    KeptAcrossWait(const KeptAcrossWait&) = delete;
    KeptAcrossWait& operator=(const KeptAcrossWait&) = delete;

private:
    struct Kept {
        File* file;
        std::vector<unsigned char> buffer;
        std::vector<char> memo;
        std::optional<std::int64_t> current;
        int key;
        std::optional<Bound> bound;
    };
    std::vector<Kept> kept_;
};

bool OthersHoldTheTurn(int me)
{
    return (g_transactionOwner >= 0 && g_transactionOwner != me) || (g_stepOwner >= 0 && g_stepOwner != me);
}

// A transaction whose context ended without commit or rollback would keep everyone waiting.
void AbandonOrphanTransaction()
{
    if (g_transactionOwner < 0 || ContextAlive(g_transactionOwner)) return;
    Keyed().rollback();
    g_transactionOwner = -1;
    g_transactionFiles.clear();
    DropAllAhead();
}

// One file operation of the running context: waits while another context has a transaction open
// or is inside an operation (its step may be waiting for a lock), then holds the turn until it
// returns. The wait yields, so every window (and that transaction's own message box) keeps
// running; the files named keep their state across it.
class Operation {
public:
    explicit Operation(const std::vector<File*>& files) { enter(files.data(), files.size()); }
    explicit Operation(File& f)
    {
        File* one = &f;
        enter(&one, 1);
    }
    ~Operation()
    {
        assert(g_stepOwner == CurrentContextId() && g_stepDepth > 0);
        for ([[maybe_unused]] File* f : g_stepFiles) assert(Consistent(StateOf(*f)));
        if (--g_stepDepth == 0) {
            g_stepOwner = -1;
            g_stepFiles.clear();
        }
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    void enter(File* const* files, std::size_t n)
    {
        const int me = CurrentContextId();
        if (g_stepOwner == me && g_stepDepth > 0) {  // an operation made inside another one
            ++g_stepDepth;
            return;
        }
        AbandonOrphanTransaction();
        if (OthersHoldTheTurn(me)) {
            KeptAcrossWait keep(std::vector<File*>(files, files + n));
            while (OthersHoldTheTurn(me)) {
                YieldWhileWaiting();
                AbandonOrphanTransaction();
            }
        }
        assert(g_stepOwner < 0 && g_stepDepth == 0);
        g_stepOwner = me;
        g_stepDepth = 1;
        g_stepFiles.assign(files, files + n);  // keeps its capacity: no allocation per call
    }
};

// Work held for the current event ends when the context waits again.
void EndEventWork() { Keyed().endHeldReads(); }
struct InstallBeforeWait {
    InstallBeforeWait() { SetBeforeWaitHook(&EndEventWork); }
} g_installBeforeWait;

void Report(const Status& st)
{
    if (st.code == ErrDriver)
        SetDriverError(st.text, st.driverCode);
    else
        SetLastError(st.code);
}

const unsigned char* Bytes(const File& f) { return static_cast<const unsigned char*>(f.buffer); }
unsigned char* Bytes(File& f) { return static_cast<unsigned char*>(f.buffer); }

std::int64_t ReadInt(const unsigned char* p, FieldType t)
{
    switch (t) {
    case FieldType::Byte: return p[0];
    case FieldType::Short: {
        PackedShort v;
        std::memcpy(v.bytes, p, 2);
        return v.get();
    }
    case FieldType::Long: {
        PackedLong v;
        std::memcpy(v.bytes, p, 4);
        return v.get();
    }
    case FieldType::Text: break;
    }
    return 0;
}

void WriteInt(unsigned char* p, FieldType t, std::int64_t value)
{
    switch (t) {
    case FieldType::Byte: p[0] = static_cast<unsigned char>(value); break;
    case FieldType::Short: std::memcpy(p, PackedShort(static_cast<std::int16_t>(value)).bytes, 2); break;
    case FieldType::Long: std::memcpy(p, PackedLong(static_cast<std::int32_t>(value)).bytes, 4); break;
    case FieldType::Text: break;
    }
}

void WriteText(char* p, std::size_t size, std::string_view text)
{
    std::size_t n = Utf8FitLength(text, size);
    std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', size - n);
}

Row RowFromBuffer(const File& f)
{
    Row row;
    row.reserve(f.fields.size() + 1);
    for (const auto& fd : f.fields) {
        const unsigned char* p = Bytes(f) + fd.offset;
        if (fd.type == FieldType::Text)
            row.emplace_back(std::string(TrimRight({reinterpret_cast<const char*>(p), fd.size})));
        else
            row.emplace_back(ReadInt(p, fd.type));
    }
    if (f.memo) row.emplace_back(std::string(TrimRight({f.memo, f.memoSize})));
    return row;
}

void BufferFromRow(File& f, const Row& row)
{
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
        const auto& fd = f.fields[i];
        unsigned char* p = Bytes(f) + fd.offset;
        if (fd.type == FieldType::Text)
            WriteText(reinterpret_cast<char*>(p), fd.size, std::get<std::string>(row[i]));
        else
            WriteInt(p, fd.type, std::get<std::int64_t>(row[i]));
    }
    if (f.memo) WriteText(f.memo, f.memoSize, std::get<std::string>(row[f.fields.size()]));
}

const std::vector<int>& ComponentFields(const File& f, int key)
{
    static const std::vector<int> none;
    if (key < 0) return none;
    auto& cached = StateOf(f).components;
    if (cached.size() != f.keys.size()) {
        cached.assign(f.keys.size(), {});
        for (std::size_t k = 0; k < f.keys.size(); ++k)
            for (const auto& c : f.keys[k].components)
                for (std::size_t i = 0; i < f.fields.size(); ++i)
                    if (f.fields[i].name == c) cached[k].push_back(static_cast<int>(i));
    }
    return cached[static_cast<std::size_t>(key)];
}

Row KeyValues(const File& f, int key, const Row& row)
{
    Row values;
    const auto& fields = ComponentFields(f, key);
    values.reserve(fields.size());
    for (int i : fields) values.push_back(row[static_cast<std::size_t>(i)]);
    return values;
}

void AppendNumber(std::string& out, long long n)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// A position: every key component (texts as length:bytes, numbers in decimal), each followed by
// '|', then '#' and the record's identity. Self-delimiting, so any text survives. Built straight
// from the key's fields in the buffer: a browse makes one for every entry it shows, and going
// through a row of every field cost as much as a tenth of a page.
std::string EncodePosition(const File& f, int key, std::int64_t id)
{
    std::string p;
    p.reserve(48);
    for (int i : ComponentFields(f, key)) {
        const auto& fd = f.fields[static_cast<std::size_t>(i)];
        const unsigned char* at = Bytes(f) + fd.offset;
        if (fd.type == FieldType::Text) {
            std::string_view t = TrimRight({reinterpret_cast<const char*>(at), fd.size});
            AppendNumber(p, static_cast<long long>(t.size()));
            p += ':';
            p.append(t);
        } else {
            AppendNumber(p, ReadInt(at, fd.type));
        }
        p += '|';
    }
    p += '#';
    AppendNumber(p, id);
    return p;
}

std::optional<std::int64_t> ParseNumber(std::string_view s, std::size_t& at, char end)
{
    std::size_t start = at;
    if (at < s.size() && s[at] == '-') ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    if (at == start || (at == start + 1 && s[start] == '-')) return std::nullopt;
    const std::size_t last = at;
    if (end) {
        if (at >= s.size() || s[at] != end) return std::nullopt;
        ++at;
    } else if (at != s.size()) {
        return std::nullopt;
    }
    long long value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + last, value);
    if (ec != std::errc() || ptr != s.data() + last) return std::nullopt;  // out of range
    return value;
}

std::optional<Bound> DecodePosition(const File& f, int key, std::string_view position)
{
    std::string_view s = TrimRight(position);
    std::size_t at = 0;
    Bound b;
    for (int i : ComponentFields(f, key)) {
        if (f.fields[static_cast<std::size_t>(i)].type == FieldType::Text) {
            auto len = ParseNumber(s, at, ':');
            if (!len || *len < 0 || at + static_cast<std::size_t>(*len) >= s.size()) return std::nullopt;
            b.keyValues.emplace_back(std::string(s.substr(at, static_cast<std::size_t>(*len))));
            at += static_cast<std::size_t>(*len);
            if (s[at++] != '|') return std::nullopt;
        } else {
            auto v = ParseNumber(s, at, '|');
            if (!v) return std::nullopt;
            b.keyValues.emplace_back(*v);
        }
    }
    if (at >= s.size() || s[at++] != '#') return std::nullopt;
    auto id = ParseNumber(s, at, 0);
    if (!id) return std::nullopt;
    b.id = *id;
    b.inclusive = true;
    return b;
}

bool RequireOpen(const File& f, FileState& st)
{
    bool open = f.driver == DriverKind::Text ? (st.reader && st.reader->isOpen()) : st.open;
    if (!open) SetLastError(ErrNotOpen);
    return open;
}

// The record becomes the current one; its key values move on into the bound (`r` is spent).
void Take(File& f, FileState& st, StoredRecord& r)
{
    assert(st.ahead.empty() || st.quickScan);
    BufferFromRow(f, r.row);
    st.current = r.id;
    const auto& fields = ComponentFields(f, st.key);
    if (!st.bound) st.bound.emplace();
    Bound& b = *st.bound;
    b.keyValues.resize(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k)
        b.keyValues[k] = std::move(r.row[static_cast<std::size_t>(fields[k])]);
    b.id = r.id;
    b.inclusive = false;
}

void ReadNext(File& f, Direction dir)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    if (f.driver == DriverKind::Text) {
        std::string line;
        if (dir == Direction::Backward || !st.reader->next(f.recordSize, line)) {
            SetLastError(ErrRecordNotFound);
            return;
        }
        WriteText(static_cast<char*>(f.buffer), f.recordSize, line);
        ClearLastError();
        return;
    }
    const int expected = st.expected;  // this read included
    if (st.expected > 0) --st.expected;
    if (st.quickScan && !st.ahead.empty() && st.aheadDir == dir) {
        StoredRecord r = std::move(st.ahead.front());
        st.ahead.pop_front();
        Take(f, st, r);
        ClearLastError();
        return;
    }
    st.ahead.clear();
    // A fill that said how many reads it makes gets just that many; otherwise a full batch.
    int batch = !st.quickScan ? 1 : expected > 0 ? std::min(expected, kQuickScanBatch) : kQuickScanBatch;
    std::vector<StoredRecord> got;
    Status s = Keyed().read(f, st.key, dir, st.bound, batch, got);
    if (!s.ok()) return Report(s);
    if (got.empty()) return SetLastError(ErrRecordNotFound);
    Take(f, st, got.front());
    if (st.quickScan) {
        st.ahead.assign(std::make_move_iterator(got.begin() + 1), std::make_move_iterator(got.end()));
        st.aheadDir = dir;
    }
    assert(Consistent(st));
    ClearLastError();
}

void Reposition(File& f, int key, std::optional<Bound> bound)
{
    auto& st = StateOf(f);
    st.key = key;
    st.bound = std::move(bound);
    st.ahead.clear();
}

}  // namespace

// The store is chosen afresh only while no keyed file is open and no transaction runs: the
// configuration (ZELMORAN.INI or the environment) may name another one between two uses, but the
// files already open stay with the driver that opened them.
KeyedDriver& driver::Keyed()
{
    static KeyedDriver* current = nullptr;
    if (!current || (g_openKeyed == 0 && g_transactionOwner < 0 && !pg::InUse()))
        current = pg::ConfiguredConnection().empty() ? &sqlite::Driver() : &pg::Driver();
    return *current;
}

void driver::WaitForLock()
{
    KeptAcrossWait keep(g_stepOwner == CurrentContextId() ? g_stepFiles : std::vector<File*>{});
    YieldWhileWaiting();
}

// ---- Opening and closing --------------------------------------------------------------------
void FileOpen(File& f, int access)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (f.driver == DriverKind::Text) {
        if (st.reader && st.reader->isOpen()) return SetLastError(ErrAlreadyOpen);
        std::string name = f.nameVar.ptr ? f.nameVar.text() : std::string();
        if (name.empty()) return SetLastError(ErrFileNotFound);
        st.reader = std::make_unique<text::Reader>();
        int rc = st.reader->open(name, (access & 0xF0) == 0x10);
        if (rc == ErrDriver) return SetDriverError(st.reader->error(), "0");
        return SetLastError(rc);
    }
    if (st.open) return SetLastError(ErrAlreadyOpen);
    st.components.clear();
    Status s = Keyed().open(f);
    if (s.ok()) {
        st.open = true;
        ++g_openKeyed;
        st.current.reset();
        Reposition(f, -1, std::nullopt);
    }
    Report(s);
}

void FileCreate(File& f)
{
    Operation op(f);
    if (f.driver == DriverKind::Text) return SetLastError(ErrAccessDenied);
    Report(Keyed().create(f));
}

void FileBuildKeys(File& f)
{
    Operation op(f);
    if (f.driver == DriverKind::Text) return ClearLastError();
    Report(Keyed().buildKeys(f));
}

void CloseFile(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (f.driver == DriverKind::Text) {
        if (st.reader) st.reader->close();
        return ClearLastError();
    }
    if (!st.open) return ClearLastError();
    if (g_transactionOwner >= 0 &&
        std::find(g_transactionFiles.begin(), g_transactionFiles.end(), &f) != g_transactionFiles.end())
        return SetDriverError("the file takes part in an open transaction", "0");
    Status s = Keyed().close(f);
    st = FileState{};
    --g_openKeyed;
    Report(s);
}

// ---- Order and position ---------------------------------------------------------------------
void FileSet(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    if (f.driver == DriverKind::Text)
        st.reader->rewind();
    else
        Reposition(f, -1, std::nullopt);
    ClearLastError();
}

void SetKeyOrder(const FileKey& key)
{
    Operation op(*key.file);
    auto& st = StateOf(*key.file);
    if (!RequireOpen(*key.file, st)) return;
    Reposition(*key.file, key.index, std::nullopt);
    ClearLastError();
}

void SetKeyValue(const FileKey& key)
{
    Operation op(*key.file);
    File& f = *key.file;
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    // Below every identity: forward reads start at the first record with this key value,
    // backward reads at the last one below it.
    Reposition(f, key.index, Bound{KeyValues(f, key.index, RowFromBuffer(f)), LLONG_MIN, true});
    ClearLastError();
}

void ResetToPosition(const FileKey& key, std::string_view position)
{
    Operation op(*key.file);
    File& f = *key.file;
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    auto bound = DecodePosition(f, key.index, position);
    if (!bound) return SetLastError(ErrRecordNotFound);
    Reposition(f, key.index, std::move(bound));
    ClearLastError();
}

void NextRecord(File& f) { ReadNext(f, Direction::Forward); }
void PreviousRecord(File& f) { ReadNext(f, Direction::Backward); }

std::string KeyPosition(const FileKey& key)
{
    File& f = *key.file;
    auto& st = StateOf(f);
    if (!st.open || !st.current) return {};
    std::string p = EncodePosition(f, key.index, *st.current);
    return p.size() <= kMaxPosition ? p : std::string();
}

void RegetByPosition(const FileKey& key, std::string_view position)
{
    Operation op(*key.file);
    File& f = *key.file;
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    auto bound = DecodePosition(f, key.index, position);
    if (!bound) {
        st.current.reset();
        return SetLastError(ErrRecordNotFound);
    }
    // By identity alone: the buffer may hold edited key values that the stored record lacks.
    std::optional<StoredRecord> r;
    Status s = Keyed().readById(f, bound->id, r);
    if (!s.ok()) {
        st.current.reset();
        return Report(s);
    }
    BufferFromRow(f, r->row);
    st.current = r->id;
    ClearLastError();
}

void ForgetPosition(File& f)
{
    StateOf(f).current.reset();
    ClearLastError();
}

// ---- Writes ---------------------------------------------------------------------------------
void AddRecord(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    st.ahead.clear();
    std::int64_t id = 0;
    Status s = Keyed().insert(f, RowFromBuffer(f), id);
    // A refused record is no stored one: the record read before it must not stay current, or
    // DuplicateKey would leave that record out and miss the very duplicate that refused the add.
    if (s.ok())
        st.current = id;
    else
        st.current.reset();
    Report(s);
}

void PutRecord(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    if (!st.current) return SetLastError(ErrRecordNotFound);
    st.ahead.clear();
    Report(Keyed().update(f, *st.current, RowFromBuffer(f)));
}

void DeleteCurrent(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return;
    if (!st.current) return SetLastError(ErrRecordNotFound);
    st.ahead.clear();
    Status s = Keyed().remove(f, *st.current);
    if (s.ok()) st.current.reset();
    Report(s);
}

namespace {
bool Duplicates(File& f, int key)
{
    auto& st = StateOf(f);
    if (!f.keys[static_cast<std::size_t>(key)].unique) return false;
    bool found = false;
    Status s = Keyed().hasDuplicate(f, key, RowFromBuffer(f), st.current, found);
    Report(s);
    return s.ok() && found;
}
}  // namespace

bool DuplicateKey(File& f)
{
    Operation op(f);
    if (!RequireOpen(f, StateOf(f))) return false;
    for (int k = 0; k < static_cast<int>(f.keys.size()); ++k) {
        bool duplicate = Duplicates(f, k);
        if (LastError()) return false;
        if (duplicate) return true;
    }
    ClearLastError();
    return false;
}

bool DuplicateKey(const FileKey& key)
{
    Operation op(*key.file);
    if (!RequireOpen(*key.file, StateOf(*key.file))) return false;
    ClearLastError();
    return Duplicates(*key.file, key.index);
}

void ClearValue(File& f)
{
    std::memset(f.buffer, 0, f.recordSize);
    for (const auto& fd : f.fields)
        if (fd.type == FieldType::Text) std::memset(Bytes(f) + fd.offset, ' ', fd.size);
    if (f.driver == DriverKind::Text) std::memset(f.buffer, ' ', f.recordSize);
    if (f.memo) std::memset(f.memo, ' ', f.memoSize);
}

// ---- Information and hints ------------------------------------------------------------------
int RecordCount(File& f)
{
    Operation op(f);
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return 0;
    if (f.driver == DriverKind::Text) return 0;
    std::int64_t n = 0;
    Report(Keyed().count(f, n));
    return static_cast<int>(n);
}

long long FileBytes(File& f)
{
    auto& st = StateOf(f);
    if (!RequireOpen(f, st)) return 0;
    ClearLastError();
    return f.driver == DriverKind::Text ? st.reader->bytes() : static_cast<long long>(f.recordSize);
}

std::string SendToDriver(File& f, std::string_view command)
{
    Operation op(f);
    auto& st = StateOf(f);
    std::string c = Upper(TrimRight(command));
    ClearLastError();
    if (c == "QUICKSCAN=ON") {
        st.quickScan = true;
        return "QUICKSCAN=on";
    }
    if (c == "QUICKSCAN=OFF") {
        st.quickScan = false;
        st.ahead.clear();
        st.expected = 0;
        return "QUICKSCAN=off";
    }
    return {};
}

void ExpectReads(File& f, int count)
{
    Operation op(f);
    StateOf(f).expected = std::max(count, 0);
    ClearLastError();
}

// ---- Key ends ----------------------------------------------------------------------------------
namespace {
// The declared field that starts at `field` within the record buffer, or none.
const FieldDecl* FieldAt(const File& f, const void* field)
{
    auto* p = static_cast<const unsigned char*>(field);
    for (const auto& fd : f.fields)
        if (p == Bytes(f) + fd.offset) return &fd;
    return nullptr;
}

void SetFieldToEnd(File& f, const void* field, bool highest)
{
    const FieldDecl* fd = FieldAt(f, field);
    if (!fd) return SetDriverError("no field of " + f.label + " starts there", "0");
    unsigned char* p = Bytes(f) + fd->offset;
    switch (fd->type) {
    case FieldType::Text:
        // Blank is stored as the empty text, below every other. Bytes 0xFF never occur in UTF-8
        // and the key collation folds ASCII letters only, so a field full of them compares above
        // every text the field can hold, "Zz" and "Ångström" alike.
        std::memset(p, highest ? 0xFF : ' ', fd->size);
        break;
    case FieldType::Byte: WriteInt(p, fd->type, highest ? 0xFF : 0); break;
    case FieldType::Short: WriteInt(p, fd->type, highest ? INT16_MAX : INT16_MIN); break;
    case FieldType::Long: WriteInt(p, fd->type, highest ? INT32_MAX : INT32_MIN); break;
    }
    ClearLastError();
}
}  // namespace

void SetFieldToKeyLowest(File& f, const void* field) { SetFieldToEnd(f, field, false); }
void SetFieldToKeyHighest(File& f, const void* field) { SetFieldToEnd(f, field, true); }

// ---- Transactions ---------------------------------------------------------------------------
void BeginTransaction(int waitSeconds, std::initializer_list<File*> files)
{
    Operation op{std::vector<File*>(files)};
    if (g_transactionOwner >= 0) return SetDriverError("a transaction is already active", "0");
    std::vector<const File*> list;
    for (File* f : files) {
        if (!RequireOpen(*f, StateOf(*f))) return;
        list.push_back(f);
    }
    // Records fetched ahead were read outside the transaction: forget them.
    DropAllAhead();
    auto wait = waitSeconds > 0 ? std::chrono::milliseconds(waitSeconds * 1000) : g_lockWait;
    // Ours before the driver can wait for a lock: from here on no other context's operation runs
    // until the transaction ends, so none of their writes can land in it or be rolled back with it.
    assert(g_transactionOwner < 0);
    g_transactionOwner = CurrentContextId();
    g_transactionFiles = list;
    Status s = Keyed().begin(list, std::min(wait, g_lockWait));
    if (!s.ok()) {
        g_transactionOwner = -1;
        g_transactionFiles.clear();
    }
    Report(s);
}

void CommitTransaction()
{
    Operation op(std::vector<File*>{});
    if (g_transactionOwner < 0) return SetDriverError("no transaction is active", "0");
    assert(g_transactionOwner == CurrentContextId());
    Status s = Keyed().commit();
    if (s.ok()) {
        g_transactionOwner = -1;
        g_transactionFiles.clear();
    }
    Report(s);
}

void RollbackTransaction()
{
    Operation op(std::vector<File*>{});
    if (g_transactionOwner < 0) return SetDriverError("no transaction is active", "0");
    assert(g_transactionOwner == CurrentContextId());
    Status s = Keyed().rollback();
    g_transactionOwner = -1;
    g_transactionFiles.clear();
    DropAllAhead();
    Report(s);
}

void SetLockWaitLimit(std::chrono::milliseconds limit)
{
    g_lockWait = limit;
    sqlite::Driver().setLockWait(limit);
    pg::Driver().setLockWait(limit);
}

}  // namespace zrt
