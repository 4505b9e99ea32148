// The romaji run: a word at a time from the course, in kanji, in kana and in English, typed in
// romaji key by key under a guide; a miss is answered with a reproach and not taken, a word typed
// to its end with praise, and the next word follows. ESC, or the practice time running out, ends
// the run.
//
// A run is driven one key press at a time, as the drill's is: take_romaji_key with each key, and
// run_romaji does exactly that with read_key until the run ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "drill/feedback.h"
#include "drill/lesson.h"
#include "history/run_log.h"
#include "romaji/judge.h"
#include "romaji/kana.h"

// The printable ASCII keys, whose misses are told apart.
constexpr int first_key_counted = 0x21;
constexpr int keys_counted = 0x7E - first_key_counted + 1;

// What one kana has come to over the run.
struct kana_score {
    tally typed;                    // correct: typed in full; wrong: a key missed at it
    int32_t instead[keys_counted];  // the misses at it by the key typed
    bool asked;                     // it stood in a word of the run
};

struct romaji_options {
    int16_t time_limited;
    int32_t limit;  // practice time in seconds
};

// The words of the run come from a course; recent ones are not asked again at once.
constexpr int recent_words = 8;

struct romaji_run : feedback_state {
    int course;
    const std::vector<int>* words;   // the course's words, as indexes in the word table
    const romaji_options* options;
    int word;                        // the word asked, an index in the word table
    int recent[recent_words];        // the words asked last, -1 where none
    word_judge judge;
    spelling_choices choices;
    std::vector<kana_score> scores;  // by kana code from first_kana_code
    int32_t kana_typed, keys_taken, keys_missed, words_typed;
    time_t start_time, end_time;
    bool lock_notice_shown;          // the kana lock is on, and the screen says so
    bool spellings_shown;            // HELP showed the spellings of the kana being typed
    int marker_column;               // the guide's marker, 0 when none is drawn
    char guide_key;                  // the key under the marker, 0 when none
    double elapsed;                  // set when the run ends
    bool ended;
    run_log log;                     // the kana's answer times and the keys, for the history
};

enum romaji_key_outcome { romaji_key_handled, romaji_key_ends_run };

// Draws the boxes, shows the first word and starts the clock.
void start_romaji_run(romaji_run* run, int course, const std::vector<int>* words, const romaji_options* options);

// One key press: ESC ends the run, HELP shows the spellings of the kana being typed, a kana (the
// kana lock is on) is pointed out, a printable key is judged, anything else is dropped.
romaji_key_outcome take_romaji_key(romaji_run* run, int key);

// The run time so far, in seconds.
double romaji_seconds(const romaji_run* run);

// Ends the run: its time is kept and its boxes leave the screen.
void end_romaji_run(romaji_run* run);

// The whole run, from the first word to its end. The keyboard picture lights the guide's next key
// while the run waits for a key (expect_guide_key).
void run_romaji(romaji_run* run, int course, const std::vector<int>* words, const romaji_options* options);

// The kana of the run in Shift-JIS order, as display forms (two bytes each), with their tallies;
// only the kana that stood in a word of the run.
struct kana_pool {
    std::string forms;
    std::vector<tally> tallies;
    std::vector<char16_t> kana;
};
kana_pool pool_of_run(const romaji_run* run);
