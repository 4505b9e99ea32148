// A lesson as the drill asks it: the characters of each "+"-separated section, the sorted pool of
// all its characters, and one tally per pool character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drill/key_groups.h"
#include "drill/weak_drill.h"

// Wide enough for a practice time of nearly twelve hours of fast typing.
struct tally {
    int32_t correct;
    int32_t wrong;
};

struct lesson {
    int length;                          // sections, which is the characters per question
    std::vector<std::string> sections;   // section pools, in the order their codes were written
    std::string pool;                    // every character of the lesson once, by byte value
    std::vector<tally> tallies;          // tallies[i] belongs to pool[i]
    // How often each pool character is asked against the others of its section; empty, and every
    // character alike, unless a weak code is on the line.
    std::vector<double> weights;
};

// first, then each character of second that first does not hold, in newly allocated memory
// (free with free); null when the memory cannot be allocated.
char* merge_characters(const char* first, const char* second);

// The two bytes compared as unsigned values: -1, 0 or 1.
int compare_characters(const void* a, const void* b);

bool is_option_word(const std::string& word);

// The question stands on one row from column 41 - length: no more sections fit.
constexpr int most_sections = 40;

// Builds the section pools, the sorted character pool and zeroed tallies, the group codes naming
// keys of keyboard (the one the options chose). A section left without characters (no lesson on
// the line, or "-101" where a code belongs) is drilled with the default set. The weak codes take
// their characters and weights from weak; without it they are words outside the vocabulary.
lesson build_lesson(const std::vector<std::string>& words, drill_keyboard keyboard, const weak_sets* weak = nullptr);

// The weak codes among the lesson words of the line (before the first option).
bool lesson_names_weak_code(const std::vector<std::string>& words, weak_kind kind);

// The index in words of the first word of the lesson that is neither a group code nor "+", or 0
// when every one is: a typing mistake would otherwise drill the default set without a word.
size_t first_unknown_code(const std::vector<std::string>& words);

// The index of character in the pool, found by bisection; -1 when it is not there.
int pool_index(const lesson& drill_lesson, uint8_t character);
