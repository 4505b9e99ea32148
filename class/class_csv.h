// The class's runs as CSV: the rows of `rireki --csv` (history_export.h), written by the same
// code, and the learner's name after them.
#pragma once

#include <string>

#include "history/history_export.h"
#include "history/run.h"

const std::string& class_csv_header();  // csv_header ",learner", a line

std::string class_csv_rows(const run_record& run, const std::string& learner);
