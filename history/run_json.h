// A run as JSON, the form the class server and the learners' programs send each other:
//   {"id":"…32 hex…","started":"1993-07-05T23:03:00+09:00","started_utc":…,
//    "utc_offset_minutes":540,"program":"ruda","lesson":"…","layout":"JIS","seconds":61.5,
//    "keys":240,"characters":[{"character":"カ","asked":12,"right":10,"right_ms":8300,
//                              "instead":{"キ":2}}]}
// the form `rireki --json` writes a run in, by the same code (its "started", for people, is not
// read back).
// The reader is strict: every field present and of its type, every number and string within the
// bounds below, the strings UTF-8. What a drill cannot have written is refused, with the reason.
#pragma once

#include <string>
#include <string_view>

#include "history/run.h"

// The history's own writer (history_export.h).
std::string run_to_json(const run_record& run);

// False, with the reason in *why, when text is not one run within the bounds.
bool run_from_json(std::string_view text, run_record* run, std::string* why);

// The bounds of a run as read: far above any drill's, low enough that a run stays small.
constexpr size_t run_json_max_bytes = 256 * 1024;
constexpr size_t run_max_characters = 1024;
constexpr size_t run_max_instead = 32;
constexpr size_t run_max_lesson_bytes = 512;
constexpr size_t run_max_character_bytes = 16;
