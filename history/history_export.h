// `rireki --csv` and `rireki --json`: the whole history written out, a run at a time.
#pragma once

#include <cstdio>
#include <string>

#include "history/run.h"

// The history at history_path() to out; 0 when it was written whole, 1 (the reason on standard
// error) otherwise. An empty or missing history is written as a header alone, or [].
int rireki_export_csv(FILE* out);
int rireki_export_json(FILE* out);

// The same from the history at path, with the reason to report.
int export_csv(const std::string& path, FILE* out, FILE* report);
int export_json(const std::string& path, FILE* out, FILE* report);

// The start of a run in ISO 8601 with its offset: "1993-07-05T23:03:00+09:00".
std::string iso_8601_start(int64_t started_utc, int32_t utc_offset_minutes);

// UTF-8 CSV: the header, then one row per run and character.
constexpr char csv_header[] = "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys";
std::string csv_rows(const run_record& run);

// One run as a JSON object.
std::string run_json(const run_record& run);
