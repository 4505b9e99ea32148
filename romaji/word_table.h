// The words the romaji program asks: common words of the EDICT dictionary (EDRDG, Creative
// Commons Attribution-ShareAlike 3.0), extracted from Debian's edict package at build time by
// tools/edict2words into the build folder.
#pragma once

#include <cstddef>

// Widths the screen has room for, in bytes: a headword of twelve kanji, a reading of twelve kana,
// a gloss on one row of the question box.
constexpr size_t word_headword_limit = 24;
constexpr size_t word_reading_limit = 24;
constexpr size_t word_gloss_limit = 60;

struct word_entry {
    const char* headword;  // Shift-JIS: kanji, kana, full-width letters and signs
    const char* reading;   // Shift-JIS: hiragana, katakana and the long-vowel mark alone
    const char* gloss;     // printable ASCII
};

extern const word_entry word_table[];
extern const int word_table_size;
