// The romaji program's costs: one judged key with the frame composed after it, beside the drill's
// judged key and a frame compose measured in the same run; and the start-up with the word table,
// headless, from exec to the course screen waiting for its first key, beside a bare fork and exec
// of a program that does nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
#include "romaji/courses.h"
#include "romaji/judge.h"
#include "romaji/romaji_run.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

std::vector<uint8_t> frame(screen_width_px * screen_height_px * 3);

// The drill's judged key press with its frame, as the drill's own benchmark measures it: the
// whole keyboard, right and wrong answers in turn.
double drill_key_seconds() {
    use_scripted_keys_on_screen({});
    static drill_options options{};
    static lesson drill_lesson;
    static drill_run run;
    drill_lesson = build_lesson({"ruda", "kbrd"}, pc98_keyboard);
    start_run(&run, &drill_lesson, &options);
    start_question(&run);
    machine.graphics_shown = true;
    bool right = true;
    return median_seconds(15, 200, [&] {
        uint8_t c = static_cast<uint8_t>(run.question[0]);
        take_key(&run, right ? (0x2000 | c) : 0x3A00);
        right = !right;
        compose_frame_rgb(planes_of(machine), frame.data(), true);
        benchmark::ClobberMemory();
    });
}

// The next key of the guide, and now and then a key no spelling begins with.
char next_key(const romaji_run& run, int n) {
    if (n % 8 == 7) return '[';
    std::string guide = guide_of(run.judge, run.choices);
    return guide[run.judge.typed.size()];
}

void BM_RomajiJudgedKeyWithFrame(benchmark::State& state) {
    const double drill_key = drill_key_seconds();
    use_scripted_keys_on_screen({});
    static romaji_options options{};
    static romaji_run run;
    const course_words& words = words_of_courses();
    // The everyday words, the last course of the dictionary: the weak course after it has words
    // only from a learner's history.
    const int everyday = dictionary_course_count - 1;
    start_romaji_run(&run, everyday, &words.words[static_cast<size_t>(everyday)], &options);
    machine.graphics_shown = true;
    // The frame of the romaji screen itself, which holds more text than the drill's.
    const double compose = compose_seconds(machine);
    int n = 0;
    const double start = now_seconds();
    for (auto _ : state) {
        take_romaji_key(&run, 0x2000 | static_cast<uint8_t>(next_key(run, n++)));
        compose_frame_rgb(planes_of(machine), frame.data(), true);
        benchmark::ClobberMemory();
    }
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_us"] = each * 1e6;
    state.counters["drill_key_us"] = drill_key * 1e6;
    state.counters["compose_us"] = compose * 1e6;
    state.counters["x_drill_key"] = each / drill_key;
    state.counters["x_compose"] = each / compose;
    state.counters["words_typed"] = run.words_typed;
}

// Starts program with the arguments and waits for it, its output thrown away.
void run_program(const char* program, const char* const* argv) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(program, const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

void BM_RomajiStartUpHeadless(benchmark::State& state) {
    // An empty key script: the program ends when the course screen asks for its first key.
    char folder[] = "/tmp/romaji-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string keys = std::string(folder) + "/keys";
    close(open(keys.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    setenv("RUDATYPE_DISPLAY", "headless", 1);
    setenv("RUDATYPE_KEYS", keys.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder, 1);

    const char* const bare[] = {"/bin/true", nullptr};
    const double bare_exec = median_seconds(9, 10, [&] { run_program(bare[0], bare); });
    const double courses = median_seconds(9, 3, [] { benchmark::DoNotOptimize(find_course_words()); });

    const std::string romaji = std::string(RUDATYPE_BIN_DIR) + "/romaji";
    const char* const argv[] = {romaji.c_str(), nullptr};
    const double start = now_seconds();
    for (auto _ : state) run_program(argv[0], argv);
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    state.counters["each_ms"] = each * 1e3;
    state.counters["bare_exec_ms"] = bare_exec * 1e3;
    state.counters["courses_ms"] = courses * 1e3;
    state.counters["x_bare_exec"] = each / bare_exec;
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_RomajiJudgedKeyWithFrame);
BENCHMARK(BM_RomajiStartUpHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
