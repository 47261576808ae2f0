// The Rolodex report on 10^4 and 10^5 people with 3 telephones each, run as the user runs it (the
// real procedure on Qt's offscreen platform, through the test robot), from the menu's call to the
// preview's first page. Counters:
//   persons_per_s   persons printed per second of the run
//   ceiling_share   that against the pacing ceiling of 25 persons per tick at 100 ticks a second
//   peak_rss_MiB    the process's peak resident memory during the run, above what it used before
//   pages           page files the run made
// Run each size in its own process for a clean peak: --benchmark_filter=RolodexReport/10000
#include "bench/people_files.h"
#include "data/records.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/report/report.h"
#include "runtime/robot/robot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

long statusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

using Folder = benchdata::TempFolder;

void seed(int people)
{
    TakeIntoUse(PEOPLE);
    TakeIntoUse(TELEPHONE);
    const int batch = 5000;
    for (int first = 1; first <= people; first += batch) {
        zrt::BeginTransaction(10, {&PEOPLE, &TELEPHONE});
        for (int i = first; i < first + batch && i <= people; ++i) {
            char last[24];
            std::snprintf(last, sizeof last, "Person%07d", i);
            zrt::ClearValue(PEOPLE);
            PEO.ROLSYSID = i;
            PEO.FIRSTNAME = "Pat";
            PEO.LASTNAME = last;
            PEO.COMPANY = "Company " + std::to_string(i % 97);
            PEO.POSITION = "Buyer";
            zrt::AddRecord(PEOPLE);
            for (const char* where : {"Home", "Mobile", "Office"}) {
                zrt::ClearValue(TELEPHONE);
                TEL.ROLSYSID = i;
                TEL.LOCATION = where;
                TEL.AREA = 212;
                TEL.PHONE = 5550000 + i % 10000;
                zrt::AddRecord(TELEPHONE);
            }
        }
        zrt::CommitTransaction();
    }
}

void RolodexReport(benchmark::State& state)
{
    const int people = static_cast<int>(state.range(0));
    Folder folder;
    zrt::robot::Robot robot(zrt::robot::Timeout(600000));
    seed(people);
    double seconds = 0;
    long peak = 0;
    int pages = 0;
    for (auto _ : state) {
        long before = statusKiB("VmRSS:");
        resetPeak();
        auto start = std::chrono::steady_clock::now();
        int context = robot.start(PeoReport);
        zrt::robot::WindowRef preview = robot.window("REPORTPREVIEW$PREVIEWWINDOW");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = statusKiB("VmHWM:") - before;
        pages = std::atoi(preview.text("?PAGECOUNT").c_str() + 4);
        state.SetIterationTime(seconds);
        preview.press("?CLOSE");
        robot.waitEnded(context);
    }
    state.counters["persons_per_s"] = people / seconds;
    state.counters["ceiling_share"] = people / seconds / 2500.0;
    state.counters["peak_rss_MiB"] = peak / 1024.0;
    state.counters["pages"] = pages;
    while (UsageCounter(TELEPHONE) > 0) GiveBack(TELEPHONE);
    while (UsageCounter(PEOPLE) > 0) GiveBack(PEOPLE);
}

BENCHMARK(RolodexReport)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
