// A run as it crosses between a program and the page that keeps the history (IndexedDB, through
// platform/web/page/history.js): its fields in a fixed order, each its length in bytes, a colon
// and the bytes. The numbers are decimal text, the characters the database's JSON
// (characters_json.h); the last field, the run's CSV rows, is the page's, which offers them for
// download, and is not read back.
#pragma once

#include <string>
#include <string_view>

#include "history/run.h"

std::string run_fields(const run_record& run);

// The run that starts at *at in text, *at moved past it; false when no whole run starts there.
bool read_run_fields(std::string_view text, size_t* at, run_record* run);
