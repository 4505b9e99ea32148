// The courses of the romaji program: the kana rows one after another (each with the rows before
// it), the voiced sounds, the contracted sounds, the small っ, the long vowel, katakana words and
// everyday words. Each takes the words of the word table that fit it.
#pragma once

#include <vector>

#include "romaji/kana.h"

struct course {
    const char* name;    // Shift-JIS, as the course screen shows it
    const char* kana;    // Shift-JIS: the kana the course brings in, shown beside the name
};

extern const course courses[];
extern const int course_count;

// Whether the word whose reading is reading (as shown) and sounds (in hiragana) belongs to
// course c.
bool course_takes(int c, const kana_text& reading, const kana_text& sounds);

// The indexes in the word table of the words of every course, found in one pass over the table.
struct course_words {
    std::vector<std::vector<int>> words;  // words[c] for course c
};
course_words find_course_words();

// The same, found once for the whole program.
const course_words& words_of_courses();
