// The romaji run as the learner's history keeps it: the course as the lesson, each kana of the
// run with its answer times and the keys typed instead of it.
#pragma once

#include "history/run.h"
#include "romaji/romaji_run.h"

run_record romaji_history_record(const romaji_run& run, const kana_pool& pool, double elapsed);

// Times the kana that a key typed in full, from the word shown or the last kana typed; the time
// is shared among them when one key typed more than one.
void time_kana_typed(romaji_run* run, size_t first_kana, size_t kana_count);
