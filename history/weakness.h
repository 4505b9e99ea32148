// How weak a character is, from the learner's history. A rate from a handful of questions says
// little: two right of two is no better sign than 95 of 100. So characters are judged by the
// lower bound of the Wilson score interval of their rate, which stays low until enough questions
// back it up. Old practice says less about today's hands than new: each time a character is
// asked in a later run, what came before counts for less, half as much after
// weakness_half_life_runs such runs. The time of the right answers is the second measure: of two
// characters as sure, the slower is the weaker.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/run.h"

// The interval's width: 1.96 standard deviations, a 95 % interval.
constexpr double weakness_confidence_z = 1.96;

// A character's earlier answers count half as much after it was asked in this many later runs.
constexpr double weakness_half_life_runs = 3;

// The lower bound of the Wilson interval of right / asked, from 0 to 1; 0 when nothing was asked.
// right is taken as at most asked and at least 0. The counts may be weighted, so not whole.
double accuracy_lower_bound(double right, double asked);

struct weakness_counts {
    double asked;
    double right;
    double mean_right_ms = 0;  // the second measure: slower is weaker when the bounds are equal
};

// The indices of the counts that were asked at all, weakest first, at most `most` of them (all
// when negative): the lowest bound first; on equal bounds the slower, then the more often asked
// (the surer), then the lower index.
std::vector<int> weakest_first(const std::vector<weakness_counts>& counts, int most);

// One character's answers, the older weighed down by age.
struct character_weakness {
    std::string character;  // display form, UTF-8, as the run record has it
    double asked = 0;       // weighted
    double right = 0;       // weighted
    double right_ms = 0;    // weighted time of the right answers
    int64_t answers = 0;    // every question ever asked of it, unweighted
};

// The weighted share right: the estimate of the learner's accuracy today; 0 when never asked.
double recent_accuracy(const character_weakness& c);
// The lower bound of the weighted share.
double weakness_bound(const character_weakness& c);
// The weighted mean time of a right answer in milliseconds; 0 when none was right.
double mean_right_ms(const character_weakness& c);

struct weakness_book {
    std::vector<character_weakness> characters;  // in the order they were first met
    std::unordered_map<std::string, int> index;  // display form to characters
};

// Adds a run's answers; runs go in the order they started (as the history gives them).
void add_run_weakness(weakness_book& book, const run_record& run);

// The weakness figures of a character, for weakest_first.
weakness_counts counts_of(const character_weakness& c);

// How often a weak drill asks a character, against the others of its drill: weak_floor plus the
// square of the share its bound leaves missed, from weak_floor for one surely always right up to
// weak_floor + 1 for one never right.
constexpr double weak_floor = 0.1;
double drill_weight(const character_weakness& c);
