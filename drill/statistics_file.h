// The statistics file: one record appended per drill, Shift-JIS text with CR LF line ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "drill/lesson.h"

// The record of a drill whose end the local time when says.
std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length);

// Appends the record, dated by the clock now, to the file. A record that cannot be written whole
// is reported on the screen at the text position; the file keeps what it held.
void append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length);
