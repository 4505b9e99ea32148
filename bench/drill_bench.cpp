// The drill's costs beside the frame compose that every key press ends in: one judged key press
// (classification, judging, the feedback box, the tallies, and the frame composed after it) and
// building the pools of the largest lessons. Each benchmark times a frame compose in the same
// run and reports its cost in frames (the "x_compose" counter); a judged key press, frame
// included, should stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "drill/command_line.h"
#include "drill/drill_run.h"
#include "drill/key_groups.h"
#include "drill/lesson.h"
#include "platform/machine/compose.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

std::vector<uint8_t> frame(screen_width_px * screen_height_px * 3);

void report(benchmark::State& state, double start, double reference) {
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_us"] = each * 1e6;
    state.counters["compose_us"] = reference * 1e6;
    state.counters["x_compose"] = each / reference;
}

const std::vector<std::string> largest_lesson = {
    "ruda", "d4l", "d4ls", "+", "d3l", "d3ls", "+", "d2l", "d2ls", "+", "d1l", "d1ls", "+",
    "d1r", "d1rs", "+", "d2r", "d2rs", "+", "d3r", "d3rs", "+", "d4r", "d4rs"};

// The key press that types c: BS, TAB and RETURN are known by their key codes.
int typing(uint8_t c) {
    switch (c) {
        case 8: return 0x0E08;
        case 9: return 0x0F09;
        case 13: return 0x1C0D;
        default: return 0x2000 | c;
    }
}

// Right and wrong answers in turn, so that every key press redraws the feedback box.
template <bool with_frame>
void run_judged_keys(benchmark::State& state, std::vector<std::string> words) {
    use_scripted_keys_on_screen({});
    static drill_options options{};
    static lesson drill_lesson;
    static drill_run run;
    drill_lesson = build_lesson(words, pc98_keyboard);
    start_run(&run, &drill_lesson, &options);
    start_question(&run);
    machine.graphics_shown = true;
    const double reference = compose_seconds(machine);
    bool right = true;
    const double start = now_seconds();
    for (auto _ : state) {
        const int length = drill_lesson.length;
        for (int k = 0; k < length; ++k) {
            mark_position(&run);
            uint8_t c = static_cast<uint8_t>(run.question[k]);
            take_key(&run, right || k + 1 < length ? typing(c) : 0x3A00);
        }
        right = !right;
        if (with_frame) compose_frame_rgb(planes_of(machine), frame.data(), true);
        benchmark::ClobberMemory();
    }
    report(state, start, reference);
    state.counters["keys_per_question"] = drill_lesson.length;
    state.counters["judged"] = static_cast<double>(run.count);
}

void BM_JudgedKeyPressWithFrame(benchmark::State& state) { run_judged_keys<true>(state, {"ruda", "kbrd"}); }
void BM_JudgedKeyPressWithoutFrame(benchmark::State& state) { run_judged_keys<false>(state, {"ruda", "kbrd"}); }
// Eight keys a question, eight markers, the last key judged; timed per question.
void BM_QuestionOfTheLargestLessonWithFrame(benchmark::State& state) { run_judged_keys<true>(state, largest_lesson); }

void run_build(benchmark::State& state, const std::vector<std::string>& words) {
    use_scripted_keys_on_screen({});
    const double reference = compose_seconds(machine);
    const double start = now_seconds();
    for (auto _ : state) {
        lesson built = build_lesson(words, pc98_keyboard);
        benchmark::DoNotOptimize(built.pool.data());
    }
    report(state, start, reference);
}

void BM_BuildLargestLesson(benchmark::State& state) { run_build(state, largest_lesson); }
void BM_BuildWholeKeyboard(benchmark::State& state) { run_build(state, {"ruda", "kbrd"}); }

void BM_ComposeFrame(benchmark::State& state) {
    use_scripted_keys_on_screen({});
    machine.graphics_shown = true;
    for (auto _ : state) {
        compose_frame_rgb(planes_of(machine), frame.data(), true);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_ComposeFrame);
BENCHMARK(BM_JudgedKeyPressWithFrame);
BENCHMARK(BM_JudgedKeyPressWithoutFrame);
BENCHMARK(BM_QuestionOfTheLargestLessonWithFrame);
BENCHMARK(BM_BuildLargestLesson);
BENCHMARK(BM_BuildWholeKeyboard);
BENCHMARK_MAIN();
