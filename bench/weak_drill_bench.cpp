// The weak drills: the weakest sets worked out at the start from a made-up history of 100,000
// runs, beside one copy of the same runs; and 1,000 answers of the simulated learner (three kana
// missed 40 % of the time, the rest 5 %, seed printed) in the weighted nigate drill, beside the
// same learner in the unweighted drill of the same characters, with the weak keys' share of the
// questions that the weighting gives.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "drill/weak_drill.h"
#include "tests/drill/simulated_learner.h"
#include "tests/rireki/synthetic_history.h"

namespace {

constexpr int history_runs = 100000;
constexpr int64_t history_end = 741880980;
constexpr uint64_t history_seed = 7;
constexpr unsigned learner_seed = 2027;
constexpr int simulated_answers = 1000;
const std::string weak_keys = "\xBB\xC2\xD3";  // ｻ ﾂ ﾓ

const std::vector<run_record>& runs() {
    static const std::vector<run_record> made = synthetic::make_runs(history_runs, history_end, history_seed);
    return made;
}

void BM_WeakSetsOfAHistory(benchmark::State& state) {
    const std::vector<run_record>& all = runs();
    const double copy = median_seconds(3, 1, [&] {
        std::vector<run_record> copied = all;
        benchmark::DoNotOptimize(copied.data());
    });
    const double start = now_seconds();
    size_t found = 0;
    for (auto _ : state) {
        weakness_book book;
        for (const run_record& run : all) add_run_weakness(book, run);
        found = weak_characters(book, weak_kana, pc98_keyboard).characters.size() +
                weak_characters(book, weak_letters, pc98_keyboard).characters.size();
        benchmark::DoNotOptimize(found);
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_ms"] = each * 1e3;
    state.counters["copy_runs_ms"] = copy * 1e3;
    state.counters["x_copy_runs"] = each / copy;
    state.counters["characters"] = static_cast<double>(found);
}
BENCHMARK(BM_WeakSetsOfAHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

simulated_learner weak_learner() {
    simulated_learner learner;
    learner.random.seed(learner_seed);
    for (char c : weak_keys) learner.error_rate[static_cast<uint8_t>(c)] = 0.40;
    return learner;
}

// The three weak keys' questions against the others', on average.
double weak_share(const simulated_drill& drill, const std::string& drilled) {
    double weak = 0, other = 0;
    for (char c : drilled) (weak_keys.find(c) != std::string::npos ? weak : other) += static_cast<double>(drill.questions[static_cast<uint8_t>(c)]);
    return (weak / static_cast<double>(weak_keys.size())) / (other / static_cast<double>(drilled.size() - weak_keys.size()));
}

void BM_SimulatedWeakDrill(benchmark::State& state) {
    static const bool seed_printed = std::printf("simulated learner seed %u\n", learner_seed) > 0;
    benchmark::DoNotOptimize(seed_printed);
    simulated_learner learner = weak_learner();
    // The weak set from 300 answers of the kana rows 1 and 2, as a learner's first days give it.
    weakness_book book;
    add_run_weakness(book, simulate_drill(learner, {"k1", "k2"}, nullptr, 300, history_end).record);
    weak_sets weak{};
    weak.sets[weak_kana] = weak_characters(book, weak_kana, pc98_keyboard);
    const std::string drilled = weak.sets[weak_kana].characters;
    // The anchor: the same characters, unweighted, as any other lesson is asked.
    const double plain = median_seconds(3, 1, [&] {
        simulated_learner same = weak_learner();
        weak_sets unweighted = weak;
        unweighted.sets[weak_kana].weights.assign(drilled.size(), 1.0);
        benchmark::DoNotOptimize(simulate_drill(same, {weak_kana_code}, &unweighted, simulated_answers, history_end).questions.data());
    });
    double share = 0;
    const double start = now_seconds();
    for (auto _ : state) {
        simulated_learner same = weak_learner();
        const simulated_drill drill = simulate_drill(same, {weak_kana_code}, &weak, simulated_answers, history_end);
        share = weak_share(drill, drilled);
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_ms"] = each * 1e3;
    state.counters["unweighted_ms"] = plain * 1e3;
    state.counters["x_unweighted"] = each / plain;
    state.counters["weak_share"] = share;
}
BENCHMARK(BM_SimulatedWeakDrill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
