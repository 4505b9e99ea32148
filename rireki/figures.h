// The figures the history program shows, gathered from the runs one at a time: the counts and
// streaks of the summary, the speed and accuracy of each day, and each character's tallies and
// trend. Runs may come in any order; finish_figures puts the days in order afterwards. Nothing
// here draws or reads files, so tables of runs test it.
//
// The pages show the latest days only, so only those are kept in full, however long the
// history: the figures of a history of years take no more memory than those of a month, besides
// one number for each day practised.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/run.h"
#include "history/weakness.h"

// What a run drilled, by the most asked kind of its characters: kana, or letters, digits and
// signs.
enum run_kind : int { kana_kind, letters_kind, kind_count };

// Whether a display form (UTF-8) is a kana or a kana sign (ア, ァ, ー, ゛, 。, 「, ・ ...).
bool is_kana_form(const std::string& form);

// Days are counted in the run's local time, from 1970-01-01.
int32_t local_day(int64_t utc_seconds, int32_t utc_offset_minutes);

// The days with practice that the pages show: the charts' latest days, which hold the summary's
// last fourteen too.
constexpr size_t kept_days = 30;

struct day_figures {
    int32_t day;
    int32_t runs;
    double seconds;
    double kind_seconds[kind_count];
    int64_t kind_keys[kind_count];
    int64_t kind_asked[kind_count];
    int64_t kind_right[kind_count];
};

// One character on one day.
struct character_day {
    int32_t day;
    int64_t asked;
    int64_t right;
    int64_t right_ms;
};

struct character_figures {
    std::string character;  // display form, UTF-8
    bool kana;
    int64_t asked, right, right_ms;
    std::vector<typed_instead> instead;  // summed over the runs; most often first after finishing
    std::vector<character_day> days;     // its latest kept_days days asked, in order
};

// A run's own figures, for the latest and the best.
struct run_figures {
    bool known;
    int64_t started_utc;
    int32_t utc_offset_minutes;
    std::string program, lesson;
    double seconds;
    int64_t keys, asked, right;
};

struct figures {
    int64_t runs = 0;
    double seconds = 0;
    std::vector<int32_t> practised;  // every day with practice; in order, once each, after finish_figures
    std::vector<day_figures> days;   // the latest kept_days days practised, in order
    std::vector<character_figures> characters;
    run_figures latest{};
    run_figures fastest{};   // most right characters a minute, of the runs long enough to count
    run_figures surest{};    // best accuracy, of the runs with enough questions to count

    std::unordered_map<std::string, int> character_index;  // into characters
    weakness_book weakness;  // the recent answers that rank the weakest, as the weak drills do
};

// No run lasts longer than a week; a record that says so is damaged.
constexpr double longest_run_seconds = 7 * 86400.0;

// A run counts for the fastest from this long, for the surest from this many questions.
constexpr double fastest_least_seconds = 60;
constexpr int64_t surest_least_asked = 50;

// Right characters and keys a minute, and the share right (0 to 1); 0 when there is no time or
// nothing was asked.
double per_minute(int64_t count, double seconds);
double share_right(int64_t right, int64_t asked);

void add_run(figures& f, const run_record& run);

// Puts the days practised in order and the keys typed instead most often first.
void finish_figures(figures& f);

// The streaks of days in a row with practice: the longest, and the one that reaches today (or
// yesterday, as today's practice may be still to come); 0 when neither was practised.
int32_t longest_streak(const figures& f);
int32_t current_streak(const figures& f, int32_t today);

// The practice seconds of day, one of the kept days, 0 when there was none.
double seconds_on(const figures& f, int32_t day);

// A key's trend: its characters' days summed day by day, in order.
std::vector<character_day> trend_of(const figures& f, const std::vector<int>& characters);
