// The keyed-file layer against the same work done with raw prepared SQLite statements, on PEOPLE
// files of 10^3, 10^5 and 10^6 records, one key value of which is shared by many records
// (50,000 "SMITH JOHN", or half the file when it is smaller).
//
// Each benchmark times the file API; the counter raw_ratio is its time divided by the time of
// the raw statements doing the same reads or writes (1.0 = no overhead).
//
//   bench_files_bench [--benchmark_filter=...]   data is generated once under ./bench-data/
#include "bench/people_files.h"
#include "data/data_files.h"
#include "runtime/core/context.h"
#include "runtime/files/sqlite_driver.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Names from 14 syllables, as the files were first made.
std::string NameFor(std::mt19937& rng) { return benchdata::NameFor(rng, 14); }
using benchdata::OpenRaw;

using Clock = std::chrono::steady_clock;
constexpr int kPage = 20;
constexpr int kSmithsWanted = 50000;

int SmithsIn(int n) { return std::min(kSmithsWanted, n / 2); }

// ./bench-data/<n>/PEOPLE.db: the SMITH JOHN run first (ids 1..smiths), then random names.
benchdata::Dataset g_data{[](int n) {
    return benchdata::PeopleRecipe{std::to_string(n), 42,
                                   [n](std::mt19937& rng, int id) -> std::pair<std::string, std::string> {
                                       if (id <= SmithsIn(n)) return {"SMITH", "JOHN"};
                                       std::string last = NameFor(rng);
                                       return {last, NameFor(rng)};
                                   },
                                   "", 14};
}};

sqlite3_stmt* Prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(g_data.raw, sql, -1, &s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(g_data.raw));
    return s;
}

// The raw statements a hand-written browse would use: one row-value range query per page.
const char* kRawForward =
    "SELECT record_id, ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID FROM PEOPLE "
    "WHERE (LASTNAME, FIRSTNAME, record_id) > (?1, ?2, ?3) ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT ?4";
const char* kRawBackward =
    "SELECT record_id, ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID FROM PEOPLE "
    "WHERE (LASTNAME, FIRSTNAME, record_id) < (?1, ?2, ?3) ORDER BY LASTNAME DESC, FIRSTNAME DESC, record_id DESC LIMIT ?4";

struct Spot {
    std::string position, last, first;
    int id;
};

// The name-key position of person `id` (ROLSYSID equals the record's identity here).
Spot SpotOf(int id)
{
    ClearValue(PEOPLE);
    PEO.ROLSYSID = id;
    zrt::SetKeyValue(PEO_SYSIDKEY);
    zrt::NextRecord(PEOPLE);
    return {zrt::KeyPosition(PEO_NAMEKEY), PEO.LASTNAME.str(), PEO.FIRSTNAME.str(), id};
}

// Takes one row of the raw query as the file API takes a record: every column copied out.
void TakeRawRow(sqlite3_stmt* q)
{
    static std::string texts[4];
    benchmark::DoNotOptimize(sqlite3_column_int64(q, 0));
    benchmark::DoNotOptimize(sqlite3_column_int64(q, 1));
    for (int c = 2; c <= 5; ++c) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
        texts[c - 2].assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(q, c)));
    }
    benchmark::DoNotOptimize(sqlite3_column_int64(q, 6));
    benchmark::DoNotOptimize(texts);
}

double RawPage(const Spot& s, bool forward, int iterations)
{
    sqlite3_stmt* q = Prepare(forward ? kRawForward : kRawBackward);
    auto t0 = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        sqlite3_bind_text(q, 1, s.last.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, s.first.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(q, 3, s.id);
        sqlite3_bind_int(q, 4, kPage);
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // Every column, as the file API takes the whole record into the buffer.
            TakeRawRow(q);
            ++rows;
        }
        sqlite3_reset(q);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(q);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The benchmark acts as the program's event loop: each iteration is the work of one event, and
// the context "waits again" after it, which ends the read transaction held for that work.
void EndOfEvent() { zrt::BeforeContextWaits(); }

void ApiPage(const Spot& s, bool forward)
{
    zrt::SendToDriver(PEOPLE, "QUICKSCAN=on");
    zrt::ExpectReads(PEOPLE, kPage);  // a fill of one page, as the browse's engine says
    zrt::ResetToPosition(PEO_NAMEKEY, s.position);
    for (int r = 0; r < kPage; ++r) {
        forward ? zrt::NextRecord(PEOPLE) : zrt::PreviousRecord(PEOPLE);
        benchmark::DoNotOptimize(PEO.LASTNAME.data[0]);
    }
    zrt::SendToDriver(PEOPLE, "QUICKSCAN=off");
    EndOfEvent();
}

void ReportRatio(benchmark::State& state, double apiSeconds, double rawSeconds)
{
    state.counters["raw_ratio"] = rawSeconds > 0 ? apiSeconds / rawSeconds : 0;
    state.counters["raw_us"] = rawSeconds * 1e6 / static_cast<double>(state.iterations());
}

// A page of 20 rows from the middle of the name order, forward (arg 1) or backward (arg 0).
void BM_Page(benchmark::State& state)
{
    g_data.use(static_cast<int>(state.range(0)));
    bool forward = state.range(1) != 0;
    Spot s = SpotOf(SmithsIn(g_data.n) + (g_data.n - SmithsIn(g_data.n)) / 2);
    auto t0 = Clock::now();
    for (auto _ : state) ApiPage(s, forward);
    double api = std::chrono::duration<double>(Clock::now() - t0).count();
    ReportRatio(state, api, RawPage(s, forward, static_cast<int>(state.iterations())));
}
BENCHMARK(BM_Page)->ArgsProduct({{1000, 100000, 1000000}, {1, 0}})->ArgNames({"people", "forward"});

// The same page without the batch hint: one query per row.
void BM_PageRowByRow(benchmark::State& state)
{
    g_data.use(static_cast<int>(state.range(0)));
    Spot s = SpotOf(SmithsIn(g_data.n) + (g_data.n - SmithsIn(g_data.n)) / 2);
    auto t0 = Clock::now();
    for (auto _ : state) {
        zrt::ResetToPosition(PEO_NAMEKEY, s.position);
        for (int r = 0; r < kPage; ++r) zrt::NextRecord(PEOPLE);
        EndOfEvent();
    }
    double api = std::chrono::duration<double>(Clock::now() - t0).count();
    ReportRatio(state, api, RawPage(s, true, static_cast<int>(state.iterations())));
}
BENCHMARK(BM_PageRowByRow)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("people");

// Paging inside the run of equal keys, at a depth into it: must not grow with the depth.
void BM_PageInDuplicates(benchmark::State& state)
{
    g_data.use(static_cast<int>(state.range(0)));
    int depth = std::min(static_cast<int>(state.range(1)), SmithsIn(g_data.n) - kPage - 1);
    Spot s = SpotOf(depth);
    auto t0 = Clock::now();
    for (auto _ : state) ApiPage(s, true);
    double api = std::chrono::duration<double>(Clock::now() - t0).count();
    ReportRatio(state, api, RawPage(s, true, static_cast<int>(state.iterations())));
}
BENCHMARK(BM_PageInDuplicates)->ArgsProduct({{1000000}, {100, 10000, 49000}})->ArgNames({"people", "depth"});

// Locating by a key value (the first-letter locator, an insert's new record).
void BM_Locate(benchmark::State& state)
{
    g_data.use(static_cast<int>(state.range(0)));
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 256; ++i) names.push_back(NameFor(rng));
    std::size_t i = 0;
    auto t0 = Clock::now();
    for (auto _ : state) {
        zrt::ClearValue(PEOPLE);
        PEO.LASTNAME = names[i++ % names.size()];
        zrt::SetKeyValue(PEO_NAMEKEY);
        zrt::NextRecord(PEOPLE);
        benchmark::DoNotOptimize(PEO.ROLSYSID.bytes[0]);
        EndOfEvent();
    }
    double api = std::chrono::duration<double>(Clock::now() - t0).count();
    sqlite3_stmt* q = Prepare("SELECT record_id, ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID FROM PEOPLE "
                              "WHERE (LASTNAME, FIRSTNAME) >= (?1, '') ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT 1");
    auto r0 = Clock::now();
    for (std::int64_t k = 0; k < state.iterations(); ++k) {
        sqlite3_bind_text(q, 1, names[static_cast<std::size_t>(k) % names.size()].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(q);
        benchmark::DoNotOptimize(sqlite3_column_int(q, 1));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    ReportRatio(state, api, std::chrono::duration<double>(Clock::now() - r0).count());
}
BENCHMARK(BM_Locate)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("people");

// A form's save: re-read inside a transaction, compare with the snapshot, rewrite, commit
// (each commit is synced to disk).
void BM_UpdateWithChangeDetection(benchmark::State& state)
{
    g_data.use(static_cast<int>(state.range(0)));
    int id = g_data.n - 3;
    int k = 0;
    auto t0 = Clock::now();
    for (auto _ : state) {
        SpotOf(id);
        PeoRecord snapshot = PEO;
        PEO.POSITION = "Position " + std::to_string(++k);
        if (UpdatePeopleRecord(&snapshot, sizeof snapshot) != 0) state.SkipWithError("update refused");
        EndOfEvent();
    }
    double api = std::chrono::duration<double>(Clock::now() - t0).count();
    sqlite3_stmt* get = Prepare("SELECT ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID FROM PEOPLE WHERE record_id = ?1");
    sqlite3_stmt* put = Prepare("UPDATE PEOPLE SET POSITION = ?2 WHERE record_id = ?1");
    auto r0 = Clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        sqlite3_bind_int(get, 1, id);
        sqlite3_step(get);
        std::string before = reinterpret_cast<const char*>(sqlite3_column_text(get, 4));
        sqlite3_reset(get);
        sqlite3_exec(g_data.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(get, 1, id);
        sqlite3_step(get);
        bool same = before == reinterpret_cast<const char*>(sqlite3_column_text(get, 4));
        sqlite3_reset(get);
        if (same) {
            std::string v = "Raw " + std::to_string(i);
            sqlite3_bind_int(put, 1, id);
            sqlite3_bind_text(put, 2, v.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_exec(g_data.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    ReportRatio(state, api, std::chrono::duration<double>(Clock::now() - r0).count());
}
BENCHMARK(BM_UpdateWithChangeDetection)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("people");

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // One execution context whose waits end its event's work (EndOfEvent), as under the scheduler;
    // "--no-event-reads" measures every read as its own transaction instead.
    bool eventReads = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--no-event-reads") eventReads = false;
    if (eventReads) zrt::InstallContextHooks({[] { return 1; }, nullptr, nullptr, true});
    benchmark::RunSpecifiedBenchmarks();
    if (g_data.raw) {
        // How SQLite plans the raw row-value query on the equal-key run: it seeks on the two
        // name columns only and then walks the duplicates to pass the identity.
        sqlite3_stmt* q = Prepare((std::string("EXPLAIN QUERY PLAN ") + kRawForward).c_str());
        while (q && sqlite3_step(q) == SQLITE_ROW) std::printf("raw plan: %s\n", sqlite3_column_text(q, 3));
        sqlite3_finalize(q);
        // And the file layer's read past a position in the name order, in two seeks: the equal
        // names past the identity, then the names past the position's.
        for (const auto& plan : zrt::sqlite::ExplainReadPlans(PEOPLE))
            if (plan.find("INDEX NAMEKEY") != std::string::npos &&
                (plan.find(" > ?3") != std::string::npos || plan.find(") > (?1, ?2)") != std::string::npos))
                std::printf("file layer: %s\n", plan.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
