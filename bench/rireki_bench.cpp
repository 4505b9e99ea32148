// The history program over a made-up history of 100,000 runs: each page computed and drawn
// (aim: within 20 ms), beside a memcpy of the graphics plane and the compose of one frame; the
// figures gathered from the runs, beside one copy of the same runs; and rireki's peak resident
// set size with that history on disk (aim: within 16 MB whatever the history's length), beside
// its peak with an empty history, its whole run beside a plain reading of the same file
// (`sqlite3 FILE .dump` for a database, `cat` otherwise), all in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "history/history_db.h"
#include "rireki/rireki_view.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"
#include "tests/rireki/synthetic_history.h"

namespace {

constexpr int history_runs = 100000;
constexpr int64_t history_end = 741880980;  // 1993-07-05, the scripts' clock
constexpr uint64_t history_seed = 7;

const std::vector<run_record>& runs() {
    static const std::vector<run_record> made = synthetic::make_runs(history_runs, history_end, history_seed);
    return made;
}

rireki_view& view() {
    static rireki_view* made = [] {
        auto* v = new rireki_view{};
        for (const run_record& run : runs()) add_run(v->data, run);
        finish_figures(v->data);
        v->today = local_day(history_end, 0);
        prepare_view(*v);
        return v;
    }();
    return *made;
}

// The pages as ROLL UP turns them, and the trend of the kana page's chosen key.
void draw(int page) {
    const rireki_view& v = view();
    switch (page) {
    case summary_page: draw_summary_page(v); break;
    case speed_page: draw_speed_page(v); break;
    case kana_keys_page: draw_weak_keys_page(v, true); break;
    case latin_keys_page: draw_weak_keys_page(v, false); break;
    default: draw_trend_page(v, true, v.selected_key[0]); break;
    }
}

void BM_RirekiPage(benchmark::State& state) {
    use_scripted_keys_on_screen({});
    machine_planes& machine = screen_machine();
    set_video_mode(graphics_and_text_mode);
    view();
    const int page = static_cast<int>(state.range(0));
    const double start = now_seconds();
    for (auto _ : state) {
        draw(page);
        benchmark::ClobberMemory();
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double copy = memcpy_seconds(sizeof machine.graphics);
    const double compose = compose_seconds(machine);
    state.counters["each_ms"] = each * 1e3;
    state.counters["plane_memcpy_us"] = copy * 1e6;
    state.counters["x_plane_memcpy"] = each / copy;
    state.counters["x_frame_compose"] = each / compose;
    state.counters["runs"] = static_cast<double>(view().data.runs);
}
BENCHMARK(BM_RirekiPage)->DenseRange(0, rireki_page_count)->Unit(benchmark::kMillisecond);

void BM_RirekiGatherFigures(benchmark::State& state) {
    const std::vector<run_record>& all = runs();
    const double copy = median_seconds(3, 1, [&] {
        std::vector<run_record> copied = all;
        benchmark::DoNotOptimize(copied.data());
    });
    const double start = now_seconds();
    for (auto _ : state) {
        figures f;
        for (const run_record& run : all) add_run(f, run);
        finish_figures(f);
        benchmark::DoNotOptimize(f.runs);
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_ms"] = each * 1e3;
    state.counters["copy_runs_ms"] = copy * 1e3;
    state.counters["x_copy_runs"] = each / copy;
}
BENCHMARK(BM_RirekiGatherFigures)->Unit(benchmark::kMillisecond)->Iterations(3);

struct finished {
    double seconds;
    long peak_kb;
};

// Runs argv through the peak_rss launcher beside this benchmark, its output thrown away; its
// time and peak RSS. A child forked straight from this large process would start out as large.
finished run_program(const char* const* argv, const std::string& report) {
    const std::string launcher = std::string(RUDATYPE_BENCH_DIR) + "/peak_rss";
    std::vector<const char*> words = {launcher.c_str(), "3"};
    for (const char* const* word = argv; *word; ++word) words.push_back(*word);
    words.push_back(nullptr);
    const double start = now_seconds();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int to = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        dup2(to, 3);
        execv(words[0], const_cast<char* const*>(words.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = now_seconds() - start;
    long pid = 0, kb = 0, most = 0;
    std::ifstream in(report);
    while (in >> pid >> kb) most = std::max(most, kb);
    return {seconds, most};
}

bool is_sqlite_file(const std::string& path) {
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return std::memcmp(head, "SQLite format 3", 15) == 0;
}

void BM_RirekiPeakMemory(benchmark::State& state) {
    char folder[] = "/tmp/rireki-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string history = std::string(folder) + "/history.sqlite3";
    for (const run_record& run : runs()) {
        const history_outcome kept = history_keep_run(history, run);
        if (!kept.ok) {
            state.SkipWithError(kept.message.c_str());
            return;
        }
    }
    const std::string keys = std::string(folder) + "/keys";
    std::ofstream(keys) << "key ESC\n";
    setenv("RUDATYPE_DISPLAY", "headless", 1);
    setenv("RUDATYPE_KEYS", keys.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder, 1);
    setenv("RUDATYPE_CLOCK", std::to_string(history_end).c_str(), 1);
    setenv("TZ", "UTC", 1);
    const std::string rireki = std::string(RUDATYPE_BIN_DIR) + "/rireki";
    const char* const argv[] = {rireki.c_str(), nullptr};
    const std::string report = std::string(folder) + "/peaks";

    setenv("RUDATYPE_HISTORY", (std::string(folder) + "/none.sqlite3").c_str(), 1);
    const finished empty = run_program(argv, report);
    setenv("RUDATYPE_HISTORY", history.c_str(), 1);
    finished full{};
    for (auto _ : state) full = run_program(argv, report);

    const bool database = is_sqlite_file(history);
    const char* const dump[] = {"/usr/bin/sqlite3", history.c_str(), ".dump", nullptr};
    const char* const cat[] = {"/bin/cat", history.c_str(), nullptr};
    const finished plain = run_program(database ? dump : cat, report);
    state.counters["peak_MB"] = static_cast<double>(full.peak_kb) / 1024;
    state.counters["empty_peak_MB"] = static_cast<double>(empty.peak_kb) / 1024;
    state.counters["run_ms"] = full.seconds * 1e3;
    state.counters[database ? "sqlite3_dump_ms" : "cat_ms"] = plain.seconds * 1e3;
    state.counters["x_plain_read"] = full.seconds / plain.seconds;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(history)) / (1 << 20);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RirekiPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
