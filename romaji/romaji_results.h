// The closing screens of a romaji run, in the drill's look: the time and the speeds in the drill's
// box (kana and keys a minute, and the share of keys typed right), the kana missed most with the
// keys typed instead, and the drill's result pages for every kana of the run; then the record in
// the statistics file, in the drill's format with the kana as the characters.
#pragma once

#include <string>

#include "romaji/romaji_run.h"

constexpr char romaji_statistics_file[] = "STATISTC.KBD";

// The second line of the time and speed box: kana a minute (the drill's speed text), keys a
// minute and the accuracy.
std::string romaji_speed_line(double elapsed, int32_t kana_typed, int32_t keys_taken, int32_t keys_missed);

// The line of the kana missed most, each with its misses and the keys typed instead, as many as
// fit in width columns; "" when nothing was missed.
std::string missed_kana_line(const romaji_run* run, int width);

// Shows everything and waits on the result pages: -1 for RETURN, -2 for ESC.
int show_romaji_results(const romaji_run* run, const kana_pool& pool);

// Appends the run's record to the file, whole or not at all; 0, or the error when it did not go
// in, which is then said to the shell at the end, as the drill says it.
int append_romaji_record(const char* file_name, const romaji_run* run, const kana_pool& pool);
