// Any keys in the drill, on the lesson-characters screen and on the result pages: the run stays
// whole and the tallies count every character of every judged question.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/drill_run.h"
#include "drill/key_groups.h"
#include "drill/lesson.h"
#include "drill/result_pages.h"
#include "drill/statistics_file.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

const char* const lessons[] = {"a", "lhj + rhj", "kbrd", "got8 + got10 + c", "d4 d4s + d4j", "-101 kbrd + us"};

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words = {"ruda"};
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::vector<std::string> words = words_of(lessons[data[0] % (sizeof lessons / sizeof lessons[0])]);
    drill_options options{};
    options.time_limited = data[1] & 1;
    options.limit = data[1] >> 1;

    // Keys two bytes each; once they are used up the scripted keys give ESC and RETURN in turn,
    // which ends every screen.
    std::vector<key_press> keys;
    for (size_t i = 2; i + 1 < size; i += 2) keys.push_back({static_cast<uint16_t>(data[i] << 8 | data[i + 1]), 0});
    use_scripted_keys_on_screen(keys);
    read_options(words, &options, [](const char*) { return 0; });
    lesson built = build_lesson(words, options.keyboard);

    drill_run run;
    start_run(&run, &built, &options);
    start_question(&run);
    for (size_t presses = 0; presses < keys.size() + 1; ++presses) {
        mark_position(&run);
        set_scripted_clock(scripted_clock() + (presses % 7 == 0));
        key_outcome outcome = take_key(&run, read_key());
        if (outcome == key_ends_run) break;
        if (outcome == key_opens_help) run_lesson_characters_screen(&run);
        if (run.position < 0 || run.position >= built.length) std::abort();
    }
    end_run(&run);
    int64_t asked = 0;
    for (const tally& t : built.tallies) asked += static_cast<int64_t>(t.correct) + t.wrong;
    if (asked != static_cast<int64_t>(run.count) * built.length) std::abort();

    int result = show_result_pages(built.pool.c_str(), built.tallies.data());
    if (result != -1 && result != -2) std::abort();
    struct tm when = {};
    statistics_record(when, built.pool.c_str(), built.tallies.data(), run.elapsed, run.count, built.length);
    return 0;
}
