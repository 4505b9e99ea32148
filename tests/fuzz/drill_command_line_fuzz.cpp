// Any command line: the options, the sections and pools, the practice time, the unknown codes,
// the help words, the host's form of the words and the launch guard's name test must neither
// crash nor overrun, the pools must hold together, and a refused file name reaches the shell
// without a control byte.
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/key_groups.h"
#include "drill/lesson.h"
#include "drill/practice_time.h"
#include "drill/time_and_speed.h"
#include "platform/text/host_text.h"
#include "platform/text/shown_text.h"
#include "screen/program_help.h"
#include "screen/strings.h"

namespace {

// No files are made while fuzzing; every other name can be appended to.
int refuse_some(const char* name) { return name[0] == 'x' ? EACCES : 0; }

// Words split at blanks, as the command line gives them; a NUL byte ends a word too.
std::vector<std::string> words_of(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"ruda"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == ' ' || c == '\t' || c == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = words_of(data, size);
    drill_options options{};
    option_failure failure = read_options(words, &options, refuse_some);
    // A refused name is echoed to the shell: harmless there, and short enough to read.
    if (failure.kind == file_cannot_open) {
        const std::string shown = shown_file_name(failure.text.c_str());
        if (!is_shown_text(shown) || shown.size() > shown_name_most || failure.error == 0) std::abort();
    }
    lesson built = build_lesson(words, options.keyboard);
    if (built.length != static_cast<int>(built.sections.size())) std::abort();
    if (built.pool.empty() || built.tallies.size() != built.pool.size()) std::abort();
    for (const std::string& section : built.sections) {
        if (section.empty()) std::abort();
        for (char c : section)
            if (pool_index(built, static_cast<uint8_t>(c)) < 0) std::abort();
    }
    // Sorted, each character once: the fuzz build stores kana as their one-byte CP932 codes too.
    for (size_t i = 1; i < built.pool.size(); ++i)
        if (static_cast<uint8_t>(built.pool[i - 1]) >= static_cast<uint8_t>(built.pool[i])) std::abort();

    // The unknown code is a word of the lesson that no code names, and the pool never drills it.
    size_t unknown = first_unknown_code(words);
    if (unknown >= words.size() || (unknown > 0 && (words[unknown] == "+" || is_group_code(words[unknown].c_str()))))
        std::abort();
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    help_word help = find_help_word(static_cast<int>(argv.size()), argv.data());
    if (help.kind != no_help_word && (help.index < 1 || help.index >= static_cast<int>(argv.size()))) std::abort();

    for (const std::string& word : words) {
        practice_time_reading reading = read_practice_time(word.c_str());
        if (reading.status == practice_time_read && (reading.limit < 60 || reading.limit > 43140)) std::abort();
        // ASCII and whole characters go there and back unchanged.
        std::string host = host_text_of_screen_text(word);
        if (screen_text_of_host_text(host).size() > host.size()) std::abort();
        started_as_ruda(word.c_str());
        char* characters = group_characters(word.c_str(), options.keyboard);
        std::free(characters);
    }

    if (size >= 12) {
        double elapsed;
        int32_t count;
        __builtin_memcpy(&elapsed, data, sizeof elapsed);
        __builtin_memcpy(&count, data + 8, sizeof count);
        if (elapsed != elapsed) elapsed = 0;  // a clock never gives NaN
        char time_text[time_text_size], speed_text[time_text_size];
        format_time_and_speed(elapsed, count, built.length, time_text, speed_text);
    }
    return 0;
}
