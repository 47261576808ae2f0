// The people browse's page machinery (the real engine with the real PeoView parameters, on a
// stand-in for its list of 20 rows) against raw prepared SQLite statements reading the same rows,
// on PEOPLE files of 10^3, 10^5 and 10^6 people.
//
// raw_ratio is the engine's time divided by the raw statements' time for the same steps (1.0 = no
// overhead); raw_us is the raw time per step. Each iteration is the work of one event.
//
//   bench_browse_bench [--benchmark_filter=...]   data is generated once under ./bench-data/
#include "bench/people_files.h"
#include "browse/peoview.h"
#include "data/data_files.h"
#include "runtime/core/context.h"
#include "runtime/ui/ui.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 20;

// ./bench-data/browse-<n>/PEOPLE.db: random names, so a name key value is nearly unique.
benchdata::Dataset g_data{[](int n) {
    return benchdata::PeopleRecipe{"browse-" + std::to_string(n), 7,
                                   [](std::mt19937& rng, int) -> std::pair<std::string, std::string> {
                                       std::string last = benchdata::NameFor(rng);
                                       return {last, benchdata::NameFor(rng)};
                                   },
                                   "Clerk"};
}};

// The list of a browse window, without the window: 20 rows, a highlight.
class HeadlessList : public PageList {
public:
    int Rows() const override { return kRows; }
    int Choice() const override { return choice; }
    void Choose(int row) override { choice = row; }
    void EnablePage(bool) override {}
    void Busy(bool) override {}
    void PostNewSelection() override {}
    int choice = 1;
};

// The work of one event ends when the context waits again (the read transaction held for it).
void EndOfEvent() { zrt::BeforeContextWaits(); }

// ---- The raw side: what a hand-written browse would run, reading every column of each row ---
const char* const kColumns = "SELECT record_id, ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID FROM PEOPLE ";

struct RawRow {
    std::string last, first;
    long long id = 0;
};

class Raw {
public:
    Raw()
    {
        top_ = prepare("ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT ?1");
        bottom_ = prepare("ORDER BY LASTNAME DESC, FIRSTNAME DESC, record_id DESC LIMIT ?1");
        from_ = prepare("WHERE (LASTNAME, FIRSTNAME, record_id) >= (?2, ?3, ?4) ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT ?1");
        upTo_ = prepare("WHERE (LASTNAME, FIRSTNAME, record_id) <= (?2, ?3, ?4) "
                        "ORDER BY LASTNAME DESC, FIRSTNAME DESC, record_id DESC LIMIT ?1");
        find_ = prepare("WHERE LASTNAME >= ?2 ORDER BY LASTNAME, FIRSTNAME, record_id LIMIT ?1");
    }
    ~Raw()
    {
        for (auto* s : {top_, bottom_, from_, upTo_, find_}) sqlite3_finalize(s);
    }
    // Rows read; `first`/`last` the first and last of them.
    int top(int n) { return run(top_, n, nullptr); }
    int bottom(int n) { return run(bottom_, n, nullptr); }
    int from(const RawRow& at, int n) { return run(from_, n, &at); }
    int upTo(const RawRow& at, int n) { return run(upTo_, n, &at); }
    int find(const std::string& prefix)
    {
        sqlite3_bind_text(find_, 2, prefix.c_str(), -1, SQLITE_TRANSIENT);
        return run(find_, 1, nullptr, false);
    }
    // The locator's and the distribution thumb's rebuild: the first name not less than the prefix,
    // then a page from it; the last page when there is none.
    void locate(const std::string& prefix)
    {
        if (find(prefix) == 0) {
            bottom(kRows);
            return;
        }
        RawRow found = first;
        if (int got = from(found, kRows); got < kRows) upTo(found, kRows - got + 1);
    }
    RawRow first, last;

private:
    sqlite3_stmt* prepare(const std::string& tail)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(g_data.raw, (kColumns + tail).c_str(), -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(g_data.raw));
        return s;
    }
    int run(sqlite3_stmt* q, int n, const RawRow* at, bool clearBindings = true)
    {
        sqlite3_bind_int(q, 1, n);
        if (at) {
            sqlite3_bind_text(q, 2, at->last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(q, 3, at->first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(q, 4, at->id);
        }
        int rows = 0;
        static std::string texts[4];
        while (sqlite3_step(q) == SQLITE_ROW) {
            long long id = sqlite3_column_int64(q, 0);
            benchmark::DoNotOptimize(sqlite3_column_int64(q, 1));
            for (int c = 2; c <= 5; ++c) {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                texts[c - 2].assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(q, c)));
            }
            benchmark::DoNotOptimize(sqlite3_column_int64(q, 6));
            RawRow r{texts[0], texts[1], id};
            if (rows == 0) first = r;
            last = std::move(r);
            ++rows;
        }
        sqlite3_reset(q);
        if (clearBindings) sqlite3_clear_bindings(q);
        return rows;
    }
    sqlite3_stmt *top_, *bottom_, *from_, *upTo_, *find_;
};

// ---- Each step, on both sides -----------------------------------------------------------------
struct Step {
    // The engine's step on the page (set up by `prepare` once, untimed).
    std::function<void(BrowsePage&, HeadlessList&)> prepare, api;
    std::function<void(Raw&)> rawPrepare, raw;
};

// Each iteration runs the engine's step and the raw statements' step, timed apart and in turns
// first, so a machine busy with other work and warm caches weigh on both sides alike; the
// benchmark's time is the engine's.
void Measure(benchmark::State& state, const Step& step)
{
    g_data.use(static_cast<int>(state.range(0)));
    WithPeopleBrowse([&](const BrowseParameters& p) {
        HeadlessList list;
        BrowsePage page(p, list);
        zrt::QueueFree(*p.Page);
        page.ReloadPage();
        if (step.prepare) step.prepare(page, list);
        EndOfEvent();
        Raw raw;
        raw.top(kRows);
        if (step.rawPrepare) step.rawPrepare(raw);
        double api = 0, rawSeconds = 0;
        bool engineFirst = true;
        for (auto _ : state) {
            // Whichever side reads a page second finds it in the CPU's and SQLite's caches, warm
            // from the first: the two sides take turns to go first, so neither has the warm pages.
            auto timeEngine = [&] {
                auto t0 = Clock::now();
                step.api(page, list);
                EndOfEvent();
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            auto timeRaw = [&] {
                auto t0 = Clock::now();
                step.raw(raw);
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            double a = 0, r = 0;
            if (engineFirst) {
                a = timeEngine();
                r = timeRaw();
            } else {
                r = timeRaw();
                a = timeEngine();
            }
            engineFirst = !engineFirst;
            api += a;
            rawSeconds += r;
            state.SetIterationTime(a);
        }
        state.counters["raw_ratio"] = rawSeconds > 0 ? api / rawSeconds : 0;
        state.counters["raw_us"] = rawSeconds * 1e6 / static_cast<double>(state.iterations());
        zrt::QueueFree(*p.Page);
    });
}

void BM_Open(benchmark::State& state)
{
    Measure(state, {nullptr,
                    [](BrowsePage& page, HeadlessList&) {
                        zrt::QueueFree(*page.P.Page);
                        page.ReloadPage();
                    },
                    nullptr, [](Raw& raw) { raw.top(kRows); }});
}

// Walks down the file page by page, back to the top at its end (both sides alike).
void BM_PageDown(benchmark::State& state)
{
    Measure(state, {nullptr,
                    [](BrowsePage& page, HeadlessList&) {
                        page.Scroll(zrt::EventPageDown);
                        if (page.RowsToRead != 0) page.Scroll(zrt::EventScrollTop);
                    },
                    nullptr,
                    [](Raw& raw) {
                        RawRow anchor = raw.last;
                        if (raw.from(anchor, kRows + 1) < kRows + 1) raw.top(kRows);
                    }});
}

void BM_PageUp(benchmark::State& state)
{
    Measure(state, {[](BrowsePage& page, HeadlessList&) { page.Scroll(zrt::EventScrollBottom); },
                    [](BrowsePage& page, HeadlessList&) {
                        page.Scroll(zrt::EventPageUp);
                        if (page.RowsToRead != 0) page.Scroll(zrt::EventScrollBottom);
                    },
                    [](Raw& raw) { raw.bottom(kRows); },
                    [](Raw& raw) {
                        RawRow anchor = raw.last;  // the page's first row (read backward last)
                        if (raw.upTo(anchor, kRows + 1) < kRows + 1) raw.bottom(kRows);
                    }});
}

// The highlight on the last row: each line down reads the page's last record and the next one.
void BM_LineDownPastThePage(benchmark::State& state)
{
    Measure(state, {[](BrowsePage&, HeadlessList& list) { list.choice = kRows; },
                    [](BrowsePage& page, HeadlessList& list) {
                        page.Scroll(zrt::EventScrollDown);
                        if (page.RowsToRead != 0) {
                            page.Scroll(zrt::EventScrollTop);
                            list.choice = kRows;
                        }
                    },
                    nullptr,
                    [](Raw& raw) {
                        RawRow anchor = raw.last;
                        if (raw.from(anchor, 2) < 2) raw.top(kRows);
                    }});
}

void BM_Bottom(benchmark::State& state)
{
    Measure(state, {nullptr, [](BrowsePage& page, HeadlessList&) { page.Scroll(zrt::EventScrollBottom); }, nullptr,
                    [](Raw& raw) { raw.bottom(kRows); }});
}

void BM_ThumbDrag(benchmark::State& state)
{
    int to = static_cast<int>(state.range(1));
    std::string prefix = NameDistribution()[static_cast<std::size_t>(to - 1)];
    Measure(state, {nullptr, [to](BrowsePage& page, HeadlessList&) { page.ThumbDrag(to); }, nullptr,
                    [prefix](Raw& raw) { raw.locate(prefix); }});
}

void BM_LocatorS(benchmark::State& state)
{
    Measure(state, {nullptr,
                    [](BrowsePage& page, HeadlessList&) {
                        page.P.PrepareLocator();
                        page.P.AssignLocator('S');
                        zrt::ForgetPosition(PEOPLE);
                        page.LocateRecord();
                    },
                    nullptr, [](Raw& raw) { raw.locate("S"); }});
}

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("people")->UseManualTime()
BENCHMARK(BM_Open) SIZES;
BENCHMARK(BM_PageDown) SIZES;
BENCHMARK(BM_PageUp) SIZES;
BENCHMARK(BM_LineDownPastThePage) SIZES;
BENCHMARK(BM_Bottom) SIZES;
BENCHMARK(BM_ThumbDrag)->ArgsProduct({{1000, 100000, 1000000}, {37, 99}})->ArgNames({"people", "to"})->UseManualTime();
BENCHMARK(BM_LocatorS) SIZES;

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // One execution context whose waits end its event's work, as under the scheduler.
    zrt::InstallContextHooks({[] { return 1; }, nullptr, nullptr, true});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
