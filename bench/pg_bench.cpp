// The file API on both keyed-file stores at 10^5 people, each against its own raw client doing the
// same rows: SQLite's C API on the PEOPLE file, libpq on the PostgreSQL table (Unix socket).
//
// Each benchmark times the file API (manual time); raw_ratio is that time divided by the time of
// the raw client's statements doing the same work in the same iteration (1.0 = no overhead).
//
//   ZELMORAN_TEST_PG="host=... dbname=... user=..." bench_pg_bench
// Without ZELMORAN_TEST_PG only the SQLite benchmarks run. Data lives in a fresh folder and a fresh
// schema, both removed at the end.
#include "data/data_files.h"
#include "runtime/core/context.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// AddPeople gives index i the ROLSYSID i + 1, so these people hold the ids 1 to 100000. The DELETE
// text in Insert repeats the number as a literal and must be changed together with this constant.
constexpr int kPeople = 100000;
constexpr int kSeeks = 200;
constexpr int kUpdates = 200;

// The last three decimal digits of i, lowest first, each pick a syllable. For i = 123 they are 3,
// 2 and 1, giving "ne", "mi", "lo" and so "Nemilo"; i = 1123 gives the same name.
std::string NameOf(int i)
{
    static const char* syl[] = {"ka", "lo", "mi", "ne", "ro", "sa", "tu", "vi", "ba", "de"};
    // 1000 distinct last names, 100 people each.
    int n = i % 1000;
    std::string s = std::string(syl[n % 10]) + syl[(n / 10) % 10] + syl[(n / 100) % 10];
    // Subtracting 32 makes an ASCII lowercase letter uppercase. It relies on each syllable in the
    // table starting with one.
    s[0] = static_cast<char>(s[0] - 32);
    return s;
}

// A raw client of one store: the same statements a hand-written program would use.
class Raw {
public:
    // Bench owns its client through a pointer to this base, so the destructor has to be virtual
    // for the statements and the connection to be released.
    virtual ~Raw() = default;
    virtual void exec(const std::string& sql) = 0;
    virtual void insert(int id, const std::string& last, const std::string& first) = 0;
    virtual int scanNameOrder() = 0;                                  // rows read
    virtual int seek(const std::string& last) = 0;                    // 1 when found
    virtual void rewrite(int id, const std::string& company) = 0;     // read locked, compare, write
};

class RawSqlite final : public Raw {
public:
    // The path is relative and the open flags do not create a file, so Enter must have switched to
    // the store's folder and the table must exist before this runs. The statements are prepared
    // once here, which keeps SQL parsing out of the timed work.
    RawSqlite()
    {
        sqlite3_open_v2("PEOPLE.db", &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA synchronous = FULL");
        prep(ins_, "INSERT INTO PEOPLE (ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID) VALUES (?1, ?2, ?3, '', '', 0)");
        prep(scan_, "SELECT * FROM PEOPLE ORDER BY LASTNAME, FIRSTNAME, record_id");
        prep(seek_, "SELECT * FROM PEOPLE WHERE LASTNAME >= ?1 ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT 1");
        prep(get_, "SELECT * FROM PEOPLE WHERE ROLSYSID = ?1");
        prep(put_, "UPDATE PEOPLE SET COMPANY = ?2 WHERE record_id = ?1");
    }
    ~RawSqlite() override
    {
        // Statements go before the connection, because sqlite3_close refuses to close while
        // prepared statements remain. Finalizing a null pointer does nothing.
        for (auto* s : {ins_, scan_, seek_, get_, put_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void exec(const std::string& sql) override { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    void insert(int id, const std::string& last, const std::string& first) override
    {
        // SQLite rejects new bindings on a statement that has been stepped and not reset, so each
        // insert resets the one before it.
        sqlite3_reset(ins_);
        sqlite3_bind_int(ins_, 1, id);
        sqlite3_bind_text(ins_, 2, last.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_, 3, first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins_);
    }
    int scanNameOrder() override
    {
        sqlite3_reset(scan_);
        int n = 0;
        while (sqlite3_step(scan_) == SQLITE_ROW) n += Touch(scan_);
        return n;
    }
    // The query takes the first row whose name is not less than `last`, so the result is 1 even
    // when that row has a different name. It is 0 when no row is that high.
    int seek(const std::string& last) override
    {
        sqlite3_reset(seek_);
        sqlite3_bind_text(seek_, 1, last.c_str(), -1, SQLITE_TRANSIENT);
        int n = sqlite3_step(seek_) == SQLITE_ROW ? Touch(seek_) : 0;
        sqlite3_reset(seek_);  // a statement left stepping keeps its read lock
        return n;
    }
    void rewrite(int id, const std::string& company) override
    {
        // IMMEDIATE takes the write lock before the read, so no other connection can change the
        // row between reading and updating it.
        exec("BEGIN IMMEDIATE");
        sqlite3_reset(get_);
        sqlite3_bind_int(get_, 1, id);
        if (sqlite3_step(get_) == SQLITE_ROW) {
            Touch(get_);
            // Column 0 of SELECT * is used as record_id. It has to be copied out before the reset,
            // after which the row's columns can no longer be read.
            sqlite3_int64 rid = sqlite3_column_int64(get_, 0);
            sqlite3_reset(get_);
            sqlite3_reset(put_);
            sqlite3_bind_int64(put_, 1, rid);
            sqlite3_bind_text(put_, 2, company.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(put_);
        }
        // This ends the read when no row was found. After a rewrite the statement is already
        // reset, and a second reset changes nothing.
        sqlite3_reset(get_);
        exec("COMMIT");
    }

private:
    void prep(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(db_, sql, -1, &s, nullptr); }
    static int Touch(sqlite3_stmt* s)  // reads every column, as the file API takes the whole record
    {
        // Asking for text makes SQLite convert the integer columns as well, so that conversion is
        // part of the raw time.
        for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        return 1;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt *ins_ = nullptr, *scan_ = nullptr, *seek_ = nullptr, *get_ = nullptr, *put_ = nullptr;
};

class RawPg final : public Raw {
public:
    // The table name carries no schema, so the connection string must set the search path, as
    // Setup arranges. Prepared statements belong to this one session and last until the destructor
    // closes it.
    explicit RawPg(const std::string& conninfo)
    {
        c_ = PQconnectdb(conninfo.c_str());
        // libpq prints server notices to stderr by default; the empty handler keeps them out of
        // the benchmark's output.
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
        // The names are quoted because PostgreSQL folds unquoted identifiers to lower case and
        // would then look for a different table.
        prep("ins", "INSERT INTO \"PEOPLE\" (\"ROLSYSID\", \"LASTNAME\", \"FIRSTNAME\") VALUES ($1::integer, $2, $3)");
        // An empty first name and record_id 0 make the lowest possible tuple for a last name, so
        // the search begins at that name's first person, or at the next name when there is none.
        prep("seek", "SELECT * FROM \"PEOPLE\" WHERE (lower(\"LASTNAME\"), lower(\"FIRSTNAME\"), record_id) >= "
                     "(lower($1::text COLLATE \"C\"), '', 0) ORDER BY lower(\"LASTNAME\"), lower(\"FIRSTNAME\"), record_id LIMIT 1");
        // FOR UPDATE locks the row until the transaction ends, so it cannot change between this
        // read and the update in rewrite.
        prep("get", "SELECT * FROM \"PEOPLE\" WHERE \"ROLSYSID\" = $1::integer FOR UPDATE");
        prep("put", "UPDATE \"PEOPLE\" SET \"COMPANY\" = $2 WHERE record_id = $1::bigint");
    }
    ~RawPg() override { PQfinish(c_); }
    void exec(const std::string& sql) override { PQclear(PQexec(c_, sql.c_str())); }
    void insert(int id, const std::string& last, const std::string& first) override
    {
        // The parameter array holds only pointers, so this string must outlive the call. With no
        // types, lengths or formats given, parameters travel as null-terminated text, and the
        // casts in the SQL turn them into numbers.
        std::string i = std::to_string(id);
        const char* p[] = {i.c_str(), last.c_str(), first.c_str()};
        PQclear(PQexecPrepared(c_, "ins", 3, p, nullptr, nullptr, 0));
    }
    int scanNameOrder() override
    {
        // PQexec returns once the whole result is in client memory, unlike the SQLite scan, which
        // steps row by row. The row count therefore comes from the finished result.
        PGresult* r = PQexec(c_, "SELECT * FROM \"PEOPLE\" ORDER BY lower(\"LASTNAME\"), lower(\"FIRSTNAME\"), record_id");
        int n = Touch(r);
        PQclear(r);
        return n;
    }
    int seek(const std::string& last) override
    {
        const char* p[] = {last.c_str()};
        PGresult* r = PQexecPrepared(c_, "seek", 1, p, nullptr, nullptr, 0);
        int n = Touch(r);
        PQclear(r);
        return n;
    }
    void rewrite(int id, const std::string& company) override
    {
        exec("BEGIN");
        std::string i = std::to_string(id);
        const char* p[] = {i.c_str()};
        PGresult* r = PQexecPrepared(c_, "get", 1, p, nullptr, nullptr, 0);
        // Touch returns the number of rows, so an unknown id gives 0 and skips the update, while
        // the transaction is still ended.
        if (Touch(r)) {
            std::string rid = PQgetvalue(r, 0, 0);
            const char* q[] = {rid.c_str(), company.c_str()};
            PQclear(PQexecPrepared(c_, "put", 2, q, nullptr, nullptr, 0));
        }
        PQclear(r);
        exec("COMMIT");
    }

private:
    // The zero count and null type list leave the server to infer any parameter type the SQL does
    // not cast.
    void prep(const char* name, const char* sql) { PQclear(PQprepare(c_, name, sql, 0, nullptr)); }
    static int Touch(PGresult* r)
    {
        // A result without rows, including that of a failed query, counts as 0 here and the loops
        // are skipped.
        int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, i, c));
        return rows;
    }
    PGconn* c_ = nullptr;
};

// One store: its folder (and schema), the data made once, and its raw client.
struct Bench {
    bool pg = false;
    // `base` is the connection string as given, used to create and drop the schema; `conninfo`
    // adds the search path for work inside it. `schema` stays empty for SQLite, which tells
    // Teardown there is nothing to drop.
    std::string conninfo, base, schema;
    std::filesystem::path folder;
    std::unique_ptr<Raw> raw;
    // Set only as Setup's last step, so a store that stopped at any earlier return stays false and
    // Compare skips its benchmarks.
    bool ready = false;
};

Bench g_sqlite, g_pg;

// Switches stores through process-wide state, the current folder and an environment variable. Both
// stores share one process, so this has to come before a file is created or opened, or the
// previous store's settings would still be in force.
void Enter(Bench& b)
{
    std::filesystem::current_path(b.folder);
    if (b.pg)
        ::setenv("ZELMORAN_DATABASE", b.conninfo.c_str(), 1);
    else
        ::unsetenv("ZELMORAN_DATABASE");
}

// Times `api` and `raw` doing the same work in each iteration; raw_ratio = api / raw.
void Compare(benchmark::State& state, Bench& b, const std::function<void()>& api, const std::function<void()>& raw,
             const std::function<void()>& between = {})
{
    if (!b.ready) {
        state.SkipWithError("store not available");
        return;
    }
    Enter(b);
    double apiTime = 0, rawTime = 0;
    for (auto _ : state) {
        // The preparation runs before each side, outside both timed spans, so the raw client
        // starts from the same data as the API rather than from what the API just left.
        if (between) between();
        auto t0 = Clock::now();
        api();
        // The call lies between t0 and t1, so the cost of ending the event counts as API time.
        zrt::BeforeContextWaits();  // the event's work ends
        auto t1 = Clock::now();
        if (between) between();
        auto t2 = Clock::now();
        raw();
        auto t3 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        apiTime += a;
        rawTime += std::chrono::duration<double>(t3 - t2).count();
        // Only the API's time is reported as the iteration's time; the raw time shows up in the
        // counters alone. With 0.6 s against 0.5 s over the run, raw_ratio is 1.2.
        state.SetIterationTime(a);
    }
    state.counters["raw_ratio"] = rawTime > 0 ? apiTime / rawTime : 0;
    state.counters["raw_ms"] = rawTime * 1000 / static_cast<double>(state.iterations());
}

// Adds the half-open range [from, to) to a file the caller has already opened, under a single
// commit. AddPeople(100000, 110000) makes the ids 100001 to 110000. The index in the first name
// keeps every name pair distinct.
void AddPeople(int from, int to)
{
    zrt::BeginTransaction(10, {&PEOPLE});
    for (int i = from; i < to; ++i) {
        zrt::ClearValue(PEOPLE);
        PEO.ROLSYSID = i + 1;
        PEO.LASTNAME = NameOf(i);
        PEO.FIRSTNAME = "F" + std::to_string(i);
        zrt::AddRecord(PEOPLE);
    }
    zrt::CommitTransaction();
}

void Setup(Bench& b, bool pg)
{
    b.pg = pg;
    // The process id keeps runs at the same time apart, and the suffix separates the two stores.
    // The folder is made even when PostgreSQL is not configured, since that store's benchmarks
    // still enter it before they are skipped.
    b.folder = std::filesystem::temp_directory_path() / ("zelmo-bench-" + std::to_string(::getpid()) + (pg ? "-pg" : "-sqlite"));
    std::filesystem::create_directories(b.folder);
    if (pg) {
        const char* base = std::getenv("ZELMORAN_TEST_PG");
        if (!base) return;
        b.base = base;
        b.schema = "zb_" + std::to_string(::getpid());
        // The schema is created over a short connection with the plain string, before any
        // connection that names it in its search path.
        PGconn* c = PQconnectdb(base);
        PQclear(PQexec(c, ("CREATE SCHEMA " + b.schema).c_str()));
        PQfinish(c);
        // The option sets the search path for each session opened with this string, so the file
        // API and the raw client reach the same table without naming the schema.
        b.conninfo = b.base + " options='-csearch_path=" + b.schema + "'";
    }
    Enter(b);
    zrt::FileCreate(PEOPLE);
    zrt::FileOpen(PEOPLE);
    if (zrt::LastError()) {
        std::fprintf(stderr, "%s: %s\n", pg ? "PostgreSQL" : "SQLite", zrt::LastErrorText().c_str());
        return;
    }
    std::fprintf(stderr, "%s: adding %d people...\n", pg ? "PostgreSQL" : "SQLite", kPeople);
    AddPeople(0, kPeople);
    zrt::CloseFile(PEOPLE);
    if (pg)
        b.raw = std::make_unique<RawPg>(b.conninfo);
    else
        b.raw = std::make_unique<RawSqlite>();
    zrt::FileOpen(PEOPLE);
    zrt::CloseFile(PEOPLE);
    b.ready = true;
}

void Teardown(Bench& b)
{
    // The raw client closes first, so its connection is gone before the folder and the schema are
    // removed.
    b.raw.reset();
    // Leaves the folder before deleting it. main returns to the starting folder afterwards.
    std::filesystem::current_path("/");
    std::error_code ec;
    // The error_code overload reports a failed removal in `ec` instead of throwing, so the schema
    // is still dropped.
    std::filesystem::remove_all(b.folder, ec);
    if (!b.schema.empty()) {
        PGconn* c = PQconnectdb(b.base.c_str());
        PQclear(PQexec(c, ("DROP SCHEMA " + b.schema + " CASCADE").c_str()));
        PQfinish(c);
    }
}

// 10^4 people added in one transaction (and deleted again between the runs, untimed).
void Insert(benchmark::State& state, Bench* b)
{
    constexpr int kAdd = 10000;
    Enter(*b);
    zrt::FileOpen(PEOPLE);
    Compare(
        state, *b, [] { AddPeople(kPeople, kPeople + kAdd); },
        [b] {
            b->raw->exec("BEGIN");
            for (int i = kPeople; i < kPeople + kAdd; ++i) b->raw->insert(i + 1, NameOf(i), "F" + std::to_string(i));
            b->raw->exec("COMMIT");
        },
        [b] {
            // Added people have ids above 100000, so this removes exactly them and keeps the base
            // data. On the first pass there are none to delete.
            b->raw->exec(b->pg ? "DELETE FROM \"PEOPLE\" WHERE \"ROLSYSID\" > 100000"
                               : "DELETE FROM PEOPLE WHERE ROLSYSID > 100000");
        });
    zrt::CloseFile(PEOPLE);
    state.SetItemsProcessed(state.iterations() * kAdd);
}

// Every person in name order, QUICKSCAN on.
void Scan(benchmark::State& state, Bench* b)
{
    Enter(*b);
    zrt::FileOpen(PEOPLE);
    zrt::SendToDriver(PEOPLE, "QUICKSCAN=on");
    int apiRows = 0, rawRows = 0;
    Compare(
        state, *b,
        [&] {
            // Restarted in each iteration, so the count compared at the end is that of the last
            // scan and not a running total.
            apiRows = 0;
            zrt::SetKeyOrder(PEO_NAMEKEY);
            // The loop stops at any nonzero error, whether end of file or a failure. A scan cut
            // short by a failure shows up as a difference from the raw count.
            for (zrt::NextRecord(PEOPLE); zrt::LastError() == 0; zrt::NextRecord(PEOPLE)) ++apiRows;
        },
        [&] { rawRows = b->raw->scanNameOrder(); });
    zrt::SendToDriver(PEOPLE, "QUICKSCAN=off");
    zrt::CloseFile(PEOPLE);
    if (apiRows != rawRows) state.SkipWithError("the API and the raw client read different rows");
    state.SetItemsProcessed(state.iterations() * kPeople);
}

// A seek on the name key and one record read, for names spread over the file.
void Seek(benchmark::State& state, Bench* b)
{
    Enter(*b);
    zrt::FileOpen(PEOPLE);
    Compare(
        state, *b,
        [] {
            for (int i = 0; i < kSeeks; ++i) {
                zrt::ClearValue(PEOPLE);
                // Steps of 5 give the indexes 0 to 995, which stay below 1000 and so yield 200
                // different last names.
                PEO.LASTNAME = NameOf(i * 5);
                zrt::SetKeyValue(PEO_NAMEKEY);
                zrt::NextRecord(PEOPLE);
                // Each seek is ended as an event of its own, so no seek shares its event with the
                // one before.
                zrt::BeforeContextWaits();
            }
        },
        [b] {
            for (int i = 0; i < kSeeks; ++i) b->raw->seek(NameOf(i * 5));
        });
    zrt::CloseFile(PEOPLE);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

// The rewrite with change detection: read, transaction, re-read locked, compare, write, commit.
void Rewrite(benchmark::State& state, Bench* b)
{
    Enter(*b);
    zrt::FileOpen(PEOPLE);
    int round = 0;
    Compare(
        state, *b,
        [&] {
            // The raw side reads this counter later in the same iteration. The new number makes
            // every rewrite store a changed value: "C1", then "R1", then "C2".
            ++round;
            for (int i = 0; i < kUpdates; ++i) {
                zrt::ClearValue(PEOPLE);
                // The ids run 1, 401, 801 and so on up to 79601, all within the base data.
                PEO.ROLSYSID = i * 400 + 1;
                zrt::SetKeyValue(PEO_SYSIDKEY);
                zrt::NextRecord(PEOPLE);
                PeoRecord snapshot = PEO;
                PEO.COMPANY = "C" + std::to_string(round);
                // The re-read below fills PEO again, so the edited record is kept aside and put
                // back only if the stored one still matches the snapshot.
                PeoRecord edited = PEO;
                std::string position = zrt::KeyPosition(PEO_SYSIDKEY);
                zrt::BeginTransaction(2, {&PEOPLE});
                zrt::RegetByPosition(PEO_SYSIDKEY, position);
                // The comparison covers the whole record byte for byte, so a change to any field,
                // not just COMPANY, would prevent the write.
                if (std::memcmp(&PEO, &snapshot, sizeof PEO) == 0) {
                    PEO = edited;
                    zrt::PutRecord(PEOPLE);
                }
                zrt::CommitTransaction();
                zrt::BeforeContextWaits();
            }
        },
        [&] {
            for (int i = 0; i < kUpdates; ++i) b->raw->rewrite(i * 400 + 1, "R" + std::to_string(round));
        });
    zrt::CloseFile(PEOPLE);
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark acts as the event loop: it says when an event's work ends.
    zrt::InstallContextHooks({nullptr, nullptr, nullptr, true});
    benchmark::Initialize(&argc, argv);
    // Remembered before Setup, which changes the current folder, as do the benchmarks and
    // Teardown.
    auto home = std::filesystem::current_path();
    Setup(g_sqlite, false);
    Setup(g_pg, true);
    // Both stores are registered whether or not they are ready, so an unavailable one appears in
    // the report as skipped with an error. The fixed iteration counts stop the library from
    // choosing its own, which would repeat these long runs many more times.
    for (auto [name, b] : {std::pair{"SQLite", &g_sqlite}, std::pair{"PostgreSQL", &g_pg}}) {
        benchmark::RegisterBenchmark((std::string("Insert10k/") + name).c_str(), Insert, b)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ScanNameOrder100k/") + name).c_str(), Scan, b)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Seek200/") + name).c_str(), Seek, b)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Rewrite200/") + name).c_str(), Rewrite, b)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    Teardown(g_sqlite);
    Teardown(g_pg);
    std::filesystem::current_path(home);
    benchmark::Shutdown();
    return 0;
}
