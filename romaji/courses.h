// The courses of the romaji program: the kana rows one after another (each with the rows before
// it), the voiced sounds, the contracted sounds, the small っ, the long vowel, katakana words and
// everyday words. Each takes the words of the word table that fit it.
#pragma once

#include <cstdint>
#include <vector>

#include "romaji/kana.h"

// What decides the words a course takes (course_takes).
enum course_rule : uint8_t {
    kana_row_rule,    // the plain kana of its row and the rows before it, one of its row at least
    voiced_rule,      // voiced and half-voiced kana among plain ones
    contracted_rule,  // small ゃゅょ, with voiced kana or without
    small_tsu_rule,   // the small っ, with all the above
    long_vowel_rule,  // the long-vowel mark
    katakana_rule,    // katakana alone
    everyday_rule,    // any word
    weak_rule,        // none from the table: the learner's weakest kana choose them (weak_words.h)
};

// One course as the course screen lists it; the table of them is the romaji program's courses.
struct course {
    const char* name;  // Shift-JIS, as the course screen shows it
    const char* kana;  // Shift-JIS: the kana the course brings in, shown beside the name; for a
                       // kana-row course, its row, which the rule takes the words of
    course_rule rule;
};

extern const course courses[];
extern const int course_count;
// The courses of the dictionary, before the weak course, which comes last.
extern const int dictionary_course_count;
extern const int weak_course;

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
