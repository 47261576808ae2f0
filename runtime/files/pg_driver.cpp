// Keyed files on PostgreSQL: one table per data file in the connection's current schema, one
// connection per process, every statement prepared with bound parameters.
//
// Keys compare without regard to ASCII case through expression indexes on lower() of columns
// declared COLLATE "C": lower() under "C" folds ASCII letters only and "C" orders by bytes, which
// is exactly the order and the equality of the SQLite files (NOCASE), so a copy from one store to
// the other keeps every key order and every uniqueness verdict. It needs no extension (citext) and
// no superuser, and a nondeterministic ICU collation would order names differently from the SQLite
// files and refuse some index uses. A key allowing duplicates ends with record_id in its index, so
// one row-value comparison (lower(k1), lower(k2), record_id) > (...) is a single index seek, however
// many records share a name; a unique key's index is the key alone, which the server enforces.
//
// Waiting: every statement is sent asynchronously; while the answer is not there the waiting
// context yields (driver::WaitForLock), so windows stay painted. Another station's row lock is
// bounded by lock_timeout and ends in error 90 with the server's text.
#include "runtime/files/pg_driver.h"

#include "runtime/files/declaration.h"

#include "runtime/core/ini.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zrt::pg {

using namespace zrt::driver;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kIdColumn = "record_id";
constexpr const char* kDeclTable = "zelmo_declaration";
constexpr const char* kEnvVar = "ZELMORAN_DATABASE";
constexpr const char* kLost = "08006";
// Serialises the creation of files between stations (pg_advisory_xact_lock's key).
constexpr const char* kCreateLock = "7290514231";
// How long an answer may take beyond the lock wait before the statement is cancelled.
constexpr std::chrono::seconds kAnswerGrace{20};

std::string g_connection;  // UseConnection()'s, before any configuration

int FieldIndex(const File& f, const std::string& name)
{
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        if (f.fields[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ComponentIsText(const File& f, const std::string& c)
{
    int i = FieldIndex(f, c);
    return i >= 0 && IsText(f.fields[static_cast<std::size_t>(i)].type);
}

// Index names are per schema in PostgreSQL, and several files have a key of the same name.
std::string IndexName(const File& f, const KeyDecl& k) { return f.label + ":" + k.name; }

// A key component as the index holds it, and as a query must spell it to use the index.
std::string KeyExpr(const File& f, const std::string& c)
{
    return ComponentIsText(f, c) ? "lower(" + Quote(c) + ")" : Quote(c);
}
std::string ParamExpr(const File& f, const std::string& c, int n)
{
    // lower() folds by its argument's collation: "C" here too, or a value would fold letters
    // beyond ASCII that the stored keys keep.
    return ComponentIsText(f, c) ? "lower($" + std::to_string(n) + "::text COLLATE \"C\")"
                                 : "$" + std::to_string(n) + "::integer";
}

// The index columns, spelled as pg_get_indexdef() gives them back.
std::vector<std::string> IndexColumns(const File& f, const KeyDecl& k)
{
    std::vector<std::string> cols;
    for (const auto& c : k.components) cols.push_back(KeyExpr(f, c));
    if (!k.unique) cols.emplace_back(kIdColumn);
    return cols;
}

std::string IndexSql(const File& f, const KeyDecl& k)
{
    std::string s = std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " + Quote(IndexName(f, k)) + " ON " +
                    Quote(f.label) + " (";
    auto cols = IndexColumns(f, k);
    for (std::size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + cols[i];
    return s + ")";
}

std::string ColumnList(const File& f)
{
    std::string s = kIdColumn;
    for (const auto& fd : f.fields) s += ", " + Quote(fd.name);
    if (f.memo) s += ", " + Quote(f.memoName);
    return s;
}

// A text as a query parameter. Bytes that never occur in UTF-8 (0xF5..0xFF: the file API's
// highest key value is made of 0xFF) become the highest code point, which keeps them above every
// stored text; the server would refuse them otherwise.
std::string BoundText(const std::string& t)
{
    std::string out;
    out.reserve(t.size());
    for (unsigned char c : t) {
        if (c >= 0xF5)
            out += "\xF4\x8F\xBF\xBF";
        else
            out += static_cast<char>(c);
    }
    return out;
}

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Parameters in libpq's text format.
class Params {
public:
    void text(const std::string& t) { values_.push_back(t); }
    void number(std::int64_t n) { values_.push_back(std::to_string(n)); }
    void value(const Value& v)
    {
        if (auto* t = std::get_if<std::string>(&v))
            text(BoundText(*t));
        else
            number(std::get<std::int64_t>(v));
    }
    int size() const { return static_cast<int>(values_.size()); }
    std::vector<const char*> pointers() const
    {
        std::vector<const char*> p;
        for (const auto& v : values_) p.push_back(v.c_str());
        return p;
    }
    // A text holding a NUL would be cut short by the text format: refuse it rather than store less.
    bool holdsNul() const
    {
        for (const auto& v : values_)
            if (v.find('\0') != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> values_;
};

std::string Primary(const PGresult* r, const PGconn* c)
{
    const char* m = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string text = m ? m : c ? PQerrorMessage(c) : "no answer from the database server";
    // libpq's own texts (connection failures) run over several lines, the later ones hints
    // indented with a tab; a message has room for about 150 characters, so the first line it is.
    if (!m) {
        auto nl = text.find('\n');
        if (nl != std::string::npos) text.resize(nl);
    }
    for (char& ch : text)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "no answer from the database server" : text;
}

Status LostInTransaction()
{
    return {ErrDriver, "connection to the database server lost in the middle of a transaction: nothing of it was saved",
            kLost};
}

class PgDriver final : public KeyedDriver {
public:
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
    void endHeldReads() override {}

    bool inUse() const { return !open_.empty() || inTx_; }
    std::vector<std::string> explainReads(const File& f);
    void dropConnection() { forget(true); }

private:
    Status connect();
    void forget(bool finish);
    // Sends a prepared statement and waits for its answer, yielding. `guarded` (a rewrite): inside
    // a transaction, a failure (a refused duplicate) undoes just this statement and the transaction
    // goes on, as with SQLite. Any other failure (a lock wait given up) leaves the transaction to
    // be rolled back, which every caller does after a failed step; until then the server refuses
    // every statement of it, so nothing after the failure can be committed.
    Status run(const std::string& sql, const Params& p, Result& out, bool guarded = false);
    Status runPlain(const std::string& sql);
    Status await(Result& out, Clock::time_point deadline);
    bool waitSocket(short events, Clock::time_point deadline);
    Status failure(const PGresult* r);
    Status lost(const std::string& why);
    Status setLockTimeout(std::chrono::milliseconds wait, bool local);
    Status tableOid(const File& f, std::string& oid);
    Status checkDeclaration(const File& f, const std::string& oid);
    Status checkKeys(const File& f, const std::string& oid);
    std::string readSql(const File& f, int key, Direction dir, bool inclusive, bool bounded, bool lock);
    void bindBound(const File& f, int key, const Bound& b, Params& p);
    StoredRecord rowOf(const PGresult* r, int i, const File& f);

    PGconn* conn_ = nullptr;
    pid_t pid_ = 0;
    std::string conninfo_;
    std::map<std::string, std::string> prepared_;  // statement text -> its name on this connection
    std::set<std::string> open_;
    std::chrono::milliseconds lockWait_{10000};
    std::chrono::milliseconds sessionTimeout_{-1};  // lock_timeout as set on the session
    bool inTx_ = false;
    std::set<std::string> locked_;  // the labels the open transaction holds the write lock of
    bool txLost_ = false;  // the connection went away in the middle of the transaction
};

void PgDriver::forget(bool finish)
{
    // A forked child shares its parent's socket: closing it would end the parent's session.
    if (conn_ && finish) PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
    sessionTimeout_ = std::chrono::milliseconds(-1);
}

Status PgDriver::lost(const std::string& why)
{
    forget(true);
    if (inTx_) txLost_ = true;
    return {ErrDriver, "connection to the database server lost: " + why, kLost};
}

Status PgDriver::connect()
{
    if (conn_ && pid_ != ::getpid()) {
        forget(false);
        open_.clear();
        inTx_ = txLost_ = false;
    }
    if (inTx_ && txLost_) return LostInTransaction();
    std::string wanted = g_connection.empty() ? ConfiguredConnection() : g_connection;
    // Another configuration (a test's fresh schema) takes effect while nothing is open.
    if (conn_ && !inUse() && wanted != conninfo_) forget(true);
    if (conn_ && PQstatus(conn_) == CONNECTION_OK)
        return inTx_ || sessionTimeout_ == lockWait_ ? Status{} : setLockTimeout(lockWait_, false);
    if (conn_) forget(true);
    if (inTx_) {  // the server went away between two statements of the transaction
        txLost_ = true;
        return LostInTransaction();
    }
    if (wanted.empty()) return {ErrDriver, "no database connection is configured", "0"};

    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(wanted.c_str(), &err);
    if (!opts) {
        std::string text = err ? err : "invalid connection setting";
        PQfreemem(err);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return {ErrDriver, "invalid database connection setting: " + text, "0"};
    }
    bool password = false;
    for (auto* o = opts; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) password = true;
    PQconninfoFree(opts);
    if (password)
        return {ErrDriver, "the connection setting holds a password: keep it in libpq's password file (~/.pgpass)", "0"};

    const char* keys[] = {"dbname", "fallback_application_name", "client_encoding", nullptr};
    const char* vals[] = {wanted.c_str(), "zelmoran", "UTF8", nullptr};
    conn_ = PQconnectStartParams(keys, vals, 1);
    pid_ = ::getpid();
    conninfo_ = wanted;
    if (!conn_) return {ErrDriver, "out of memory", "0"};
    auto deadline = Clock::now() + std::max(lockWait_, std::chrono::milliseconds(2000));
    for (PostgresPollingStatusType s = PGRES_POLLING_WRITING;;) {
        if (PQstatus(conn_) == CONNECTION_BAD || s == PGRES_POLLING_OK || s == PGRES_POLLING_FAILED) break;
        if (!waitSocket(s == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
            forget(true);
            return {ErrDriver, "cannot connect to the database server: no answer in time", "08001"};
        }
        s = PQconnectPoll(conn_);
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string text = Primary(nullptr, conn_);
        forget(true);
        return {ErrDriver, "cannot connect to the database server: " + text, "08001"};
    }
    PQsetnonblocking(conn_, 1);
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
    return setLockTimeout(lockWait_, false);
}

bool PgDriver::waitSocket(short events, Clock::time_point deadline)
{
    const int fd = PQsocket(conn_);
    if (fd < 0) return false;
    pollfd pfd{fd, events, 0};
    // A short wait without yielding serves most answers; longer ones let the other contexts run.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (::poll(&pfd, 1, static_cast<int>(std::clamp<long long>(left, 0, 3))) > 0) return true;
    while (Clock::now() < deadline) {
        WaitForLock();
        pfd.revents = 0;
        if (::poll(&pfd, 1, 0) > 0) return true;
    }
    return false;
}

Status PgDriver::await(Result& out, Clock::time_point deadline)
{
    out.reset();
    while (PQflush(conn_) == 1) {
        if (!waitSocket(POLLOUT | POLLIN, deadline)) return lost("the server did not take the request in time");
        if (!PQconsumeInput(conn_)) return lost(Primary(nullptr, conn_));
    }
    bool cancelled = false;
    Result error;
    for (;;) {
        while (PQisBusy(conn_)) {
            if (!waitSocket(POLLIN, deadline)) {
                if (cancelled) return lost("the server did not answer in time");
                // Too long: ask the server to give the statement up, then take its answer.
                if (PGcancel* c = PQgetCancel(conn_)) {
                    char buf[256];
                    PQcancel(c, buf, sizeof buf);
                    PQfreeCancel(c);
                }
                cancelled = true;
                deadline = Clock::now() + std::chrono::seconds(5);
                continue;
            }
            if (!PQconsumeInput(conn_)) return lost(Primary(nullptr, conn_));
        }
        PGresult* r = PQgetResult(conn_);
        if (!r) break;
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && !error)
            error.reset(r);
        else
            out.reset(r);
    }
    if (PQstatus(conn_) == CONNECTION_BAD) return lost(Primary(error.get(), conn_));
    if (error) return failure(error.get());
    if (!out) return {ErrDriver, "no answer from the database server", "0"};
    auto st = PQresultStatus(out.get());
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) return failure(out.get());
    return {};
}

Status PgDriver::failure(const PGresult* r)
{
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string state = code ? code : "";
    std::string text = Primary(r, conn_);
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03" ||
        (conn_ && PQstatus(conn_) == CONNECTION_BAD))
        return lost(text);
    if (state == "23505") return Status::error(ErrDuplicateKey);
    if (state == "XX001" || state == "XX002") return Status::error(ErrDamagedKeys);
    if (state == "55P03") text = "the data is locked by another station (" + text + ")";
    return {ErrDriver, text, state.empty() ? "0" : state};
}

Status PgDriver::run(const std::string& sql, const Params& p, Result& out, bool guarded)
{
    Status st = connect();
    if (!st.ok()) return st;
    if (p.holdsNul()) return {ErrDriver, "a text holds a NUL character, which the database server cannot store", "22021"};
    auto deadline = Clock::now() + lockWait_ + kAnswerGrace;
    guarded = guarded && inTx_;
    if (guarded) {
        st = runPlain("SAVEPOINT zelmo_step");
        if (!st.ok()) return st;
    }
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        std::string name = "z" + std::to_string(prepared_.size() + 1);
        if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), p.size(), nullptr)) return lost(Primary(nullptr, conn_));
        st = await(out, deadline);
        if (!st.ok()) {
            if (guarded && conn_) runPlain("ROLLBACK TO SAVEPOINT zelmo_step");
            return st;
        }
        it = prepared_.emplace(sql, name).first;
    }
    auto values = p.pointers();
    if (!PQsendQueryPrepared(conn_, it->second.c_str(), p.size(), values.data(), nullptr, nullptr, 0))
        return lost(Primary(nullptr, conn_));
    st = await(out, deadline);
    if (guarded && conn_) {
        Status undo = runPlain(st.ok() ? "RELEASE SAVEPOINT zelmo_step" : "ROLLBACK TO SAVEPOINT zelmo_step");
        if (st.ok() && !undo.ok()) return undo;
    }
    return st;
}

Status PgDriver::runPlain(const std::string& sql)
{
    if (!conn_) return inTx_ ? LostInTransaction() : lost("not connected");
    if (!PQsendQuery(conn_, sql.c_str())) return lost(Primary(nullptr, conn_));
    Result r;
    return await(r, Clock::now() + lockWait_ + kAnswerGrace);
}

Status PgDriver::setLockTimeout(std::chrono::milliseconds wait, bool local)
{
    if (!local && wait == sessionTimeout_) return {};
    if (!local) sessionTimeout_ = wait;  // before the statement, which passes through connect() again
    Params p;
    p.text(std::to_string(std::max<long long>(1, wait.count())) + "ms");
    Result r;
    Status st = run(local ? "SELECT set_config('lock_timeout', $1, true)" : "SELECT set_config('lock_timeout', $1, false)",
                    p, r);
    if (!st.ok() && !local) sessionTimeout_ = std::chrono::milliseconds(-1);
    return st;
}

Status PgDriver::tableOid(const File& f, std::string& oid)
{
    Params p;
    p.text(f.label);
    Result r;
    Status st = run("SELECT c.oid FROM pg_class c WHERE c.relname = $1 AND c.relkind IN ('r', 'p') AND "
                    "c.relnamespace = (SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_schema())",
                    p, r);
    if (!st.ok()) return st;
    if (PQntuples(r.get()) == 0) return Status::error(ErrFileNotFound);
    oid = PQgetvalue(r.get(), 0, 0);
    return {};
}

Status PgDriver::checkDeclaration(const File& f, const std::string& oid)
{
    Params p;
    p.text(f.label);
    Result r;
    Status st = run(std::string("SELECT value FROM ") + kDeclTable + " WHERE label = $1 AND item = 'record'", p, r);
    if (!st.ok()) return st.driverCode == "42P01" ? Status::error(ErrBadFile) : st;  // no declarations: not ours
    if (PQntuples(r.get()) != 1 || RecordDeclaration(f) != PQgetvalue(r.get(), 0, 0)) return Status::error(ErrBadFile);

    // The table itself must have the declared columns, types and collation (someone may have altered it).
    Params q;
    q.text(oid);
    st = run("SELECT a.attname, format_type(a.atttypid, a.atttypmod), COALESCE(co.collname, '') FROM pg_attribute a "
             "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
             "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
             q, r);
    if (!st.ok()) return st;
    std::vector<std::string> expected{std::string(kIdColumn) + " bigint "};
    for (const auto& fd : f.fields) expected.push_back(fd.name + (IsText(fd.type) ? " text C" : " integer "));
    if (f.memo) expected.push_back(f.memoName + " text C");
    std::vector<std::string> actual;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        actual.push_back(std::string(PQgetvalue(r.get(), i, 0)) + " " + PQgetvalue(r.get(), i, 1) + " " +
                         PQgetvalue(r.get(), i, 2));
    return actual == expected ? Status{} : Status::error(ErrBadFile);
}

Status PgDriver::checkKeys(const File& f, const std::string& oid)
{
    for (const auto& k : f.keys) {
        Params p;
        p.text(oid);
        p.text(IndexName(f, k));
        Result r;
        Status st = run("SELECT i.indisunique, i.indisvalid AND i.indpred IS NULL AND am.amname = 'btree', "
                        "array_to_string(ARRAY(SELECT pg_get_indexdef(i.indexrelid, n, false) "
                        "FROM generate_series(1, i.indnatts) n ORDER BY n), ',') "
                        "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am am ON am.oid = c.relam "
                        "WHERE i.indrelid = $1::oid AND c.relname = $2",
                        p, r);
        if (!st.ok()) return st;
        if (PQntuples(r.get()) != 1) return Status::error(ErrDamagedKeys);
        std::string cols;
        for (const auto& c : IndexColumns(f, k)) cols += (cols.empty() ? "" : ",") + c;
        bool unique = std::string(PQgetvalue(r.get(), 0, 0)) == "t";
        bool sound = std::string(PQgetvalue(r.get(), 0, 1)) == "t";
        if (unique != k.unique || !sound || cols != PQgetvalue(r.get(), 0, 2)) return Status::error(ErrDamagedKeys);
    }
    return {};
}

Status PgDriver::open(const File& f)
{
    std::string oid;
    Status st = tableOid(f, oid);
    if (st.ok()) st = checkDeclaration(f, oid);
    if (st.ok()) st = checkKeys(f, oid);
    if (st.ok()) open_.insert(f.label);
    return st;
}

Status PgDriver::create(const File& f)
{
    if (inTx_) return {ErrDriver, "a transaction is active", "0"};
    Status st = connect();
    if (!st.ok()) return st;
    st = runPlain("BEGIN");
    if (!st.ok()) return st;
    // One station at a time creates files, so two first starts make one table, not a failure.
    for (const std::string& s :
         {std::string("SELECT pg_advisory_xact_lock(") + kCreateLock + ")",
          std::string("CREATE TABLE IF NOT EXISTS ") + kDeclTable +
              " (label text COLLATE \"C\" NOT NULL, item text COLLATE \"C\" NOT NULL, value text NOT NULL, "
              "PRIMARY KEY (label, item))"})
        if (st.ok()) st = runPlain(s);
    std::string oid;
    if (st.ok()) {
        st = tableOid(f, oid);
        if (st.ok()) {  // it exists: an existing file is never replaced
            runPlain("ROLLBACK");
            return {};
        }
        if (st.code == ErrFileNotFound) st = {};
    }
    if (st.ok()) {
        std::string ddl = "CREATE TABLE " + Quote(f.label) + " (" + kIdColumn +
                          " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
        for (const auto& fd : f.fields)
            ddl += ", " + Quote(fd.name) + (IsText(fd.type) ? " text COLLATE \"C\" NOT NULL DEFAULT ''"
                                                            : " integer NOT NULL DEFAULT 0");
        if (f.memo) ddl += ", " + Quote(f.memoName) + " text COLLATE \"C\" NOT NULL DEFAULT ''";
        ddl += ")";
        std::vector<std::string> steps{ddl};
        for (const auto& k : f.keys) steps.push_back(IndexSql(f, k));
        for (const auto& s : steps)
            if (st.ok()) st = runPlain(s);
    }
    if (st.ok()) {
        Params p;
        p.text(f.label);
        p.text(RecordDeclaration(f));
        p.text(KeyDeclaration(f));
        Result r;
        st = run(std::string("INSERT INTO ") + kDeclTable +
                     " (label, item, value) VALUES ($1, 'record', $2), ($1, 'keys', $3) "
                     "ON CONFLICT (label, item) DO UPDATE SET value = EXCLUDED.value",
                 p, r);
    }
    if (st.ok()) st = runPlain("COMMIT");
    if (!st.ok() && conn_) runPlain("ROLLBACK");
    return st;
}

Status PgDriver::buildKeys(const File& f)
{
    if (inTx_) return {ErrDriver, "a transaction is active", "0"};
    std::string oid;
    Status st = tableOid(f, oid);
    if (st.ok()) st = checkDeclaration(f, oid);
    if (!st.ok()) return st;
    // All keys or none: a duplicate in a unique key (40) leaves the old indexes as they were.
    st = runPlain("BEGIN");
    for (const auto& k : f.keys) {
        if (st.ok()) st = runPlain("DROP INDEX IF EXISTS " + Quote(IndexName(f, k)));
        if (st.ok()) st = runPlain(IndexSql(f, k));
    }
    if (st.ok()) st = runPlain("COMMIT");
    if (!st.ok() && conn_) runPlain("ROLLBACK");
    return st;
}

Status PgDriver::close(const File& f)
{
    open_.erase(f.label);
    return {};
}

std::string PgDriver::readSql(const File& f, int key, Direction dir, bool inclusive, bool bounded, bool lock)
{
    const bool fwd = dir == Direction::Forward;
    const char* past = fwd ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
    const char* order = fwd ? "" : " DESC";
    std::string sql = "SELECT " + ColumnList(f) + " FROM " + Quote(f.label);
    int n = 1;
    if (key < 0) {
        if (bounded) sql += std::string(" WHERE ") + kIdColumn + past + "$" + std::to_string(n++) + "::bigint";
        sql += std::string(" ORDER BY ") + kIdColumn + order;
    } else {
        const auto& k = f.keys[static_cast<std::size_t>(key)];
        std::string left, right, orderBy;
        for (const auto& c : k.components) {
            orderBy += (orderBy.empty() ? "" : ", ") + KeyExpr(f, c) + order;
            if (!bounded) continue;
            left += (left.empty() ? "" : ", ") + KeyExpr(f, c);
            right += (right.empty() ? "" : ", ") + ParamExpr(f, c, n++);
        }
        if (bounded) {
            left += std::string(", ") + kIdColumn;
            right += ", $" + std::to_string(n++) + "::bigint";
        }
        // A unique key's index is the key alone and no two records share its value, so the
        // identity takes no part in its order.
        if (!k.unique) orderBy += std::string(", ") + kIdColumn + order;
        if (bounded) sql += " WHERE (" + left + ")" + past + "(" + right + ")";
        sql += " ORDER BY " + orderBy;
    }
    sql += " LIMIT $" + std::to_string(n) + "::integer";
    if (lock) sql += " FOR UPDATE";
    return sql;
}

void PgDriver::bindBound(const File& f, int key, const Bound& b, Params& p)
{
    if (key >= 0) {
        const auto& comps = f.keys[static_cast<std::size_t>(key)].components;
        for (std::size_t i = 0; i < comps.size(); ++i) p.value(b.keyValues[i]);
    }
    p.number(b.id);
}

StoredRecord PgDriver::rowOf(const PGresult* r, int i, const File& f)
{
    auto text = [&](int c) { return std::string(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c))); };
    StoredRecord rec;
    rec.id = std::strtoll(PQgetvalue(r, i, 0), nullptr, 10);
    int col = 1;
    for (const auto& fd : f.fields) {
        if (IsText(fd.type))
            rec.row.emplace_back(text(col));
        else
            rec.row.emplace_back(static_cast<std::int64_t>(std::strtoll(PQgetvalue(r, i, col), nullptr, 10)));
        ++col;
    }
    if (f.memo) rec.row.emplace_back(text(col));
    return rec;
}

Status PgDriver::read(const File& f, int key, Direction dir, const std::optional<Bound>& bound, int limit,
                      std::vector<StoredRecord>& out)
{
    out.clear();
    const bool inclusive = bound && bound->inclusive;
    // Inside a transaction the records read stay locked until it ends, as a cascade needs.
    std::string sql = readSql(f, key, dir, inclusive, bound.has_value(), inTx_);
    Params p;
    if (bound) bindBound(f, key, *bound, p);
    p.number(limit);
    Result r;
    Status st = run(sql, p, r);
    if (!st.ok()) return st;
    for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(rowOf(r.get(), i, f));
    return {};
}

Status PgDriver::readById(const File& f, std::int64_t id, std::optional<StoredRecord>& out)
{
    out.reset();
    // Inside a transaction the re-read takes the row lock: no other station can change the record
    // between the comparison that follows and the rewrite.
    std::string sql = "SELECT " + ColumnList(f) + " FROM " + Quote(f.label) + " WHERE " + kIdColumn + " = $1::bigint" +
                      (inTx_ ? " FOR UPDATE" : "");
    Params p;
    p.number(id);
    Result r;
    Status st = run(sql, p, r);
    if (!st.ok()) return st;
    if (PQntuples(r.get()) == 0) return Status::error(ErrRecordNotFound);
    out = rowOf(r.get(), 0, f);
    return {};
}

Status PgDriver::insert(const File& f, const Row& row, std::int64_t& id)
{
    std::string cols, marks;
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
        cols += (i ? ", " : "") + Quote(f.fields[i].name);
        marks += (i ? ", $" : "$") + std::to_string(i + 1);
    }
    if (f.memo) {
        cols += ", " + Quote(f.memoName);
        marks += ", $" + std::to_string(f.fields.size() + 1);
    }
    Params p;
    for (const auto& v : row) p.value(v);
    Result r;
    // A value a unique key already holds adds no row, and fails no statement: the transaction it
    // may be in goes on, with no savepoint's round trips.
    Status st = run("INSERT INTO " + Quote(f.label) + " (" + cols + ") VALUES (" + marks + ") ON CONFLICT DO NOTHING RETURNING " +
                        kIdColumn,
                    p, r);
    if (!st.ok()) return st;
    if (PQntuples(r.get()) != 1) return Status::error(ErrDuplicateKey);
    id = std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10);
    return {};
}

Status PgDriver::update(const File& f, std::int64_t id, const Row& row)
{
    std::string sets;
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        sets += (i ? ", " : "") + Quote(f.fields[i].name) + " = $" + std::to_string(i + 1);
    if (f.memo) sets += ", " + Quote(f.memoName) + " = $" + std::to_string(f.fields.size() + 1);
    const std::string idParam = "$" + std::to_string(row.size() + 1) + "::bigint";
    std::string sql = "UPDATE " + Quote(f.label) + " SET " + sets + " WHERE " + kIdColumn + " = " + idParam;
    // Inside a transaction that holds this file's write lock no other station can write to it, so
    // the statement itself can leave a record alone whose new values a unique key already holds:
    // no unique violation aborts the transaction, and no savepoint's two round trips are needed.
    // Elsewhere the server's unique index decides, under a savepoint inside a transaction.
    const bool checked = inTx_ && locked_.count(f.label) > 0;
    if (checked) {
        for (const auto& k : f.keys) {
            if (!k.unique) continue;
            std::string same;
            for (const auto& c : k.components) {
                int at = FieldIndex(f, c);
                same += " AND " + KeyExpr(f, c) + " = " + ParamExpr(f, c, at + 1);
            }
            sql += " AND NOT EXISTS (SELECT 1 FROM " + Quote(f.label) + " WHERE " + kIdColumn + " <> " + idParam + same +
                   ")";
        }
    }
    Params p;
    for (const auto& v : row) p.value(v);
    p.number(id);
    Result r;
    Status st = run(sql, p, r, !checked);
    if (!st.ok()) return st;
    if (std::string(PQcmdTuples(r.get())) == "1") return {};
    if (!checked) return Status::error(ErrRecordNotFound);
    // Nothing rewritten: the record is gone (33), or a unique key refused the new values (40).
    std::optional<StoredRecord> there;
    st = readById(f, id, there);
    return st.code == ErrRecordNotFound ? st : st.ok() ? Status::error(ErrDuplicateKey) : st;
}

Status PgDriver::remove(const File& f, std::int64_t id)
{
    Params p;
    p.number(id);
    Result r;
    Status st = run("DELETE FROM " + Quote(f.label) + " WHERE " + kIdColumn + " = $1::bigint", p, r);
    if (!st.ok()) return st;
    return std::string(PQcmdTuples(r.get())) == "1" ? Status{} : Status::error(ErrRecordNotFound);
}

Status PgDriver::hasDuplicate(const File& f, int key, const Row& row, std::optional<std::int64_t> except, bool& found)
{
    found = false;
    const auto& comps = f.keys[static_cast<std::size_t>(key)].components;
    std::string where;
    Params p;
    int n = 1;
    for (const auto& c : comps) {
        where += (where.empty() ? "" : " AND ") + KeyExpr(f, c) + " = " + ParamExpr(f, c, n++);
        p.value(row[static_cast<std::size_t>(FieldIndex(f, c))]);
    }
    where += std::string(" AND ") + kIdColumn + " <> $" + std::to_string(n) + "::bigint";
    p.number(except.value_or(0));  // no current record: compare with every record
    Result r;
    Status st = run("SELECT 1 FROM " + Quote(f.label) + " WHERE " + where + " LIMIT 1", p, r);
    if (!st.ok()) return st;
    found = PQntuples(r.get()) > 0;
    return {};
}

Status PgDriver::count(const File& f, std::int64_t& n)
{
    Result r;
    Status st = run("SELECT count(*) FROM " + Quote(f.label), Params{}, r);
    n = st.ok() ? std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10) : 0;
    return st;
}

Status PgDriver::begin(const std::vector<const File*>& files, std::chrono::milliseconds wait)
{
    if (inTx_) return {ErrDriver, "a transaction is already active", "0"};
    Status st = connect();
    if (!st.ok()) return st;
    // The transaction's own bound for other stations' locks (a number of ours, no outside text),
    // then the write lock of just the files named, as with the SQLite files: other stations read
    // on, but their writes to these files wait until the transaction ends, so a cascade delete sees
    // no telephone added meanwhile. In label order, so two transactions never wait for each other.
    // Inside, the records re-read are row-locked as well (FOR UPDATE).
    std::vector<std::string> labels;
    locked_.clear();
    for (const File* f : files) {
        labels.push_back(Quote(f->label));
        locked_.insert(f->label);
    }
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    std::string sql = "BEGIN ISOLATION LEVEL READ COMMITTED; SET LOCAL lock_timeout = " +
                      std::to_string(std::max<long long>(1, wait.count()));
    if (!labels.empty()) {
        sql += "; LOCK TABLE ";
        for (std::size_t i = 0; i < labels.size(); ++i) sql += (i ? ", " : "") + labels[i];
        sql += " IN SHARE ROW EXCLUSIVE MODE";
    }
    st = runPlain(sql);
    if (!st.ok()) {
        if (conn_) runPlain("ROLLBACK");
        return st;
    }
    inTx_ = true;
    txLost_ = false;
    return st;
}

Status PgDriver::commit()
{
    if (!inTx_) return {ErrDriver, "no transaction is active", "0"};
    if (txLost_ || !conn_) {
        txLost_ = true;
        return LostInTransaction();
    }
    Status st;
    if (!PQsendQuery(conn_, "COMMIT")) st = lost(Primary(nullptr, conn_));
    Result r;
    if (st.ok()) st = await(r, Clock::now() + lockWait_ + kAnswerGrace);
    inTx_ = txLost_ = false;
    if (!st.ok()) {
        // Lost while committing: the outcome is the server's, and it is not reported as saved.
        if (st.driverCode == kLost)
            st.text = "connection to the database server lost while committing: the changes may not be saved";
        return st;
    }
    // A transaction the server had already given up answers COMMIT with ROLLBACK.
    if (std::string(PQcmdStatus(r.get())) != "COMMIT")
        return {ErrDriver, "the database server rolled the transaction back", "40000"};
    return {};
}

Status PgDriver::rollback()
{
    if (!inTx_) return {ErrDriver, "no transaction is active", "0"};
    Status st;
    if (conn_ && !txLost_) st = runPlain("ROLLBACK");
    inTx_ = txLost_ = false;
    // A lost connection rolled the transaction back on the server already.
    return st.driverCode == kLost ? Status{} : st;
}

std::vector<std::string> PgDriver::explainReads(const File& f)
{
    std::vector<std::string> plans;
    for (int key = -1; key < static_cast<int>(f.keys.size()); ++key)
        for (auto dir : {Direction::Forward, Direction::Backward})
            for (int bounded = 0; bounded < 2; ++bounded)
                for (int incl = 0; incl < 2; ++incl) {
                    if (incl && !bounded) continue;
                    std::string text = readSql(f, key, dir, incl, bounded, false);
                    Params p;
                    if (bounded) {
                        Bound b;
                        if (key >= 0)
                            for (const auto& c : f.keys[static_cast<std::size_t>(key)].components)
                                b.keyValues.push_back(ComponentIsText(f, c) ? Value(std::string("m"))
                                                                            : Value(std::int64_t{1}));
                        b.id = 1;
                        bindBound(f, key, b, p);
                    }
                    p.number(32);
                    Result r;
                    Status st = run("EXPLAIN (COSTS OFF) " + text, p, r);
                    if (!st.ok()) text += "\n  ERROR " + st.text;
                    for (int i = 0; st.ok() && i < PQntuples(r.get()); ++i)
                        text += "\n  " + std::string(PQgetvalue(r.get(), i, 0));
                    plans.push_back(text);
                }
    return plans;
}

PgDriver& Instance()
{
    static PgDriver* d = new PgDriver;  // outlives every global that may close a file at exit
    return *d;
}

struct CachedSetting {
    std::string stamp, value;  // the file's path, time, size and inode; its setting
    bool valid = false;
};

}  // namespace

std::string ConfiguredConnection()
{
    if (const char* env = std::getenv(kEnvVar)) return env;
    // ZELMORAN.INI is read again only when it changed (or another one is meant), not for every
    // operation.
    static CachedSetting cached;
    std::string path = IniPath("ZELMORAN.INI");
    struct stat sb {};
    std::string stamp = path;
    if (::stat(path.c_str(), &sb) == 0)
        stamp += ":" + std::to_string(sb.st_mtim.tv_sec) + "." + std::to_string(sb.st_mtim.tv_nsec) + ":" +
                 std::to_string(sb.st_size) + ":" + std::to_string(sb.st_ino);
    if (!cached.valid || cached.stamp != stamp) {
        cached = {stamp, GetIniValue("ZELMORAN.INI", "Database", "Connection"), true};
        while (!cached.value.empty() && cached.value.back() == ' ') cached.value.pop_back();
    }
    return cached.value;
}

driver::KeyedDriver& Driver() { return Instance(); }

bool InUse() { return Instance().inUse(); }

std::vector<std::string> ExplainReadPlans(const File& f) { return Instance().explainReads(f); }

void DropConnection() { Instance().dropConnection(); }

void UseConnection(const std::string& conninfo) { g_connection = conninfo; }

}  // namespace zrt::pg
