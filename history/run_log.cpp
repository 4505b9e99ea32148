/*
 * Times and tallies the answers of a run, then joins them with the program's own counts into a
 * run_record. start_run_log comes first, since it sizes the lists that later notes index into.
 * Each take_answer_key gives the time since the shared mark, for the caller to pass to
 * note_right_answer when the answer was right. run_of_log reads the finished log without changing
 * it.
 */
#include "history/run_log.h"

#include <algorithm>
#include <ctime>
#include <random>

int64_t monotonic_ms() {
    // Not <chrono>: its literals do not survive the code page 932 execution character set.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds are cut, not rounded: 5 s and 7,900,000 ns give 5007.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void start_run_log(run_log* log, size_t characters) {
    *log = run_log{};
    log->right_ms.assign(characters, 0);
    log->instead.assign(characters, {});
    log->mark_ms = monotonic_ms();
}

void mark_question_shown(run_log* log) { log->mark_ms = monotonic_ms(); }

int64_t take_answer_key(run_log* log) {
    // One clock reading serves as the end of this answer and the start of the next, so no time is
    // lost between them.
    int64_t now = monotonic_ms();
    int64_t ms = now - log->mark_ms;
    log->mark_ms = now;
    ++log->keys;
    return ms;
}

void note_right_answer(run_log* log, size_t index, int64_t ms) {
    // An index past the size given to start_run_log is ignored; the key itself stays counted.
    if (index < log->right_ms.size()) log->right_ms[index] += ms;
}

void note_typed_instead(run_log* log, size_t index, const std::string& character) {
    if (index >= log->instead.size() || character.empty()) return;
    for (typed_instead& t : log->instead[index])
        if (t.character == character) {
            ++t.count;
            return;
        }
    // Appending keeps first-typed order, which run_of_log relies on to settle equal counts.
    log->instead[index].push_back({character, 1});
}

std::string new_run_id() {
    std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int word = 0; word < 4; ++word) {
        // Four words of 32 bits, eight hex digits each, lowest four bits first, make the 32
        // digits.
        uint32_t bits = source();
        for (int k = 0; k < 8; ++k, bits >>= 4) id.push_back(digits[bits & 0xF]);
    }
    return id;
}

int32_t utc_offset_minutes_at(int64_t t) {
    time_t when = static_cast<time_t>(t);
    struct tm local;
    if (!localtime_r(&when, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

run_record run_of_log(const run_facts& facts, const std::vector<character_count>& counts, const run_log& log) {
    run_record run;
    run.id = new_run_id();
    run.started_utc = facts.started_utc;
    run.utc_offset_minutes = utc_offset_minutes_at(facts.started_utc);
    run.program = facts.program;
    run.lesson = facts.lesson;
    run.layout = facts.layout;
    run.seconds = facts.seconds;
    run.keys = log.keys;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The counts decide which characters appear: one without a log entry gets 0 ms and an
        // empty list, and log entries past the counts are dropped.
        character_result c{counts[i].character, counts[i].asked, counts[i].right, 0, {}};
        if (i < log.right_ms.size()) c.right_ms = log.right_ms[i];
        if (i < log.instead.size()) c.instead = log.instead[i];
        // Most often first; among equals, the one typed first.
        std::stable_sort(c.instead.begin(), c.instead.end(),
                         [](const typed_instead& a, const typed_instead& b) { return a.count > b.count; });
        run.characters.push_back(std::move(c));
    }
    return run;
}
