// The statistics file: one record appended per drill, Shift-JIS text with CR LF line ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "drill/lesson.h"

// The record of a drill whose end the local time when says.
std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length);

// Appends the record, dated by the clock now, to the file; true when it went in whole. A record
// that cannot go in whole leaves the file as it was and is said to the shell, with the reason,
// once the screen is put back at the end; showing it on the screen is the caller's part.
bool append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length);

// The message for a statistics file that cannot be opened or written, at the text position.
void show_statistics_file_failure(const char* file_name);
