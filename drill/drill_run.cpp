// The question loop of the drill run: showing a question, taking its keys, judging it, praise
// or reproach, and the tallies.
#include "drill/drill_run.h"

#include "drill/drill_history.h"
#include "drill/time_and_speed.h"
#include "screen/boxes.h"
#include "screen/fill_patterns.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// Bytes from 0x80 up count as characters, so the half-width kana pass as answers.
bool is_control(uint8_t c) { return c <= 0x1F || c == 0x7F; }

constexpr int question_row = 2;

constexpr box_look question_look = {5, 4, 4, colour_blue, colour_cyan, colour_black};

// A question takes 2 * length columns, so half of it is length. Three characters run from
// centre_column - 3 to centre_column + 2.
int question_column(int length) { return centre_column - length; }

// Two columns per character, centred on the screen.
text_box question_box(int length) {
    return {question_row, question_column(length), question_row, centre_column - 1 + length, question_look};
}

// The marker covers the character cell of position k and a pixel more on each side, two rows
// of pixels above it and three below.
constexpr int marker_top = 14;
constexpr int marker_bottom = 34;

void draw_marker_rectangle(int length, int k) {
    int col = question_column(length) + 2 * k;
    draw_rectangle(shape_filled, 8 * col - 9, marker_top, 8 * col + 8, marker_bottom);
}

// Tallies go by place: for question "ab" and answer "ax", a gains a right answer, and b a wrong
// one with x noted against it. Characters outside the pool are passed over.
void count_answer(drill_run* run) {
    lesson& l = *run->drill_lesson;
    for (int k = 0; k < l.length; ++k) {
        int i = pool_index(l, static_cast<uint8_t>(run->question[k]));
        if (i < 0) continue;
        if (run->answer[k] == run->question[k]) {
            ++l.tallies[i].correct;
            note_right_answer(&run->log, static_cast<size_t>(i), run->answer_ms[static_cast<size_t>(k)]);
        } else {
            ++l.tallies[i].wrong;
            note_typed_instead(&run->log, static_cast<size_t>(i), typed_form(static_cast<uint8_t>(run->answer[k])));
        }
    }
}

void judge(drill_run* run) {
    if (run->answer == run->question)
        show_praise(run);
    else
        show_reproach(run, run->answer);
    // Cleared only after the feedback is drawn, because both show functions read it to decide
    // whether the box must be drawn anew.
    run->boxes_erased = 0;
    count_answer(run);
    ++run->count;
}

}  // namespace

void draw_question_box(int length) { draw_box(question_box(length)); }

// Printable characters are settled first, so key codes matter only for control characters. One
// made by a key not listed here is ignored, unless it is ESC.
key_meaning classify_key(int key) {
    uint8_t character = static_cast<uint8_t>(character_of(key));
    uint8_t key_code = static_cast<uint8_t>(key_code_of(key));
    if (!is_control(character)) return {answer_key, character};
    switch (key_code) {
        case key_return_code: case key_bs_code: case key_tab_code: return {answer_key, character};
        case key_up_code: return {answer_key, 1};
        case key_left_code: return {answer_key, 2};
        case key_right_code: return {answer_key, 3};
        case key_down_code: return {answer_key, 4};
        case key_help_code: return {help_key, 0};
        default: break;
    }
    if (character == esc_character) return {end_key, 0};
    return {ignored_key, 0};
}

// The run keeps both pointers without owning them, so the lesson and the options must outlive it.
void start_run(drill_run* run, lesson* drill_lesson, const drill_options* options) {
    *run = drill_run{};
    run->drill_lesson = drill_lesson;
    run->options = options;
    draw_question_box(drill_lesson->length);
    // One place per pool character, since count_answer notes its entries by pool index.
    start_run_log(&run->log, drill_lesson->pool.size());
    run->start_time = clock_seconds();
    if (options->time_limited) run->end_time = run->start_time + options->limit;
}

void start_question(drill_run* run) {
    int length = run->drill_lesson->length;
    // show_reproach sets reproach_shown and show_praise clears it, so a question typed wrongly
    // stays until it is typed right.
    if (!run->reproach_shown || run->question.empty()) choose_question(run);
    set_text_colour(colour_yellow);
    set_text_position(question_row, question_column(length));
    for (char c : run->question) {
        char form[3];
        display_form(static_cast<uint8_t>(c), form);
        console_puts(form);
    }
    run->answer.clear();
    run->answer_ms.clear();
    run->position = 0;
    mark_question_shown(&run->log);
}

void mark_position(const drill_run* run) {
    int length = run->drill_lesson->length;
    if (length <= 1) return;
    if (run->position != 0 || run->count != 0) {
        // The marker before position 0 is the last one of the previous question: with length 3,
        // position 0 erases 2. Neighbouring markers overlap by two pixel columns, so erasing must
        // come before drawing.
        int previous = run->position == 0 ? length - 1 : run->position - 1;
        set_draw_colour(colour_black);
        draw_marker_rectangle(length, previous);
    }
    set_draw_colour(colour_cyan);
    set_fill_mask(dotted_pattern);
    draw_marker_rectangle(length, run->position);
    // The black erase of the next call sets no mask of its own and relies on the solid one.
    set_fill_mask(solid_pattern);
}

key_outcome take_key(drill_run* run, int key) {
    key_meaning meaning = classify_key(key);
    // The limit is looked at only when a key arrives. The first key after end_time ends the run,
    // whatever it is, and is not counted; one within the same second as end_time still is.
    if (run->options->time_limited && clock_seconds() > run->end_time) meaning = {end_key, 0};
    switch (meaning.kind) {
        case end_key: return key_ends_run;
        case help_key: return key_opens_help;
        case ignored_key: return key_taken;
        case answer_key: break;
    }
    run->answer.push_back(static_cast<char>(meaning.character));
    run->answer_ms.push_back(take_answer_key(&run->log));
    ++run->position;
    if (run->position < run->drill_lesson->length) return key_taken;
    // Judging must come first: start_question empties the answer and looks at the reproach flag
    // that judging sets.
    judge(run);
    start_question(run);
    return key_taken;
}

int clear_drill_boxes(int length, const feedback_box& box, int praise_shown, int reproach_shown) {
    erase_box(question_box(length), colour_black, solid_pattern);
    if (!praise_shown && !reproach_shown) return 0;
    erase_feedback_box(box, praise_shown != 0);
    return 1;
}

double drill_seconds(const drill_run* run) {
    time_t now = clock_seconds();
    double seconds = static_cast<double>(now - run->start_time) - run->paused;
    // Time on an open help screen is taken off separately. Started at 100, now 160, paused 10 and
    // help opened at 155 gives 60 - 10 - 5 = 45.
    if (run->help_open) seconds -= static_cast<double>(now - run->help_opened);
    return seconds;
}

void end_run(drill_run* run) {
    // Set before ended, because the window-close routine takes elapsed as final once ended is
    // true. A question only partly typed is in neither the count nor the tallies.
    run->elapsed = drill_seconds(run);
    run->ended = true;
    clear_drill_boxes(run->drill_lesson->length, run->box, run->praise_shown, run->reproach_shown);
    show_time_and_speed(run->elapsed, run->count, run->drill_lesson->length);
}

int lesson_marks(const std::string& pool) {
    struct unseen_key {
        char character;
        int mark;
    };
    static constexpr unseen_key unseen_keys[] = {
        {' ', lesson_has_space_mark}, {'\r', lesson_has_return_mark}, {'\b', lesson_has_bs_mark}, {'\t', lesson_has_tab_mark}};
    int marks = 0;
    for (const unseen_key& k : unseen_keys)
        if (pool.find(k.character) != std::string::npos) marks |= k.mark;
    return marks;
}

void run_drill(drill_run* run, lesson* drill_lesson, const drill_options* options) {
    start_run(run, drill_lesson, options);
    start_question(run);
    const int marks = lesson_marks(drill_lesson->pool);
    for (;;) {
        // Named again on each pass, since the help screen puts its own name in place.
        name_screen(drill_screen, marks);
        mark_position(run);
        expect_character(static_cast<uint8_t>(run->question[run->position]));
        key_outcome outcome = take_key(run, read_key());
        if (outcome == key_ends_run) break;
        if (outcome == key_opens_help) {
            // Keys pressed on the help screen are not answers, so the expected character is
            // withdrawn first.
            expect_nothing();
            name_screen(drill_help_screen, marks);
            run_lesson_characters_screen(run);
        }
    }
    expect_nothing();
    name_screen(no_named_screen);
    end_run(run);
}
