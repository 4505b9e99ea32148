// One run of a drill or of romaji as the learner's history keeps it. The history database, the
// history program's pages, its exports and the class server all speak of runs in these terms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class run_layout { jis, us101 };

// A character typed where another was asked, and how often.
struct typed_instead {
    std::string character;  // display form, UTF-8
    int32_t count;
};

// One character of the run's lesson: how often it was asked and typed right, and how long the
// right answers took, summed, so that the mean is right_ms / right.
struct character_result {
    std::string character;  // display form, UTF-8: "ａ", "カ", "■" for the space, "※" RETURN, "◎" BS, "★" TAB
    int32_t asked;
    int32_t right;
    int64_t right_ms;
    std::vector<typed_instead> instead;  // most often first
};

struct run_record {
    std::string id;             // unique over every machine (random, 32 hex digits): a second send is harmless
    int64_t started_utc;        // seconds since 1970-01-01 00:00 UTC
    int32_t utc_offset_minutes; // the local time's offset at the start (Japan: +540)
    std::string program;        // "ruda" or "romaji"
    std::string lesson;         // the drill's command line, or the romaji course's name, UTF-8
    run_layout layout;
    double seconds;             // practice time, without the lesson-characters screens
    int64_t keys;               // keys typed as answers, right or wrong
    std::vector<character_result> characters;  // in the order the record lists them
};
