// The text viewer on long files, run as the user runs it (the real ViewTextFile on Qt's offscreen
// platform, through the test robot): from the start of the viewer until its loading window has
// gone, then scrolling through what it loaded.
//
//   ViewerLoad/<lines>/<bytes a line>   load time, memory and the progress seen while loading
//     load_s           seconds from the start until the loading window closed
//     file_MB          the file's size, 10^6 bytes
//     peak_rss_MB      the process's peak resident memory during the load, above what it used
//                      before (10^6 bytes, as the file's size)
//     rss_per_file     peak_rss_MB / file_MB (the goal: at most 1.5)
//     queue_B_line     bytes of line text the queue holds, a line
//     progress_texts   different progress texts seen while loading (the bar moving)
//   ViewerScroll/<lines>   after loading, each step repainted before the next
//     page_ms, page_max_ms   a page down on the scroll bar, average and worst of 300
//     thumb_ms               a thumb drag to 10, 20 ... 100, average
//     ends_ms                the last line and back to the first (Ctrl+End, Ctrl+Home: key codes 0x23, 0x24), average
//
// Run each in its own process for a clean peak: --benchmark_filter=ViewerLoad/5263158
// The files go into a private temporary folder and are removed afterwards.
#include "bench/people_files.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/window.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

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

double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

using Folder = benchdata::TempFolder;

// LONG.TXT: `lines` lines of `width` bytes each, the line end included ("0000001 short line\n"
// and so on, padded with dots to the width).
long long writeFile(long lines, int width)
{
    std::ofstream out("LONG.TXT", std::ios::binary);
    std::string line;
    for (long i = 0; i < lines; ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%07ld", i + 1);
        line = number;
        line += " short line";
        if (static_cast<int>(line.size()) < width - 1) line.append(static_cast<std::size_t>(width - 1) - line.size(), '.');
        line.resize(static_cast<std::size_t>(width - 1));
        line += '\n';
        out << line;
    }
    out.flush();
    return static_cast<long long>(out.tellp());
}

// Starts the viewer on LONG.TXT and waits until it has loaded; the texts the loading window showed.
zrt::robot::WindowRef load(zrt::robot::Robot& robot, int& context, std::set<std::string>& progress)
{
    GLO.VIEWFILE = "LONG.TXT";
    GLO.VIEWTITLE = "A long file";
    context = robot.start(ViewTextFile);
    auto loading = robot.window("VIEWTEXTFILE$PROGRESSWINDOW");
    robot.waitFor(
        [&] {
            if (!robot.hasWindow("VIEWTEXTFILE$PROGRESSWINDOW")) return true;
            try {
                progress.insert(loading.text("?PROGRESS:PCTTEXT"));
            } catch (const zrt::robot::Failure&) {
            }
            return false;
        },
        "the file to load", zrt::robot::Timeout(900000));
    return robot.window("VIEWTEXTFILE$VIEWWINDOW");
}

void ViewerLoad(benchmark::State& state)
{
    const long lines = state.range(0);
    const int width = static_cast<int>(state.range(1));
    Folder folder;
    const long long size = writeFile(lines, width);
    InitGlobalData();
    zrt::robot::Robot robot(zrt::robot::Timeout(900000));
    double seconds = 0;
    long peak = 0;
    std::size_t queued = 0;
    std::set<std::string> progress;
    for (auto _ : state) {
        long before = statusKiB("VmRSS:");
        resetPeak();
        auto start = Steady::now();
        int context = 0;
        auto win = load(robot, context, progress);
        seconds = msSince(start) / 1000;
        peak = statusKiB("VmHWM:") - before;
        queued = win.control("?ASCIIBOX")->variable().queue->bytes();
        state.SetIterationTime(seconds);
        win.close();
        robot.waitEnded(context);
    }
    state.counters["load_s"] = seconds;
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["peak_rss_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    state.counters["rss_per_file"] = static_cast<double>(peak) * 1024 / static_cast<double>(size);
    state.counters["queue_B_line"] = static_cast<double>(queued) / static_cast<double>(lines);
    state.counters["progress_texts"] = static_cast<double>(progress.size());
}

void ViewerScroll(benchmark::State& state)
{
    const long lines = state.range(0);
    Folder folder;
    writeFile(lines, 40);
    InitGlobalData();
    zrt::robot::Robot robot(zrt::robot::Timeout(900000));
    double page = 0, pageMax = 0, thumb = 0, ends = 0;
    for (auto _ : state) {
        int context = 0;
        std::set<std::string> progress;
        auto win = load(robot, context, progress);
        QWidget* list = win.control("?ASCIIBOX")->widget();
        auto step = [&](const std::function<void()>& act) {
            auto start = Steady::now();
            act();
            robot.settle();
            list->repaint();  // drawn, as the user would see it
            return msSince(start);
        };
        auto total = Steady::now();
        const int pages = 300;
        for (int i = 0; i < pages; ++i) {
            double ms = step([&] { win.scroll("?ASCIIBOX", zrt::robot::Scroll::PageDown); });
            page += ms / pages;
            pageMax = std::max(pageMax, ms);
        }
        for (int at = 10; at <= 100; at += 10) thumb += step([&] { win.dragThumb("?ASCIIBOX", at); }) / 10;
        for (int i = 0; i < 5; ++i) {
            ends += step([&] { win.key("?ASCIIBOX", zrt::KeyCtrl | 0x23); }) / 10;
            ends += step([&] { win.key("?ASCIIBOX", zrt::KeyCtrl | 0x24); }) / 10;
        }
        state.SetIterationTime(msSince(total) / 1000);
        win.close();
        robot.waitEnded(context);
    }
    state.counters["page_ms"] = page;
    state.counters["page_max_ms"] = pageMax;
    state.counters["thumb_ms"] = thumb;
    state.counters["ends_ms"] = ends;
}

// 100 MB of 19-byte lines; a million lines of 60 bytes.
BENCHMARK(ViewerLoad)->Args({5263158, 19})->Args({1000000, 60})->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);
BENCHMARK(ViewerScroll)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
