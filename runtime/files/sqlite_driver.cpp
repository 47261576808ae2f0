// Keyed files on SQLite: one database per data file, all attached to one connection per process.
//
// Why one connection: a transaction over several files must be one SQLite transaction, and only
// a single connection with the files attached gives that (atomic across files in rollback-journal
// mode, hence never WAL).
#include "runtime/files/sqlite_driver.h"

#include "runtime/files/declaration.h"

#include "runtime/core/context.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zrt::sqlite {

using namespace zrt::driver;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kDeclTable = "zelmo_declaration";
constexpr const char* kIdColumn = "record_id";
constexpr const char* kNewSchema = "zelmo_new";
// The connection's main database holds nothing; its name places the super-journal that SQLite
// writes to commit a transaction over several files atomically. With an in-memory main database
// SQLite commits each file on its own, and a process that dies between two of them leaves one
// file changed and the other not. It lies in the data folder, so the journal stays with the files.
constexpr const char* kMainFile = ".zelmoran-main.db";
// The longest a read transaction held for one event's work keeps other stations' commits waiting.
constexpr std::chrono::milliseconds kLongestHeldRead{50};

// Creates the main database file when missing, readable and writable by the owner's group
// whatever the umask (it is empty and every station sharing the folder must open it), others as
// the umask allows. Returns why it cannot be used, or nothing.
std::string PrepareMainFile()
{
    int fd = ::open(kMainFile, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, (0666 & ~mask) | 0660);
        ::close(fd);
        return {};
    }
    if (errno != EEXIST) return std::strerror(errno);
    struct stat sb {};
    if (::stat(kMainFile, &sb) != 0) return std::strerror(errno);
    if (!S_ISREG(sb.st_mode)) return "not a plain file";
    if (::access(kMainFile, R_OK) != 0) return std::strerror(errno);
    return {};
}

// Is the file shorter than its own header says? Then records are lost, which no rebuild of the
// keys repairs. A hot journal beside it means a commit was interrupted: SQLite puts that right.
bool Truncated(const std::string& path, const struct stat& sb)
{
    if (::access((path + "-journal").c_str(), F_OK) == 0) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char h[100];
    ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0) return false;
    auto be32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) |
               std::uint32_t(h[at + 3]);
    };
    std::uint32_t pageSize = (std::uint32_t(h[16]) << 8) | h[17];
    if (pageSize == 1) pageSize = 65536;
    std::uint32_t pages = be32(28);
    // The page count in the header is valid only when written by the same change as the counter.
    if (pages == 0 || be32(24) != be32(92)) return false;
    return static_cast<std::uint64_t>(sb.st_size) < static_cast<std::uint64_t>(pages) * pageSize;
}

std::string CurrentFolder()
{
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

const FieldDecl& FieldNamed(const File& f, const std::string& name)
{
    for (const auto& fd : f.fields)
        if (fd.name == name) return fd;
    static const FieldDecl none{"", FieldType::Long, 0, 0};
    return none;
}

int FieldIndex(const File& f, const std::string& name)
{
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        if (f.fields[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string ColumnList(const File& f)
{
    std::string s = kIdColumn;
    for (const auto& fd : f.fields) s += ", " + Quote(fd.name);
    if (f.memo) s += ", " + Quote(f.memoName);
    return s;
}

std::string TableIn(const std::string& schema, const File& f) { return Quote(schema) + "." + Quote(f.label); }
std::string Table(const File& f) { return TableIn(f.label, f); }

std::string IndexSql(const std::string& schema, const File& f, const KeyDecl& k)
{
    std::string s = std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " + Quote(schema) + "." +
                    Quote(k.name) + " ON " + Quote(f.label) + "(";
    for (std::size_t i = 0; i < k.components.size(); ++i)
        s += (i ? ", " : "") + Quote(k.components[i]);
    return s + ")";
}

class SqliteDriver final : public KeyedDriver {
public:
    ~SqliteDriver() override = default;  // the connection is left to the process's end

    Status open(const File& f) override;
    Status create(const File& f) override;
    Status buildKeys(const File& f) override;
    Status close(const File& f) override;
    Status read(const File& f, int key, Direction dir, const std::optional<Bound>& bound, int limit,
                std::vector<StoredRecord>& out) override;
    Status readById(const File& f, std::int64_t id, std::optional<StoredRecord>& out) override;
    Status insert(const File& f, const Row& row, std::int64_t& id) override;
    Status update(const File& f, std::int64_t id, const Row& row) override;
    Status remove(const File& f, std::int64_t id) override;
    Status hasDuplicate(const File& f, int key, const Row& row, std::optional<std::int64_t> except,
                        bool& found) override;
    Status count(const File& f, std::int64_t& n) override;
    Status begin(const std::vector<const File*>& files, std::chrono::milliseconds wait) override;
    Status commit() override;
    Status rollback() override;
    void setLockWait(std::chrono::milliseconds wait) override { lockWait_ = wait; }
    void endHeldReads() override;

    std::vector<std::string> explainReads(const File& f);

private:
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        std::string schema;
    };

    sqlite3* db();
    // Before a read outside a transaction: joins the read transaction held for this event, or
    // begins one when the reads of one event may share it.
    void holdReads();
    Status fail(int rc);
    Status failWith(int rc, int codeForConstraint);
    // A cached statement, reset and unbound; nullptr with `st` set when it cannot be prepared.
    sqlite3_stmt* prepare(const std::string& schema, const std::string& sql, Status& st);
    // Runs one step, waiting for other stations' locks until `deadline`.
    int step(sqlite3_stmt* s, Clock::time_point deadline);
    // Steps once; only a step that met another station's lock reads the clock (once a row, it
    // cost a page of reads more than the rows' own columns did), and its wait is bounded from then.
    int stepWaiting(sqlite3_stmt* s)
    {
        int rc = sqlite3_step(s);
        if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) return rc;
        if (lockWait_.count() <= 0) return rc;
        auto deadline = Clock::now() + lockWait_;
        sqlite3_reset(s);
        if (readHeld_) endHeldReads();
        WaitForLock();
        return step(s, deadline);
    }
    Status exec(const std::string& schema, const std::string& sql, Clock::time_point deadline);
    Status attach(const std::string& path, const std::string& schema);
    void detach(const std::string& schema);
    Status checkDeclaration(const File& f, const std::string& schema);
    Status checkKeys(const File& f, const std::string& schema);
    void finalizeSchema(const std::string& schema);
    void closeConnection();
    void bindRow(sqlite3_stmt* s, int first, const Row& row);
    StoredRecord rowOf(sqlite3_stmt* s, const File& f);
    // A read past a bound on a key is made of two statements (Part): the records with the bound's
    // key values, then those past them; otherwise one (Whole).
    enum class Part { Whole, EqualKey, PastKey };
    std::string readSql(const File& f, int key, Direction dir, bool inclusive, bool bounded, Part part);
    struct ReadPlan {
        std::string label;
        int key;
        bool forward, inclusive, bounded;
        Part part;
        auto operator<=>(const ReadPlan&) const = default;
    };
    sqlite3_stmt* readStatement(const File& f, int key, Direction dir, bool inclusive, bool bounded, Part part,
                                Status& st);
    // Steps the read `s` (bound and limited), adding its rows to `out`.
    int collect(sqlite3_stmt* s, const File& f, std::vector<StoredRecord>& out);

    sqlite3* db_ = nullptr;
    pid_t pid_ = 0;
    std::string folder_;              // where the main database lies
    std::set<std::string> attached_;  // the schemas attached now
    std::map<std::string, Cached> cache_;
    std::map<ReadPlan, sqlite3_stmt*> reads_;  // each kind of sequential read, also in cache_
    // BEGIN and COMMIT, prepared once (also in cache_): every event that reads runs both, and
    // parsing them each time cost as much as reading a row.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    bool runCached(sqlite3_stmt*& s, const char* sql);
    std::chrono::milliseconds lockWait_{10000};
    bool inTransaction_ = false;
    bool readHeld_ = false;           // a read transaction for the work of one event is open
    Clock::time_point heldSince_{};
    std::chrono::milliseconds transactionWait_{10000};  // the open transaction's own bound
    bool atomicAcrossFiles_ = true;   // the main database is on disk (see db())
    std::string mainProblem_;         // why it is not
    int lastPrepareRc_ = SQLITE_OK;
};

sqlite3* SqliteDriver::db()
{
    // A forked child must not use its parent's connection: forget it without closing it.
    if (db_ && pid_ != ::getpid()) {
        db_ = nullptr;
        cache_.clear();
        reads_.clear();
        begin_ = commit_ = nullptr;
        attached_.clear();
        inTransaction_ = false;
        readHeld_ = false;
    }
    if (!db_) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        mainProblem_ = PrepareMainFile();
        if (mainProblem_.empty() && sqlite3_open_v2(kMainFile, &db_, flags, nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
            atomicAcrossFiles_ = true;
        } else {
            if (mainProblem_.empty()) mainProblem_ = db_ ? sqlite3_errmsg(db_) : "cannot open it";
            sqlite3_close(db_);
            db_ = nullptr;
            // Single files still read and write; a transaction over several is refused (begin()),
            // since its commit could no longer be all or nothing.
            atomicAcrossFiles_ = false;
            std::fprintf(stderr, "zelmoran: %s in %s: %s; changes that span several files are refused\n", kMainFile,
                         CurrentFolder().c_str(), mainProblem_.c_str());
            if (sqlite3_open_v2(":memory:", &db_, flags, nullptr) != SQLITE_OK) {
                sqlite3_close(db_);
                db_ = nullptr;
            }
        }
        if (!db_) return nullptr;
        pid_ = ::getpid();
        folder_ = CurrentFolder();
        // Only a short wait inside SQLite: longer waits yield to the other contexts (step()).
        sqlite3_busy_timeout(db_, 5);
        sqlite3_extended_result_codes(db_, 1);
    }
    return db_;
}

void SqliteDriver::holdReads()
{
    if (inTransaction_ || !db_) return;
    // A long piece of work without a wait (a report over every record) lets other stations'
    // writers in now and then: they never wait for more than a short slice of it.
    if (readHeld_ && Clock::now() - heldSince_ > kLongestHeldRead) endHeldReads();
    if (readHeld_) return;
    // Only a context's own work is bounded by its next wait; the main stack has no such bound.
    if (!WaitsEndEventWork() || CurrentContextId() == 0) return;
    if (runCached(begin_, "BEGIN")) {
        readHeld_ = true;
        heldSince_ = Clock::now();
    }
}

void SqliteDriver::endHeldReads()
{
    if (!readHeld_) return;
    readHeld_ = false;
    if (!db_ || pid_ != ::getpid() || sqlite3_get_autocommit(db_)) return;
    // Every cached statement is reset after use, so nothing is still reading.
    if (!runCached(commit_, "COMMIT"))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDriver::runCached(sqlite3_stmt*& s, const char* sql)
{
    if (!s) {
        Status st;
        s = prepare("", sql, st);
        if (!s) return false;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

Status SqliteDriver::fail(int rc)
{
    int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB) return Status::error(ErrBadFile);
    if (primary == SQLITE_CORRUPT) return Status::error(ErrDamagedKeys);
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        text = "database is locked by another station";
    return {ErrDriver, text, std::to_string(rc)};
}

Status SqliteDriver::failWith(int rc, int codeForConstraint)
{
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Status::error(codeForConstraint);
    return fail(rc);
}

sqlite3_stmt* SqliteDriver::prepare(const std::string& schema, const std::string& sql, Status& st)
{
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        sqlite3_reset(it->second.stmt);
        sqlite3_clear_bindings(it->second.stmt);
        return it->second.stmt;
    }
    sqlite3_stmt* s = nullptr;
    // Preparing reads the file's schema, so it too may meet another station's lock.
    auto deadline = Clock::now() + lockWait_;
    int rc;
    while (((rc = sqlite3_prepare_v3(db(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr)) & 0xFF) ==
               SQLITE_BUSY &&
           Clock::now() < deadline) {
        sqlite3_finalize(s);
        s = nullptr;
        WaitForLock();
    }
    lastPrepareRc_ = rc;
    if (rc != SQLITE_OK) {
        st = fail(rc);
        sqlite3_finalize(s);
        return nullptr;
    }
    cache_[sql] = {s, schema};
    return s;
}

int SqliteDriver::step(sqlite3_stmt* s, Clock::time_point deadline)
{
    for (;;) {
        int rc = sqlite3_step(s);
        int primary = rc & 0xFF;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) return rc;
        if (Clock::now() >= deadline) return rc;
        sqlite3_reset(s);
        // A read transaction held for this event must not keep its locks while it waits: another
        // station committing files we read and this one would wait for us as we wait for it.
        if (readHeld_) endHeldReads();
        WaitForLock();
    }
}

Status SqliteDriver::exec(const std::string& schema, const std::string& sql, Clock::time_point deadline)
{
    Status st;
    sqlite3_stmt* s = prepare(schema, sql, st);
    if (!s) return st;
    int rc;
    while ((rc = step(s, deadline)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? Status{} : fail(rc);
}

void SqliteDriver::closeConnection()
{
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    cache_.clear();
    reads_.clear();
    begin_ = commit_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteDriver::finalizeSchema(const std::string& schema)
{
    for (auto it = reads_.begin(); it != reads_.end();)
        it = it->first.label == schema ? reads_.erase(it) : std::next(it);
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.schema == schema) {
            sqlite3_finalize(it->second.stmt);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

Status SqliteDriver::attach(const std::string& path, const std::string& schema)
{
    // The main database belongs to the data folder: after a change of folder (with no file open)
    // the connection starts again there.
    endHeldReads();  // attaching inside a transaction is refused
    if (db_ && attached_.empty() && !inTransaction_ && pid_ == ::getpid() && CurrentFolder() != folder_)
        closeConnection();
    if (!db()) return {ErrDriver, "cannot open an SQLite connection", "0"};
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        rc = stepWaiting(s);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return fail(rc);
    attached_.insert(schema);
    return {};
}

void SqliteDriver::detach(const std::string& schema)
{
    endHeldReads();
    finalizeSchema(schema);
    attached_.erase(schema);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "DETACH DATABASE ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, schema.c_str(), -1, SQLITE_TRANSIENT);
        stepWaiting(s);
    }
    sqlite3_finalize(s);
}

Status SqliteDriver::checkDeclaration(const File& f, const std::string& schema)
{
    Status st;
    auto* s = prepare(schema, "SELECT value FROM " + Quote(schema) + "." + kDeclTable + " WHERE item = 'record'", st);
    if (!s) {
        // No declaration table: some other database, not one of our data files.
        return (lastPrepareRc_ & 0xFF) == SQLITE_ERROR ? Status::error(ErrBadFile) : st;
    }
    int rc = stepWaiting(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Status e = fail(rc);
        sqlite3_reset(s);
        return e;
    }
    std::string stored = rc == SQLITE_ROW && sqlite3_column_text(s, 0)
                             ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_reset(s);
    if (stored != RecordDeclaration(f)) return Status::error(ErrBadFile);

    // The table itself must have the declared columns (someone may have altered it).
    s = prepare(schema, "SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid", st);
    if (!s) return st;
    sqlite3_bind_text(s, 1, f.label.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> expected{kIdColumn};
    for (const auto& fd : f.fields) expected.push_back(fd.name);
    if (f.memo) expected.push_back(f.memoName);
    std::vector<std::string> actual;
    while ((rc = stepWaiting(s)) == SQLITE_ROW)
        actual.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return fail(rc);
    if (actual != expected) return Status::error(ErrBadFile);
    return {};
}

Status SqliteDriver::checkKeys(const File& f, const std::string& schema)
{
    Status st;
    auto* list = prepare(schema, "SELECT \"unique\", partial FROM pragma_index_list(?1, ?2) WHERE name = ?3", st);
    if (!list) return st;
    auto* info = prepare(schema, "SELECT name, coll FROM pragma_index_xinfo(?1, ?2) WHERE key = 1 ORDER BY seqno", st);
    if (!info) return st;
    for (const auto& k : f.keys) {
        sqlite3_reset(list);
        sqlite3_bind_text(list, 1, f.label.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(list, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(list, 3, k.name.c_str(), -1, SQLITE_TRANSIENT);
        int rc = stepWaiting(list);
        bool present = rc == SQLITE_ROW && sqlite3_column_int(list, 0) == (k.unique ? 1 : 0) &&
                       sqlite3_column_int(list, 1) == 0;
        sqlite3_reset(list);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
        if (!present) return Status::error(ErrDamagedKeys);

        sqlite3_reset(info);
        sqlite3_bind_text(info, 1, k.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(info, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        std::size_t n = 0;
        bool same = true;
        while ((rc = stepWaiting(info)) == SQLITE_ROW) {
            auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
            auto* coll = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            if (n >= k.components.size() || !name || k.components[n] != name) {
                same = false;
            } else {
                std::string want = IsText(FieldNamed(f, k.components[n]).type) ? "NOCASE" : "BINARY";
                if (!coll || sqlite3_stricmp(coll, want.c_str()) != 0) same = false;
            }
            ++n;
        }
        sqlite3_reset(info);
        if (rc != SQLITE_DONE) return fail(rc);
        if (!same || n != k.components.size()) return Status::error(ErrDamagedKeys);
    }
    return {};
}

Status SqliteDriver::open(const File& f)
{
    std::string path = DiskName(f);
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0)
        return errno == ENOENT ? Status::error(ErrFileNotFound)
                               : errno == EACCES ? Status::error(ErrAccessDenied)
                                                 : Status{ErrDriver, std::strerror(errno), std::to_string(errno)};
    if (!S_ISREG(sb.st_mode)) return Status::error(ErrBadFile);
    if (::access(path.c_str(), R_OK | W_OK) != 0) return Status::error(ErrAccessDenied);
    if (Truncated(path, sb)) return Status::error(ErrBadFile);  // the records are gone, not just the keys
    if (Status st = attach(path, f.label); !st.ok()) return st;
    Status st = checkDeclaration(f, f.label);
    if (st.ok()) st = checkKeys(f, f.label);
    if (st.ok()) {
        auto deadline = Clock::now() + lockWait_;
        st = exec(f.label, "PRAGMA " + Quote(f.label) + ".journal_mode = DELETE", deadline);
        if (st.ok()) st = exec(f.label, "PRAGMA " + Quote(f.label) + ".synchronous = FULL", deadline);
    }
    if (!st.ok()) detach(f.label);
    return st;
}

Status SqliteDriver::create(const File& f)
{
    endHeldReads();
    std::string path = DiskName(f);
    if (::access(path.c_str(), F_OK) == 0) return {};  // never overwrite: the open that follows checks it
    std::string temp = "." + path + "." + std::to_string(::getpid()) + ".new";
    ::unlink(temp.c_str());
    Status st = attach(temp, kNewSchema);
    if (!st.ok()) {
        ::unlink(temp.c_str());
        return st;
    }
    auto deadline = Clock::now() + lockWait_;
    std::string ddl = "CREATE TABLE " + TableIn(kNewSchema, f) + " (" + kIdColumn + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& fd : f.fields)
        ddl += ", " + Quote(fd.name) + (IsText(fd.type) ? " TEXT COLLATE NOCASE NOT NULL DEFAULT ''"
                                                         : " INTEGER NOT NULL DEFAULT 0");
    if (f.memo) ddl += ", " + Quote(f.memoName) + " TEXT NOT NULL DEFAULT ''";
    ddl += ")";
    std::vector<std::string> steps{
        "PRAGMA " + Quote(kNewSchema) + ".journal_mode = DELETE",
        "PRAGMA " + Quote(kNewSchema) + ".synchronous = FULL",
        "BEGIN",
        ddl,
        "CREATE TABLE " + Quote(kNewSchema) + "." + kDeclTable + " (item TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
    for (const auto& k : f.keys) steps.push_back(IndexSql(kNewSchema, f, k));
    for (const auto& sql : steps) {
        st = exec(kNewSchema, sql, deadline);
        if (!st.ok()) break;
    }
    if (st.ok()) {
        auto* s = prepare(kNewSchema, "INSERT INTO " + Quote(kNewSchema) + "." + kDeclTable +
                                          " VALUES ('record', ?1), ('keys', ?2)", st);
        if (s) {
            std::string rec = RecordDeclaration(f), keys = KeyDeclaration(f);
            sqlite3_bind_text(s, 1, rec.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, keys.c_str(), -1, SQLITE_TRANSIENT);
            int rc = stepWaiting(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) st = fail(rc);
        }
    }
    st = st.ok() ? exec(kNewSchema, "COMMIT", deadline) : (exec(kNewSchema, "ROLLBACK", deadline), st);
    detach(kNewSchema);
    if (st.ok()) {
        // The finished file appears under its name in one step, so another station never opens a
        // half-made one; link() refuses to replace a file that a station created meanwhile.
        if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
            st = {ErrDriver, std::strerror(errno), std::to_string(errno)};
        int dir = ::open(".", O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    ::unlink(temp.c_str());
    return st;
}

Status SqliteDriver::buildKeys(const File& f)
{
    endHeldReads();
    bool attachedHere = false;
    Status st = checkDeclaration(f, f.label);
    if (!st.ok()) {
        // Not attached (the usual case: the open refused the file): attach just for the rebuild.
        std::string path = DiskName(f);
        if (::access(path.c_str(), F_OK) != 0) return Status::error(ErrFileNotFound);
        st = attach(path, f.label);
        if (!st.ok()) return st;
        attachedHere = true;
        st = checkDeclaration(f, f.label);
    }
    auto deadline = Clock::now() + lockWait_;
    if (st.ok()) st = exec(f.label, "BEGIN", deadline);
    if (st.ok()) {
        for (const auto& k : f.keys) {
            st = exec(f.label, "DROP INDEX IF EXISTS " + Quote(f.label) + "." + Quote(k.name), deadline);
            if (st.ok()) {
                Status s2;
                auto* s = prepare(f.label, IndexSql(f.label, f, k), s2);
                if (!s) {
                    st = s2;
                } else {
                    int rc = step(s, deadline);
                    sqlite3_reset(s);
                    // The statement's schema is gone after the index changes: never reuse it.
                    finalizeSchema(f.label);
                    if (rc != SQLITE_DONE) st = failWith(rc, ErrDuplicateKey);
                }
            }
            if (!st.ok()) break;
        }
        st = st.ok() ? exec(f.label, "COMMIT", deadline) : (exec(f.label, "ROLLBACK", deadline), st);
    }
    finalizeSchema(f.label);
    if (attachedHere) detach(f.label);
    return st;
}

Status SqliteDriver::close(const File& f)
{
    detach(f.label);
    return {};
}

std::string SqliteDriver::readSql(const File& f, int key, Direction dir, bool inclusive, bool bounded, Part part)
{
    const bool fwd = dir == Direction::Forward;
    const char* past = fwd ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
    const char* strict = fwd ? " > " : " < ";
    const char* order = fwd ? "" : " DESC";
    const std::string select = "SELECT " + ColumnList(f) + " FROM " + Table(f);
    if (key < 0)
        return select + (bounded ? std::string(" WHERE ") + kIdColumn + past + "?1" : std::string()) + " ORDER BY " +
               kIdColumn + order + " LIMIT ?40";
    const auto& comps = f.keys[static_cast<std::size_t>(key)].components;
    const int n = static_cast<int>(comps.size());
    std::string orderBy;
    for (const auto& c : comps) orderBy += Quote(c) + order + ", ";
    orderBy += std::string(kIdColumn) + order;
    if (!bounded) return select + " ORDER BY " + orderBy + " LIMIT ?40";
    // Past a bound, in two index seeks: the records equal on every component and past the
    // bound's identity, then the records whose components as a whole lie past the bound's. A
    // single row-value comparison over the components and the identity would seek on the
    // components only and then walk every record with an equal key (SQLite does not seek on the
    // identity within a row value). Two plain statements rather than one UNION ALL of the two:
    // the union runs each part as a co-routine that copies every column of every row once more.
    std::string where;
    if (part == Part::EqualKey) {
        for (int i = 0; i < n; ++i)
            where += Quote(comps[static_cast<std::size_t>(i)]) + " = ?" + std::to_string(i + 1) + " AND ";
        where += std::string(kIdColumn) + past + "?" + std::to_string(n + 1);
    } else {
        std::string names, marks;
        for (int i = 0; i < n; ++i) {
            names += (i ? ", " : "") + Quote(comps[static_cast<std::size_t>(i)]);
            marks += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        where = "(" + names + ")" + strict + "(" + marks + ")";
    }
    return select + " WHERE " + where + " ORDER BY " + orderBy + " LIMIT ?40";
}

void SqliteDriver::bindRow(sqlite3_stmt* s, int first, const Row& row)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        int at = first + static_cast<int>(i);
        if (auto* t = std::get_if<std::string>(&row[i]))
            sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(s, at, std::get<std::int64_t>(row[i]));
    }
}

StoredRecord SqliteDriver::rowOf(sqlite3_stmt* s, const File& f)
{
    StoredRecord r;
    r.id = sqlite3_column_int64(s, 0);
    r.row.reserve(f.fields.size() + (f.memo ? 1 : 0));
    int col = 1;
    auto addText = [&](int c) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        if (p)
            r.row.emplace_back(std::in_place_type<std::string>, p, static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        else
            r.row.emplace_back(std::in_place_type<std::string>);
    };
    for (const auto& fd : f.fields) {
        if (IsText(fd.type))
            addText(col);
        else
            r.row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, col)));
        ++col;
    }
    if (f.memo) addText(col);
    return r;
}

sqlite3_stmt* SqliteDriver::readStatement(const File& f, int key, Direction dir, bool inclusive, bool bounded,
                                          Part part, Status& st)
{
    ReadPlan plan{f.label, key, dir == Direction::Forward, inclusive, bounded, part};
    if (auto it = reads_.find(plan); it != reads_.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* s = prepare(f.label, readSql(f, key, dir, inclusive, bounded, part), st);
    if (s) reads_[plan] = s;
    return s;
}

int SqliteDriver::collect(sqlite3_stmt* s, const File& f, std::vector<StoredRecord>& out)
{
    int rc;
    while ((rc = stepWaiting(s)) == SQLITE_ROW) out.push_back(rowOf(s, f));
    sqlite3_reset(s);
    return rc;
}

Status SqliteDriver::read(const File& f, int key, Direction dir, const std::optional<Bound>& bound, int limit,
                          std::vector<StoredRecord>& out)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(std::max(limit, 0)));
    holdReads();
    const bool inclusive = bound && bound->inclusive;
    Status st;
    if (!bound || key < 0) {
        sqlite3_stmt* s = readStatement(f, key, dir, inclusive, bound.has_value(), Part::Whole, st);
        if (!s) return st;
        if (bound) sqlite3_bind_int64(s, 1, bound->id);
        sqlite3_bind_int(s, 40, limit);
        int rc = collect(s, f, out);
        return rc == SQLITE_DONE ? Status{} : fail(rc);
    }
    sqlite3_stmt* equal = readStatement(f, key, dir, inclusive, true, Part::EqualKey, st);
    if (!equal) return st;
    const int n = static_cast<int>(bound->keyValues.size());
    auto bindKey = [&](sqlite3_stmt* s) {
        for (int i = 0; i < n; ++i) {
            const auto& v = bound->keyValues[static_cast<std::size_t>(i)];
            if (auto* t = std::get_if<std::string>(&v))
                sqlite3_bind_text(s, i + 1, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, i + 1, std::get<std::int64_t>(v));
        }
    };
    bindKey(equal);
    sqlite3_bind_int64(equal, n + 1, bound->id);
    sqlite3_bind_int(equal, 40, limit);
    // Both statements see the same stored records: outside any transaction they get one of their own.
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own && !runCached(begin_, "BEGIN")) return fail(sqlite3_errcode(db_));
    int rc = collect(equal, f, out);
    const int got = static_cast<int>(out.size());
    if (rc == SQLITE_DONE && got < limit) {
        if (sqlite3_stmt* beyond = readStatement(f, key, dir, inclusive, true, Part::PastKey, st)) {
            bindKey(beyond);
            sqlite3_bind_int(beyond, 40, limit - got);
            rc = collect(beyond, f, out);
        } else {
            rc = -1;
        }
    }
    if (own && !runCached(commit_, "COMMIT"))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc == -1) return st;
    return rc == SQLITE_DONE ? Status{} : fail(rc);
}

Status SqliteDriver::readById(const File& f, std::int64_t id, std::optional<StoredRecord>& out)
{
    out.reset();
    holdReads();
    Status st;
    auto* s = prepare(f.label, "SELECT " + ColumnList(f) + " FROM " + Table(f) + " WHERE " + kIdColumn + " = ?1", st);
    if (!s) return st;
    sqlite3_bind_int64(s, 1, id);
    int rc = stepWaiting(s);
    if (rc == SQLITE_ROW) out = rowOf(s, f);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    return out ? Status{} : Status::error(ErrRecordNotFound);
}

Status SqliteDriver::insert(const File& f, const Row& row, std::int64_t& id)
{
    endHeldReads();  // a write outside a transaction is committed at once, never with the reads
    std::string cols, marks;
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
        cols += (i ? ", " : "") + Quote(f.fields[i].name);
        marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    if (f.memo) {
        cols += ", " + Quote(f.memoName);
        marks += ", ?" + std::to_string(f.fields.size() + 1);
    }
    Status st;
    auto* s = prepare(f.label, "INSERT INTO " + Table(f) + " (" + cols + ") VALUES (" + marks + ")", st);
    if (!s) return st;
    bindRow(s, 1, row);
    int rc = stepWaiting(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return failWith(rc, ErrDuplicateKey);
    id = sqlite3_last_insert_rowid(db_);
    return {};
}

Status SqliteDriver::update(const File& f, std::int64_t id, const Row& row)
{
    endHeldReads();
    std::string sets;
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        sets += (i ? ", " : "") + Quote(f.fields[i].name) + " = ?" + std::to_string(i + 1);
    if (f.memo) sets += ", " + Quote(f.memoName) + " = ?" + std::to_string(f.fields.size() + 1);
    Status st;
    auto* s = prepare(f.label, "UPDATE " + Table(f) + " SET " + sets + " WHERE " + kIdColumn + " = ?" +
                                   std::to_string(row.size() + 1), st);
    if (!s) return st;
    bindRow(s, 1, row);
    sqlite3_bind_int64(s, static_cast<int>(row.size()) + 1, id);
    int rc = stepWaiting(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return failWith(rc, ErrDuplicateKey);
    return sqlite3_changes(db_) == 1 ? Status{} : Status::error(ErrRecordNotFound);
}

Status SqliteDriver::remove(const File& f, std::int64_t id)
{
    endHeldReads();
    Status st;
    auto* s = prepare(f.label, "DELETE FROM " + Table(f) + " WHERE " + kIdColumn + " = ?1", st);
    if (!s) return st;
    sqlite3_bind_int64(s, 1, id);
    int rc = stepWaiting(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return fail(rc);
    return sqlite3_changes(db_) == 1 ? Status{} : Status::error(ErrRecordNotFound);
}

Status SqliteDriver::hasDuplicate(const File& f, int key, const Row& row, std::optional<std::int64_t> except,
                                  bool& found)
{
    found = false;
    holdReads();
    const auto& comps = f.keys[static_cast<std::size_t>(key)].components;
    std::string where;
    for (std::size_t i = 0; i < comps.size(); ++i)
        where += (i ? " AND " : "") + Quote(comps[i]) + " = ?" + std::to_string(i + 1);
    where += std::string(" AND ") + kIdColumn + " <> ?" + std::to_string(comps.size() + 1);
    Status st;
    auto* s = prepare(f.label, "SELECT 1 FROM " + Table(f) + " WHERE " + where + " LIMIT 1", st);
    if (!s) return st;
    Row values;
    for (const auto& c : comps) values.push_back(row[static_cast<std::size_t>(FieldIndex(f, c))]);
    bindRow(s, 1, values);
    // No current record: compare with every record (identities are never 0 or below).
    sqlite3_bind_int64(s, static_cast<int>(comps.size()) + 1, except.value_or(0));
    int rc = stepWaiting(s);
    found = rc == SQLITE_ROW;
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    return {};
}

Status SqliteDriver::count(const File& f, std::int64_t& n)
{
    holdReads();
    Status st;
    auto* s = prepare(f.label, "SELECT count(*) FROM " + Table(f), st);
    if (!s) return st;
    int rc = stepWaiting(s);
    n = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return rc == SQLITE_ROW ? Status{} : fail(rc);
}

Status SqliteDriver::begin(const std::vector<const File*>& files, std::chrono::milliseconds wait)
{
    if (!db()) return {ErrDriver, "cannot open an SQLite connection", "0"};
    if (inTransaction_) return {ErrDriver, "a transaction is already active", "0"};
    if (files.size() > 1 && !atomicAcrossFiles_)
        // The name and the reason first: a message may show only the start of this text.
        return {ErrDriver,
                std::string(kMainFile) + " cannot be used (" + mainProblem_ +
                    "): a change to several files could not be all or nothing",
                "0"};
    endHeldReads();  // the transaction reads what is stored now
    transactionWait_ = wait;
    auto deadline = Clock::now() + wait;
    Status st = exec("", "BEGIN", deadline);
    if (!st.ok()) return st;
    // Take the write lock of just these files now, so that the reads and writes that follow
    // belong together; BEGIN IMMEDIATE would lock every attached file, also those not involved.
    for (const File* f : files) {
        st = exec(f->label, "DELETE FROM " + Quote(f->label) + "." + kDeclTable + " WHERE 0", deadline);
        if (!st.ok()) {
            exec("", "ROLLBACK", deadline);
            return st;
        }
    }
    inTransaction_ = true;
    return {};
}

Status SqliteDriver::commit()
{
    if (!inTransaction_) return {ErrDriver, "no transaction is active", "0"};
    // Bounded like the transaction's begin: its caller chose how long it may keep others waiting.
    Status st = exec("", "COMMIT", Clock::now() + transactionWait_);
    if (st.ok()) inTransaction_ = false;
    return st;
}

Status SqliteDriver::rollback()
{
    if (!inTransaction_) return {ErrDriver, "no transaction is active", "0"};
    // Reads in progress would keep their locks; the cache holds none (every use resets).
    Status st = exec("", "ROLLBACK", Clock::now() + transactionWait_);
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return st;
}

std::vector<std::string> SqliteDriver::explainReads(const File& f)
{
    std::vector<std::string> plans;
    for (int key = -1; key < static_cast<int>(f.keys.size()); ++key)
        for (auto dir : {Direction::Forward, Direction::Backward})
            for (int bounded = 0; bounded < 2; ++bounded)
                for (int incl = 0; incl < 2; ++incl)
                    for (Part part : {Part::Whole, Part::EqualKey, Part::PastKey}) {
                        if ((part == Part::Whole) != (!bounded || key < 0)) continue;
                        std::string text = readSql(f, key, dir, incl, bounded, part);
                        sqlite3_stmt* s = nullptr;
                        if (sqlite3_prepare_v2(db(), ("EXPLAIN QUERY PLAN " + text).c_str(), -1, &s, nullptr) ==
                            SQLITE_OK)
                            while (sqlite3_step(s) == SQLITE_ROW)
                                text += "\n  " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
                        else
                            text += "\n  ERROR " + std::string(sqlite3_errmsg(db_));
                        sqlite3_finalize(s);
                        plans.push_back(text);
                    }
    return plans;
}

SqliteDriver& Instance()
{
    static SqliteDriver* d = new SqliteDriver;  // outlives every global that may close a file at exit
    return *d;
}

}  // namespace

std::vector<std::string> ExplainReadPlans(const File& f) { return Instance().explainReads(f); }

std::string DiskName(const File& f) { return f.label + ".db"; }

driver::KeyedDriver& Driver() { return Instance(); }

}  // namespace zrt::sqlite
