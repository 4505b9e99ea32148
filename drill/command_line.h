// The drill command line: the launch guard's own name, and the options "-file", "-time", "-101".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drill/key_groups.h"

// True when the program file named by word 0, without its folder and its extension, is "ruda".
bool started_as_ruda(const char* word0);

// The path of the running program's own file as the system reports it. The starting program
// chooses word 0 (through a link of another name, or outright), so word0 stands in only where
// the system cannot tell.
std::string own_program_file(const char* word0);

struct drill_options {
    int16_t statistics_wanted;
    std::string file_name;        // the statistics file; any length the system takes
    int16_t time_limited;
    int32_t limit;                // practice time in seconds
    drill_keyboard keyboard;      // keyboard_101 after "-101"
};

enum option_failure_kind { options_read, file_cannot_open, practice_time_missing_value,
                           practice_time_bad_value };

struct option_failure {
    option_failure_kind kind;
    std::string text;             // the file name or the practice-time value at fault
    int error;                    // file_cannot_open: why (file_error_text)
};

// Walks the words (words[0] is the program), acting on every option word in order and stopping
// at the first failure. can_append is asked for each statistics file as it is named (0, or the
// error that refuses it); the program's one creates the file. "-101" chooses the 101-key
// keyboard for every group code.
option_failure read_options(const std::vector<std::string>& words, drill_options* options,
                            int (*can_append)(const char* name));

// Opens name for appending, creating it empty if need be, and closes it again: 0, or why the file
// cannot take records. Only a file that can take a record without blocking is accepted: a named
// pipe is not, nor a device that refuses every write.
int statistics_file_can_append(const char* name);

// The options of the program's own command line; a failure is reported on the screen and ends
// the program (a refused statistics file with its reason, on the screen and to the shell, and a
// failure status).
drill_options read_drill_options(const std::vector<std::string>& words);
