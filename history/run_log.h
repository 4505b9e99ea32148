// The answers of a run as they are typed, for its entry in the history: for each character of
// the run, how long its right answers took and what was typed in its place. The programs keep
// their own tallies of asked and right; run_of_log puts the two together when the run is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/run.h"

struct run_log {
    std::vector<int64_t> right_ms;                    // by the character's index in the run
    std::vector<std::vector<typed_instead>> instead;  // by the character's index, in first-typed order
    int64_t keys;                                     // answer keys typed, right or wrong
    int64_t mark_ms;                                  // when the question was shown, or the last key came
};

// The milliseconds of a clock that never goes back, for the answer times.
int64_t monotonic_ms();

// A log for a run of characters characters, marked now.
void start_run_log(run_log* log, size_t characters);

// The question is shown now: the next answer is timed from here.
void mark_question_shown(run_log* log);

// An answer key came now: counts it and gives the milliseconds since the mark, then marks.
int64_t take_answer_key(run_log* log);

void note_right_answer(run_log* log, size_t index, int64_t ms);
void note_typed_instead(run_log* log, size_t index, const std::string& character);

// 32 hex digits from the system's random source.
std::string new_run_id();

// The minutes the local time is ahead of UTC at t.
int32_t utc_offset_minutes_at(int64_t t);

// What a program knows of its run besides the log.
struct run_facts {
    std::string program, lesson;  // UTF-8
    run_layout layout;
    int64_t started_utc;
    double seconds;
};

// One entry per character: characters[i] (UTF-8 display form) asked asked[i] times, right[i]
// of them right; the log gives the rest. The typed-instead lists come most often first.
struct character_count {
    std::string character;
    int32_t asked, right;
};
run_record run_of_log(const run_facts& facts, const std::vector<character_count>& counts, const run_log& log);
