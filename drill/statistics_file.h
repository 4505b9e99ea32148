// The statistics file: one record appended per drill, Shift-JIS text with CR LF line ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "drill/lesson.h"

// The record of a drill whose end the local time when says.
std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length);

// Appends the record, dated by the clock now, to the file; 0 when it went in whole, else the
// error (file_error_text). A record that cannot go in whole leaves the file as it was, is said to
// the shell, with the reason, once the screen is put back at the end, and makes the session end
// with a failure status (note_statistics_failure); showing it on the screen is the caller's part.
int append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length);

// The same for characters given by their display forms, two bytes each (forms holds 2 * n
// bytes); the romaji program records its kana this way. The message for the shell names the
// program and what it records ("ruda", "drill").
std::string statistics_record_of_forms(const struct tm& when, const char* forms, int n, const tally* tallies,
                                       double elapsed, int32_t count, int length);
struct record_owner {
    const char* program;
    const char* run;
};
int append_statistics_of_forms(const record_owner& owner, const char* file_name, const char* forms, int n,
                                const tally* tallies, double elapsed, int32_t count, int length);

// The message for a statistics file that cannot be opened or written, at the text position, with
// the reason on the line below it.
void show_statistics_file_failure(const char* file_name, int error);

// A record that could not be appended, said where the learner looks once the closing screens
// are over: on a cleared screen of its own, like the other errors, until a key.
void show_lost_record(const char* file_name, int error);

// A statistics file refused at start-up: the message and its reason on the screen until a key,
// the reason for the shell, and the program ends with the failure status (session_exit_status).
[[noreturn]] void refuse_statistics_file(const record_owner& owner, const char* file_name, int error);
