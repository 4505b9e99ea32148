// Reading the drill command line.
#include "drill/command_line.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

#include "drill/key_groups.h"
#include "drill/lesson.h"
#include "drill/practice_time.h"
#include "drill/start_up_message.h"
#include "drill/statistics_file.h"
#include "screen/screen.h"

// The name is compared with case and without its last extension only: "C:\KBD\ruda.exe" leaves
// "ruda" and is true, "ruda.old.exe" leaves "ruda.old" and is false. A null word is false.
bool started_as_ruda(const char* word0) {
    if (!word0) return false;
    // The folder goes first, so that a '.' in a folder name cannot cut the path.
    const char* name = word0;
    for (const char* c = word0; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    const char* dot = std::strrchr(name, '.');
    size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    return length == 4 && std::strncmp(name, "ruda", 4) == 0;
}

std::string own_program_file(const char* word0) {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no closing zero, so the string is built from the length. A length equal to
    // the buffer's may mean a cut path, so it counts as a failure and word0 is used.
    if (length > 0 && static_cast<size_t>(length) < sizeof path) return std::string(path, static_cast<size_t>(length));
    return word0 ? word0 : "";
}

option_failure read_options(const std::vector<std::string>& words, drill_options* options,
                            int (*can_append)(const char* name)) {
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        bool has_next = i + 1 < words.size();
        if (word == "-file") {
            // The name after "-file" is optional: in "-file -101" the next word is an option, so
            // the default name is used and "-101" is left for the next turn.
            if (has_next && !is_option_word(words[i + 1])) {
                options->file_name = words[++i];
            } else {
                options->file_name = "STATISTC.KBD";
            }
            // The file is tried at once, so in "-file a -file b" both are tried and b stays. A
            // refusal returns before statistics_wanted is set, though file_name already holds the
            // refused name.
            if (int error = can_append(options->file_name.c_str()))
                return {file_cannot_open, options->file_name, error};
            options->statistics_wanted = 1;
        } else if (word == "-time") {
            // Unlike "-file", the word after "-time" is taken as the value even if it looks like
            // an option; null stands for no word at all. A malformed value is copied into a
            // std::string, which cannot take null, so null has to come back as missing.
            const char* value = has_next ? words[i + 1].c_str() : nullptr;
            practice_time_reading reading = read_practice_time(value);
            if (reading.status == practice_time_missing) return {practice_time_missing_value, "", 0};
            if (reading.status == practice_time_malformed) return {practice_time_bad_value, value, 0};
            options->time_limited = 1;
            options->limit = reading.limit;
            ++i;
        } else if (word == "-101") {
            options->keyboard = keyboard_101;
        }
    }
    return {options_read, "", 0};
}

int statistics_file_can_append(const char* name) { return can_append_file(name); }

// The braces start every number at zero, so an option not given reads as off. read_options only
// returns what failed; the reporting is done here, by handing the faulty value, or null for a
// missing one, to parse_practice_time.
drill_options read_drill_options(const std::vector<std::string>& words) {
    drill_options options{};
    option_failure failure = read_options(words, &options, statistics_file_can_append);
    switch (failure.kind) {
        case options_read:
            break;
        case file_cannot_open:
            refuse_statistics_file({"ruda", "drill"}, failure.text.c_str(), failure.error);
        case practice_time_missing_value:
            parse_practice_time(nullptr, &options.limit, &options.time_limited);
            break;
        case practice_time_bad_value:
            parse_practice_time(failure.text.c_str(), &options.limit, &options.time_limited);
            break;
    }
    return options;
}
