// The drill run: one question at a time, a character from each section, typed key by key,
// judged as a whole, answered with praise or reproach, and asked again until typed right.
//
// A run is driven one key press at a time: mark_position before each key is read, take_key with
// the key. run_drill does exactly that with read_key until the run ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/feedback.h"
#include "drill/lesson.h"
#include "history/run_log.h"

// The praise and reproach on row 12 are the run's feedback_state.
struct drill_run : feedback_state {
    lesson* drill_lesson;
    const drill_options* options;
    int32_t count;                // questions judged
    std::string question;         // the characters asked
    std::string answer;           // the keys typed so far
    int position;                 // the character being typed
    time_t start_time, end_time;
    double paused;                // seconds on lesson-characters screens
    bool help_open;               // the lesson-characters screen is up
    time_t help_opened;           // the clock when it opened
    double elapsed;               // set when the run ends
    bool ended;
    run_log log;                  // the answer times and the keys typed instead, for the history
    std::vector<int64_t> answer_ms;  // the time of each key of the question so far
};

enum key_meaning_kind { answer_key, help_key, end_key, ignored_key };

struct key_meaning {
    key_meaning_kind kind;
    uint8_t character;  // for an answer key
};

// What a key press (key code in the high byte, character code in the low byte) means to the run.
// The arrow keys give the answer characters 1 to 4, which no lesson holds.
key_meaning classify_key(int key);

// 0 to n - 1 from the pseudo-random generator, seeded from the clock at the first call.
int random_index(int n);

// The box the question stands in, two cells wide per character.
void draw_question_box(int length);

// Draws the question box and starts the clock.
void start_run(drill_run* run, lesson* drill_lesson, const drill_options* options);

// Chooses the next question (or keeps the one typed wrongly) and shows it.
void start_question(drill_run* run);

// The marker under the character being typed, when a question has more than one.
void mark_position(const drill_run* run);

enum key_outcome { key_taken, key_opens_help, key_ends_run };

// One key press: an answer character is stored, and the last one of a question has the question
// judged, answered, counted and the next one shown.
key_outcome take_key(drill_run* run, int key);

// Fills in the question: a character from each section.
void choose_question(drill_run* run);

// The HELP key: the lesson's characters until a key, then the question starts over.
void run_lesson_characters_screen(drill_run* run);

void show_lesson_characters(const std::vector<std::string>& sections, int length);

// Erases the question box and any feedback box; 1 when there was a feedback box.
int clear_drill_boxes(int length, const feedback_box& box, int praise_shown, int reproach_shown);

// The drill time so far, without the lesson-characters screens.
double drill_seconds(const drill_run* run);

// Ends the run: the boxes go and the time and speed are shown.
void end_run(drill_run* run);

// The whole run, from the first question to the time and speed.
void run_drill(drill_run* run, lesson* drill_lesson, const drill_options* options);

// The marks of the unseen keys (■ space, ※ RETURN, ◎ BS, ★ TAB) that a lesson pool holds, as
// name_screen takes them.
int lesson_marks(const std::string& pool);
