// The weak course: everyday words chosen for the kana the learner misses most in romaji, as the
// history ranks them, worked out when the program starts.
#pragma once

#include <cstdint>
#include <vector>

#include "history/weakness.h"
#include "romaji/courses.h"

// The weakest kana the words are chosen for, the most words the course holds, and the romaji
// answers the history must hold first: with fewer the weakest are guesses.
constexpr int weak_course_kana = 8;
constexpr size_t weak_course_most_words = 200;
constexpr int64_t weak_course_least_answers = 50;

// The words of the weak course from the romaji runs' book: of the everyday words (word table
// indexes, in table order) those holding a weakest kana, the words made most of the weakest
// first (by their drill weight); none when the book holds too few answers.
std::vector<int> weak_course_words(const weakness_book& book, const std::vector<int>& everyday);

// The weakness of the history's romaji runs; an unreadable, missing or turned-off history is an
// empty book, and the course screen says the history is too short.
weakness_book romaji_weakness();
