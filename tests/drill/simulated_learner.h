// A simulated learner: types drills through the real drill run, key by key on the scripted
// keyboard, getting each character wrong at the rate it is given and taking the answer time it
// is given, so that the weakness figures and the weak drills can be checked against a known
// truth. Its random choices come from a seed of its own; the drill's from the scripted clock.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/drill_history.h"
#include "drill/drill_run.h"
#include "drill/lesson.h"
#include "screen/screen_machine.h"

constexpr size_t learner_bytes = 256;

struct simulated_learner {
    std::vector<double> error_rate = std::vector<double>(learner_bytes, 0.05);
    std::vector<int> answer_ms = std::vector<int>(learner_bytes, 400);
    std::mt19937 random;
};

struct simulated_drill {
    run_record record;
    std::vector<int64_t> questions = std::vector<int64_t>(learner_bytes, 0);  // fresh questions, not repeats
};

// The key press that types character c, as the keyboard gives it.
inline int learner_key(uint8_t c) {
    switch (c) {
        case '\b': return 0x0E08;
        case '\t': return 0x0F09;
        case '\r': return 0x1C0D;
        default: return 0x2000 | c;  // the key code does not matter to the drill
    }
}

// One drill of the lesson words (after the program's name), answered `answers` times.
inline simulated_drill simulate_drill(simulated_learner& learner, const std::vector<std::string>& lesson_words,
                                      const weak_sets* weak, int answers, int64_t clock) {
    std::vector<std::string> words = {"ruda"};
    words.insert(words.end(), lesson_words.begin(), lesson_words.end());
    use_scripted_keys_on_screen({}, clock);
    drill_options options{};
    lesson drill_lesson = build_lesson(words, options.keyboard, weak);
    drill_run run{};
    start_run(&run, &drill_lesson, &options);
    start_question(&run);

    simulated_drill result;
    std::vector<int64_t> right_ms(drill_lesson.pool.size(), 0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    bool repeat = false;
    while (run.count < answers) {
        const std::string question = run.question;
        bool all_right = true;
        for (char asked : question) {
            const uint8_t c = static_cast<uint8_t>(asked);
            if (!repeat) ++result.questions[c];
            const bool wrong = chance(learner.random) < learner.error_rate[c];
            const int index = pool_index(drill_lesson, c);
            // A wrong key is the pool's next character, which the drill takes as an answer.
            const uint8_t typed = wrong ? static_cast<uint8_t>(drill_lesson.pool[(static_cast<size_t>(index) + 1) % drill_lesson.pool.size()]) : c;
            if (typed == c) right_ms[static_cast<size_t>(index)] += learner.answer_ms[c];
            all_right = all_right && typed == c;
            mark_position(&run);
            take_key(&run, learner_key(typed));
        }
        repeat = !all_right;
    }
    // The drill times its answers by the real clock; the learner's own times stand in.
    run.log.right_ms = right_ms;
    result.record = drill_history_record(run, lesson_of_command_line(words), 60.0);
    result.record.started_utc = clock;
    return result;
}
