// The class's runs as CSV: the columns of `rireki --csv`, one row per run and character, and the
// learner's name after them.
#pragma once

#include <string>

#include "history/run.h"

constexpr char class_csv_header[] =
    "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys,learner\n";

// The start in ISO 8601 with its offset: "1993-07-05T23:03:00+09:00".
std::string started_text(int64_t started_utc, int32_t utc_offset_minutes);

std::string class_csv_rows(const run_record& run, const std::string& learner);
