// `rireki --import FILE`: the records of a statistics file brought into the history.
#pragma once

#include <cstdio>
#include <string>

#include "history/run.h"
#include "history/statistics_file_record.h"

// Brings the records of the statistics file into the history at history_path(); what was done
// (runs taken, runs already there, damaged records skipped) or why nothing was is said on
// standard error. 0 when the history holds every whole record of the file, 1 otherwise.
int rireki_import(const char* file);

// The same into the history at path, telling report.
int import_statistics_file(const char* file, const std::string& path, FILE* report);

// A record as a run: right = the rate times asked, rounded; the start is the time written less
// the practice time; the run's id comes from the record's text and from how many records of
// the same text came before it in the file (occurrence), so that a record imported again is
// recognised and two like records are both kept.
run_record run_of_statistics_record(const statistics_file_record& record, int occurrence);
