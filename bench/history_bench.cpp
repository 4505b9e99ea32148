// The learner's history: keeping one run in a history of 100,000 runs, beside a bare SQLite
// insert and commit on the same disk with the same journal; reading all 100,000 runs back, and
// the peak memory of a program that does only that; and
// `rireki --import` of a 100 MB statistics file, beside `iconv -f CP932 -t UTF-8` of the same
// file, each measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/reference_timing.h"
#include "history/history_db.h"
#include "history/record_import.h"
#include "history/statistics_file_record.h"

namespace {

constexpr int history_runs = 100'000;
constexpr size_t statistics_bytes = size_t{100} << 20;

// A folder of the benchmark's own, removed at the end.
struct bench_folder {
    std::string path;
    bench_folder() {
        char name[] = "/tmp/history-bench-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~bench_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A drill of the whole keyboard's size: 40 characters, a few typed instead.
run_record synthetic_run(std::mt19937* random, int index) {
    run_record run{};
    char id[33];
    std::snprintf(id, sizeof id, "%032x", index);
    run.id = id;
    run.started_utc = 741880980 + int64_t{index} * 600;
    run.utc_offset_minutes = 540;
    run.program = index % 5 == 0 ? "romaji" : "ruda";
    run.lesson = "lhj + rhj -time 00:10";
    run.seconds = 300;
    for (int c = 0; c < 40; ++c) {
        int32_t asked = static_cast<int32_t>((*random)() % 40);
        int32_t right = asked - static_cast<int32_t>((*random)() % (asked / 4 + 1));
        character_result r{"\xEF\xBD" + std::string(1, static_cast<char>(0x81 + c)), asked, right, right * 450, {}};
        if (right < asked) r.instead.push_back({"\xEF\xBD\x81", asked - right});
        run.keys += asked;
        run.characters.push_back(std::move(r));
    }
    return run;
}

void make_history(const std::string& path) {
    std::mt19937 random(7);
    int made = 0;
    long long kept = 0;
    history_keep_runs(
        path,
        [&](run_record* run) {
            if (made == history_runs) return false;
            *run = synthetic_run(&random, made++);
            return true;
        },
        &kept);
}

// One insert and its commit, on a connection opened for it, with the history's journal: what any
// program pays to put one row on this disk for good.
double bare_insert_seconds(const std::string& folder) {
    std::string path = folder + "/bare.sqlite3";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t (id TEXT, body TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    int n = 0;
    return median_seconds(9, 20, [&] {
        sqlite3* d = nullptr;
        sqlite3_open(path.c_str(), &d);
        sqlite3_exec(d, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        std::string sql = "INSERT INTO t VALUES ('" + std::to_string(++n) + "', 'x')";
        sqlite3_exec(d, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(d);
    });
}

void BM_KeepRunIn100000(benchmark::State& state) {
    bench_folder folder;
    std::string path = folder.path + "/history.sqlite3";
    make_history(path);
    const double bare = bare_insert_seconds(folder.path);
    std::mt19937 random(11);
    int index = history_runs;
    const double start = now_seconds();
    for (auto _ : state) {
        history_outcome kept = history_keep_run(path, synthetic_run(&random, index++));
        if (!kept.ok) state.SkipWithError(kept.message.c_str());
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_ms"] = each * 1e3;
    state.counters["bare_insert_ms"] = bare * 1e3;
    state.counters["x_bare_insert"] = each / bare;
}

constexpr char read_only_argument[] = "--read-history";

long long characters_of_every_run(const std::string& path) {
    long long characters = 0;
    history_for_each_run(path, [&](const run_record& run) { characters += static_cast<long long>(run.characters.size()); });
    return characters;
}

// The peak resident set of this program started afresh to read the whole history and nothing
// else: what a reader of the history such as rireki needs for it, with this program's libraries.
double read_peak_rss_mb(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "history_bench", read_only_argument, path.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReadAll100000Runs(benchmark::State& state) {
    bench_folder folder;
    std::string path = folder.path + "/history.sqlite3";
    make_history(path);
    long long characters = 0;
    for (auto _ : state) characters += characters_of_every_run(path);
    benchmark::DoNotOptimize(characters);
    state.counters["peak_rss_mb"] = read_peak_rss_mb(path);
}

// A statistics file of records as the drill writes them, to about size bytes.
void make_statistics_file(const std::string& path, size_t size) {
    static const char forms[] = "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐアイウエオカキクケコ■※◎★";
    std::mt19937 random(3);
    std::string text;
    FILE* out = std::fopen(path.c_str(), "wb");
    size_t written = 0;
    for (int minute = 0; written < size; ++minute) {
        statistics_file_record r{1993, 7, 1 + minute / 1440 % 28, minute / 1440 % 7, minute / 60 % 24, minute % 60,
                                 {}, "訓練分間：2 分 5 秒", "平均速度：56 字／分"};
        for (size_t i = 0; i + 1 < sizeof forms - 1; i += 2) {
            int32_t asked = static_cast<int32_t>(random() % 200);
            r.characters.push_back({{forms[i], forms[i + 1]}, asked, asked ? static_cast<int32_t>(random() % 101) : no_rate});
        }
        text = statistics_text(r);
        std::fwrite(text.data(), 1, text.size(), out);
        written += text.size();
    }
    std::fclose(out);
}

double iconv_seconds(const std::string& file) {
    const double start = now_seconds();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execlp("iconv", "iconv", "-f", "CP932", "-t", "UTF-8", file.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return now_seconds() - start;
}

void BM_Import100MBStatisticsFile(benchmark::State& state) {
    bench_folder folder;
    std::string file = folder.path + "/STATISTC.KBD";
    make_statistics_file(file, statistics_bytes);
    double iconv = 1e9;
    for (int i = 0; i < 3; ++i) iconv = std::min(iconv, iconv_seconds(file));
    double best = 1e9;
    int round = 0;
    for (auto _ : state) {
        std::string history = folder.path + "/history" + std::to_string(round++) + ".sqlite3";
        FILE* quiet = std::fopen("/dev/null", "w");
        const double start = now_seconds();
        int status = import_statistics_file(file.c_str(), history, quiet);
        best = std::min(best, now_seconds() - start);
        std::fclose(quiet);
        if (status != 0) state.SkipWithError("the import failed");
        std::filesystem::remove(history);
    }
    state.counters["import_s"] = best;
    state.counters["iconv_s"] = iconv;
    state.counters["x_iconv"] = best / iconv;
}

}  // namespace

BENCHMARK(BM_KeepRunIn100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAll100000Runs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import100MBStatisticsFile)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], read_only_argument) == 0) return characters_of_every_run(argv[2]) > 0 ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
