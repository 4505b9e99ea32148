// The weak drills: the group codes "nigate" (the learner's twelve weakest kana) and "nigatea"
// (the twelve weakest letters, digits and signs), worked out from the history when the drill
// starts, each character with the weight the drill asks it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drill/key_groups.h"
#include "history/weakness.h"

constexpr const char* weak_kana_code = "nigate";
constexpr const char* weak_letters_code = "nigatea";

// The characters a weak drill holds, and the answers of their kind the history must hold first:
// with fewer the weakest are guesses.
constexpr int weak_drill_characters = 12;
constexpr int64_t weak_drill_least_answers = 50;

enum weak_kind { weak_kana, weak_letters };

// The weak kind code names; false for any other word.
bool weak_code_kind(const std::string& code, weak_kind* kind);

struct weak_set {
    bool enough;             // the history held weak_drill_least_answers of the kind
    int64_t answers;         // the answers of the kind the history holds
    std::string characters;  // weakest first, the drill's bytes
    std::vector<double> weights;  // weights[i] belongs to characters[i]
};

// The weakest characters of kind among those of keyboard that the book knows.
weak_set weak_characters(const weakness_book& book, weak_kind kind, drill_keyboard keyboard);

// The weakness of the history's runs on keyboard's layout; false with *message when the history
// cannot be read. A history that is off or missing is an empty book.
bool weakness_of_history(drill_keyboard keyboard, weakness_book* book, std::string* message);

// Both weak sets of a lesson line, by weak_kind; a set the line does not name stays empty.
struct weak_sets {
    weak_set sets[2];
};
