// zelmoran-data: moves the four data files between the embedded SQLite store and a PostgreSQL
// server, and checks a store. Separate from the program, which runs as a single instance.
//
//   zelmoran-data copy FROM TO     copies PEOPLE, TELEPHONE, PHONEBK and NOTES, keeping record
//                                  identities, system ids (so every link) and memos
//   zelmoran-data check STORE      integrity, every telephone and note has its person, unique keys
//                                  hold no duplicate (so they can be rebuilt); exit 1 on a fault
//
// A store is "sqlite:FOLDER" (or just a folder) or "postgresql:CONNECTION" with a libpq connection
// string or "service=NAME". Exit status: 0 done / sound, 1 faults found, 2 bad input or failure.
#include "data/records.h"
#include "runtime/files/pg_driver.h"
#include "runtime/files/sqlite_driver.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zrt;
using namespace zrt::driver;

namespace {

// Serves both as the number of records asked for in one read and as the interval between progress
// reports.
constexpr int kBatch = 2000;
constexpr std::int64_t kProgressFrom = 20000;  // files this large get a progress line

// Both commands work through the files in this order. Check looks at links between files only
// after the loop, once the people have been read.
File* const kFiles[] = {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES};

struct Store {
    bool postgres = false;
    std::string where;  // folder or connection string
    // Leaves the connection string out of the output, since it can contain a password.
    std::string show() const { return postgres ? "PostgreSQL" : "SQLite folder " + where; }
};

// Exits without unwinding, so destructors of local objects do not run. A writer's open transaction
// is thus never committed and the file being written keeps none of its rows, but files finished
// earlier in the same copy stay written.
[[noreturn]] void Fail(const std::string& what)
{
    std::cerr << "zelmoran-data: " << what << "\n";
    std::exit(2);
}

std::string Describe(const Status& st)
{
    switch (st.code) {
    case ErrFileNotFound: return "missing (2)";
    case ErrDamagedKeys: return "damaged keys (46)";
    case ErrBadFile: return "not a file of ours, or unlike its declaration (47)";
    case ErrDuplicateKey: return "duplicate key (40)";
    // A driver error carries its own text and code, which say more than the general number.
    case ErrDriver: return st.text + " (" + st.driverCode + ")";
    default: return "error " + std::to_string(st.code);
    }
}

// A prefix decides the kind, and a name without one is taken as a folder.
// "postgresql:service=office" loses its first 11 characters and leaves "service=office";
// "sqlite:data" and "data" both name the folder data. A connection string is not tried here, so a
// wrong one shows up on first use, while a wrong folder ends the program at once.
Store Parse(const std::string& named)
{
    Store s;
    if (named.rfind("postgresql:", 0) == 0) {
        s.postgres = true;
        s.where = named.substr(11);
        if (s.where.empty()) Fail("no connection after \"postgresql:\"");
        return s;
    }
    s.where = named.rfind("sqlite:", 0) == 0 ? named.substr(7) : named;
    if (s.where.empty()) Fail("no folder given for the SQLite store");
    std::error_code ec;
    if (!std::filesystem::is_directory(s.where, ec)) Fail("not a folder: " + s.where);
    // Must be absolute: Use changes the current folder, and a relative name would afterwards be
    // looked up from the wrong place.
    s.where = std::filesystem::absolute(s.where).string();
    return s;
}

// Makes the store current: the SQLite driver works on the current folder, the PostgreSQL driver on
// its connection.
KeyedDriver& Use(const Store& s)
{
    if (s.postgres) {
        pg::UseConnection(s.where);
        return pg::Driver();
    }
    if (::chdir(s.where.c_str()) != 0) Fail("cannot enter " + s.where);
    return sqlite::Driver();
}

// Reports on stderr, so the results on stdout stay free of it. The carriage return makes each
// report overwrite the one before, and the destructor writes the final count and ends the line. A
// file below kProgressFrom records prints nothing.
class Progress {
public:
    Progress(std::string what, std::int64_t total) : what_(std::move(what)), total_(total) {}
    void at(std::int64_t n)
    {
        // Kept even when nothing is printed yet, as the destructor reports this count.
        last_ = n;
        if (total_ < kProgressFrom) return;
        std::cerr << "\r" << what_ << ": " << n << " of " << total_ << std::flush;
        shown_ = true;
    }
    ~Progress()
    {
        // The line ends on the count reached, not on the last full batch's.
        if (shown_) std::cerr << "\r" << what_ << ": " << last_ << " of " << total_ << "\n";
    }

private:
    std::string what_;
    std::int64_t total_;
    std::int64_t last_ = 0;
    bool shown_ = false;
};

// Every record of an open file in identity order, a batch at a time.
template <class Each>
Status Scan(KeyedDriver& d, const File& f, Each each)
{
    // Without a bound the first read starts at the beginning of the file. Key number -1 stands for
    // identity order instead of one of the declared keys.
    std::optional<Bound> bound;
    for (;;) {
        std::vector<StoredRecord> batch;
        Status st = d.read(f, -1, Direction::Forward, bound, kBatch, batch);
        if (!st.ok()) return st;
        // The end is recognised by an empty batch, not a short one: 4500 records take reads of
        // 2000, 2000 and 500, and then one that brings nothing.
        if (batch.empty()) return {};
        for (auto& r : batch) each(r);
        // Resumes from the last identity delivered. `each` may have moved the records away by now,
        // but the identity is an integer and survives a move.
        bound = Bound{{}, batch.back().id, false};
    }
}

// ---- Writing with identities kept ------------------------------------------------------------
// The drivers number records themselves; a copy must keep the identities, so it writes the rows
// through each store's own client into the tables the driver created.
class Writer {
public:
    virtual ~Writer() = default;
    // The calls must come as begin, then put for the records, then end. Begin opens a transaction
    // and end commits it, so a file arrives whole or not at all.
    virtual void begin(const File& f) = 0;
    virtual void put(const File& f, const StoredRecord& r) = 0;
    virtual void end(const File& f, std::int64_t highestEver) = 0;
};

// The order is a contract with StoredRecord::row: the identity first, then the fields as declared,
// then the memo if the file has one. The writers bind values by position, so a change of order
// here would put them into the wrong columns.
std::vector<std::string> Columns(const File& f)
{
    std::vector<std::string> c{"record_id"};
    for (const auto& fd : f.fields) c.push_back(fd.name);
    if (f.memo) c.push_back(f.memoName);
    return c;
}

// Quoting keeps the upper-case names as they are in PostgreSQL, which folds unquoted ones to lower
// case, and lets DESC, a keyword in SQL, be a column. A quote inside the name is doubled.
std::string QuoteId(const std::string& id)
{
    std::string q = "\"";
    for (char ch : id) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

// For PHONEBK with `dollar` false this gives INSERT INTO "PHONEBK" ("record_id", "SYSID", "DESC")
// VALUES (?1, ?2, ?3); with `dollar` true the marks are $1, $2, $3 as libpq expects.
std::string InsertSql(const File& f, bool dollar)
{
    auto cols = Columns(f);
    std::string names, marks;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        names += (i ? ", " : "") + QuoteId(cols[i]);
        marks += (i ? ", " : "") + (dollar ? "$" + std::to_string(i + 1) : "?" + std::to_string(i + 1));
    }
    return "INSERT INTO " + QuoteId(f.label) + " (" + names + ") VALUES (" + marks + ")";
}

class SqliteWriter final : public Writer {
public:
    void begin(const File& f) override
    {
        // The name is relative, so the target folder must be current when this runs; Copy sees to
        // that with Use. Without the create flag a missing file is an error here, not a new empty
        // database.
        if (sqlite3_open_v2((f.label + ".db").c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            Fail("cannot open " + f.label + ".db: " + sqlite3_errmsg(db_));
        sqlite3_busy_timeout(db_, 10000);
        // Takes the write lock at once, waiting up to the 10 seconds set above, so a busy file is
        // noticed before the first row and not in the middle.
        exec("BEGIN IMMEDIATE");
        if (sqlite3_prepare_v2(db_, InsertSql(f, false).c_str(), -1, &ins_, nullptr) != SQLITE_OK)
            Fail(f.label + ": " + sqlite3_errmsg(db_));
    }
    void put(const File&, const StoredRecord& r) override
    {
        // A statement that has been stepped must be reset before it accepts new values.
        sqlite3_reset(ins_);
        sqlite3_bind_int64(ins_, 1, r.id);
        for (std::size_t i = 0; i < r.row.size(); ++i) {
            // Parameters count from 1 and the first is the identity, so row[0] goes to ?2.
            int at = static_cast<int>(i) + 2;
            if (auto* t = std::get_if<std::string>(&r.row[i]))
                sqlite3_bind_text(ins_, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(ins_, at, std::get<std::int64_t>(r.row[i]));
        }
        if (sqlite3_step(ins_) != SQLITE_DONE) Fail(std::string("writing: ") + sqlite3_errmsg(db_));
    }
    void end(const File& f, std::int64_t highestEver) override
    {
        sqlite3_finalize(ins_);
        ins_ = nullptr;
        // AUTOINCREMENT's counter follows the highest identity written; it must also pass those
        // the source gave to records deleted since.
        sqlite3_stmt* s = nullptr;
        // SQLite adds a table's counter row with its first insert, so a file copied without
        // records has none yet. The row is made here, as the update below would otherwise find
        // nothing to raise.
        if (sqlite3_prepare_v2(db_, "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)", -1, &s, nullptr) != SQLITE_OK ||
            sqlite3_bind_text(s, 1, f.label.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_bind_int64(s, 2, highestEver) != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE)
            Fail(f.label + ": " + sqlite3_errmsg(db_));
        sqlite3_finalize(s);
        // If the source once gave 120 but its highest remaining record is 95, the inserts leave
        // the counter at 95 and this raises it to 120, so the next record gets 121. An unknown
        // highest, 0, changes nothing.
        if (sqlite3_prepare_v2(db_, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1", -1, &s, nullptr) !=
                SQLITE_OK ||
            sqlite3_bind_text(s, 1, f.label.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_bind_int64(s, 2, highestEver) != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE)
            Fail(f.label + ": " + sqlite3_errmsg(db_));
        sqlite3_finalize(s);
        exec("COMMIT");
        // Both statements are finalized by now; sqlite3_close refuses a connection that still has
        // one.
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) Fail(std::string(err ? err : "sqlite error"));
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* ins_ = nullptr;
};

// Holds a connection of its own, apart from the driver's, from construction to destruction.
class PgWriter final : public Writer {
public:
    explicit PgWriter(const std::string& conninfo)
    {
        conn_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) Fail(std::string("cannot connect: ") + PQerrorMessage(conn_));
        // Drops the server's notices, which libpq would otherwise print to stderr amid the
        // progress line.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgWriter() override { PQfinish(conn_); }
    void begin(const File& f) override
    {
        exec("BEGIN");
        // The empty name is the unnamed statement, which the next command sent on this connection
        // replaces. Nothing else may therefore be executed between here and the last put.
        // Parameter types are left for the server to infer from the columns.
        PGresult* r = PQprepare(conn_, "", InsertSql(f, true).c_str(), 0, nullptr);
        check(r, f.label);
    }
    void put(const File& f, const StoredRecord& rec) override
    {
        // Values travel as text, numbers included, and the server converts them to the column
        // types.
        std::vector<std::string> v{std::to_string(rec.id)};
        for (const auto& x : rec.row)
            v.push_back(std::holds_alternative<std::string>(x) ? std::get<std::string>(x)
                                                               : std::to_string(std::get<std::int64_t>(x)));
        // Collected only after `v` is complete: a growing vector moves its strings, and pointers
        // taken earlier would dangle.
        std::vector<const char*> p;
        for (auto& s : v) p.push_back(s.c_str());
        check(PQexecPrepared(conn_, "", static_cast<int>(p.size()), p.data(), nullptr, nullptr, 0), f.label);
    }
    void end(const File& f, std::int64_t highestEver) override
    {
        // The identity sequence goes on after every identity the source ever gave, so none is reused.
        std::string quoted = QuoteId(f.label), highest = std::to_string(std::max<std::int64_t>(highestEver, 1));
        const char* p[] = {quoted.c_str(), highest.c_str()};
        // GREATEST passes over the null that max gives for an empty table. The floor of 1 above is
        // needed because such a sequence does not accept 0.
        std::string sql = "SELECT setval(pg_get_serial_sequence($1, 'record_id'), "
                          "GREATEST((SELECT max(record_id) FROM " + quoted + "), $2::bigint))";
        check(PQexecParams(conn_, sql.c_str(), 2, nullptr, p, nullptr, nullptr, 0), f.label);
        exec("COMMIT");
    }

private:
    void exec(const char* sql) { check(PQexec(conn_, sql), sql); }
    // Takes over the result and frees it on both paths; the error text is copied first because it
    // belongs to the result. PGRES_TUPLES_OK counts as success too, since the setval query returns
    // a row.
    void check(PGresult* r, const std::string& what)
    {
        auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            std::string m = PQresultErrorMessage(r);
            PQclear(r);
            Fail(what + ": " + m);
        }
        PQclear(r);
    }
    PGconn* conn_ = nullptr;
};

// The highest identity the store ever gave in the file (deleted records' included), 0 if unknown.
std::int64_t HighestEver(const Store& s, const File& f)
{
    // Stays 0 when the store cannot be opened, the query fails or no number has been given yet.
    // That is harmless to the writers, which take the larger of this and the highest identity
    // written.
    std::int64_t n = 0;
    if (s.postgres) {
        PGconn* c = PQconnectdb(s.where.c_str());
        std::string quoted = QuoteId(f.label);
        const char* p[] = {quoted.c_str()};
        PGresult* r = PQexecParams(c, "SELECT pg_sequence_last_value(pg_get_serial_sequence($1, 'record_id')::regclass)",
                                   1, nullptr, p, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
            n = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
        PQclear(r);
        PQfinish(c);
        return n;
    }
    sqlite3* db = nullptr;
    // Uses the full path, because during a copy from SQLite this runs after Use, with the
    // PostgreSQL store current.
    if (sqlite3_open_v2((s.where + "/" + f.label + ".db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, f.label.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// ---- copy -----------------------------------------------------------------------------------
int Copy(const Store& from, const Store& to)
{
    if (from.postgres == to.postgres)
        Fail("copy goes from one kind of store to the other (SQLite to PostgreSQL or back)");
    // The SQLite driver works in the current folder: gather the source, then write the target.
    for (File* f : kFiles) {
        // The source is selected again for each file, because the previous round left the target
        // current.
        KeyedDriver& src = Use(from);
        Status st = src.open(*f);
        if (!st.ok()) Fail(f->label + " in " + from.show() + ": " + Describe(st));
        std::int64_t total = 0;
        src.count(*f, total);
        std::vector<StoredRecord> rows;
        rows.reserve(static_cast<std::size_t>(total));
        {
            // The inner block ends the progress line before the status is looked at: Fail would
            // exit without running the destructor.
            Progress p("reading " + f->label, total);
            st = Scan(src, *f, [&](StoredRecord& r) {
                // The records are moved out of the batch, so the whole file is held in memory
                // until it has been written.
                rows.push_back(std::move(r));
                if (rows.size() % kBatch == 0) p.at(static_cast<std::int64_t>(rows.size()));
            });
            p.at(static_cast<std::int64_t>(rows.size()));
        }
        src.close(*f);
        if (!st.ok()) Fail(f->label + " in " + from.show() + ": " + Describe(st));

        KeyedDriver& dst = Use(to);
        st = dst.create(*f);
        if (st.ok()) st = dst.open(*f);
        std::int64_t there = 0;
        if (st.ok()) st = dst.count(*f, there);
        // Closed on success and failure alike, before the writer opens the table through a
        // connection of its own.
        dst.close(*f);
        if (!st.ok()) Fail(f->label + " in " + to.show() + ": " + Describe(st));
        // Rows are inserted with the source's identities, which could collide with those already
        // there. It also means that a copy broken off after some files is refused when repeated,
        // until those files are empty again.
        if (there > 0) Fail(f->label + " in " + to.show() + " already holds " + std::to_string(there) +
                            " records: copy only into empty files");
        std::unique_ptr<Writer> w;
        if (to.postgres)
            w = std::make_unique<PgWriter>(to.where);
        else
            w = std::make_unique<SqliteWriter>();
        Progress p("writing " + f->label, total);
        w->begin(*f);
        std::int64_t n = 0;
        for (const auto& r : rows) {
            w->put(*f, r);
            if (++n % kBatch == 0) p.at(n);
        }
        p.at(n);
        // Asks the source, not the target, for its highest number: identities of deleted records
        // are not among the rows just written.
        w->end(*f, HighestEver(from, *f));
        std::cout << f->label << ": " << rows.size() << " records copied\n";
    }
    return 0;
}

// ---- check ----------------------------------------------------------------------------------
std::string Fold(const Value& v)
{
    // The leading letter keeps the types apart: the text 12 becomes "t12" and the number 12
    // becomes "n12". Folding covers A to Z; other letters still compare exactly.
    if (auto* t = std::get_if<std::string>(&v)) {
        std::string s = *t;
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return "t" + s;
    }
    return "n" + std::to_string(std::get<std::int64_t>(v));
}

// The position also serves as the index into StoredRecord::row. Callers use it without testing for
// -1, so the name they pass must be a declared field.
int FieldAt(const File& f, const std::string& name)
{
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        if (f.fields[i].name == name) return static_cast<int>(i);
    return -1;
}

int Check(const Store& store)
{
    // Faults are counted and the check goes on, so one run reports as much as it can.
    int faults = 0;
    auto fault = [&](const std::string& text) {
        std::cout << "fault: " << text << "\n";
        ++faults;
    };
    std::map<std::string, std::vector<StoredRecord>> all;
    KeyedDriver& d = Use(store);
    for (File* f : kFiles) {
        if (!store.postgres) {
            // The SQLite file's own integrity check, before anything relies on its indexes.
            sqlite3* db = nullptr;
            std::string path = f->label + ".db";
            // A missing file is left for the driver's open below to report, so it counts as one
            // fault.
            if (::access(path.c_str(), F_OK) == 0 &&
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* s = nullptr;
                if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK)
                    while (sqlite3_step(s) == SQLITE_ROW) {
                        // A sound database answers with the single row "ok"; otherwise the rows
                        // describe the problems, and each becomes a fault.
                        std::string line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                        if (line != "ok") fault(f->label + ": " + line);
                    }
                sqlite3_finalize(s);
            }
            sqlite3_close(db);
        }
        Status st = d.open(*f);
        if (!st.ok()) {
            fault(f->label + ": " + Describe(st));
            continue;
        }
        std::int64_t total = 0;
        d.count(*f, total);
        auto& rows = all[f->label];
        {
            Progress p("checking " + f->label, total);
            st = Scan(d, *f, [&](StoredRecord& r) {
                rows.push_back(std::move(r));
                if (rows.size() % kBatch == 0) p.at(static_cast<std::int64_t>(rows.size()));
            });
            p.at(static_cast<std::int64_t>(rows.size()));
        }
        d.close(*f);
        // Records read before the failure stay in `rows` and still go through the checks below.
        if (!st.ok()) fault(f->label + ": " + Describe(st));
        // Every unique key can be rebuilt: no two records share its value (without regard to case).
        for (const auto& k : f->keys) {
            if (!k.unique) continue;
            std::map<std::string, std::int64_t> seen;
            for (const auto& r : rows) {
                std::string v;
                // The components are joined in key order, so a phone book described as "Office"
                // gives "toffice|", and so does "OFFICE".
                for (const auto& c : k.components) v += Fold(r.row[static_cast<std::size_t>(FieldAt(*f, c))]) + "|";
                // emplace keeps the first record with a value, and later ones are reported against
                // it: if 5, 8 and 9 share one, the faults name 5 and 8, then 5 and 9.
                auto [it, fresh] = seen.emplace(v, r.id);
                if (!fresh)
                    fault(f->label + " records " + std::to_string(it->second) + " and " + std::to_string(r.id) +
                          " share the value of the unique key " + k.name);
            }
        }
    }
    // Every telephone and every note has its person.
    std::set<std::int64_t> people;
    const int peoId = FieldAt(PEOPLE, "ROLSYSID");
    // A file that did not open has no entry in `all`, and the subscript then yields an empty list.
    // Without PEOPLE the set is empty, so the telephones and notes that were read are reported as
    // having no person.
    for (const auto& r : all["PEOPLE"]) people.insert(std::get<std::int64_t>(r.row[static_cast<std::size_t>(peoId)]));
    const int telId = FieldAt(TELEPHONE, "ROLSYSID");
    for (const auto& r : all["TELEPHONE"]) {
        auto owner = std::get<std::int64_t>(r.row[static_cast<std::size_t>(telId)]);
        if (!people.count(owner))
            fault("TELEPHONE record " + std::to_string(r.id) + " belongs to person " + std::to_string(owner) +
                  ", who does not exist");
    }
    const int ntsFile = FieldAt(NOTES, "OWNERFILE"), ntsId = FieldAt(NOTES, "OWNERSYSID");
    for (const auto& r : all["NOTES"]) {
        auto file = std::get<std::string>(r.row[static_cast<std::size_t>(ntsFile)]);
        auto owner = std::get<std::int64_t>(r.row[static_cast<std::size_t>(ntsId)]);
        // Compared without regard to case, like the keys. A note with an unknown owner file is not
        // looked up among the people, so it yields one fault and not two.
        if (Fold(file) != Fold(std::string("Peo")))
            fault("NOTES record " + std::to_string(r.id) + " is owned by an unknown file \"" + file + "\"");
        else if (!people.count(owner))
            fault("NOTES record " + std::to_string(r.id) + " belongs to person " + std::to_string(owner) +
                  ", who does not exist");
    }
    std::cout << (faults ? std::to_string(faults) + " fault(s) found in " : "no fault found in ") << store.show()
              << "\n";
    // The exit status is 1 however many faults there are, which keeps it distinct from the 2 of
    // Fail and Usage.
    return faults ? 1 : 0;
}

int Usage()
{
    std::cerr << "usage: zelmoran-data copy FROM TO\n"
                 "       zelmoran-data check STORE\n"
                 "a store is sqlite:FOLDER (or a folder) or postgresql:CONNECTION (libpq, e.g. service=office)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The number of arguments must match exactly; a missing or surplus one leads to the usage text
    // and status 2.
    if (args.size() == 3 && args[0] == "copy") return Copy(Parse(args[1]), Parse(args[2]));
    if (args.size() == 2 && args[0] == "check") return Check(Parse(args[1]));
    return Usage();
}
