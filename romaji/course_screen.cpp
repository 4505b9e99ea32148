// Drawing the course screen and moving its highlight.
#include "romaji/course_screen.h"

#include <cstdio>
#include <cstring>

#include "screen/boxes.h"
#include "screen/fill_patterns.h"
#include "screen/screen.h"

namespace {

const char title[] = "ローマ字入力練習";
const char keys_help[] = "↑↓：コースを選ぶ　RETURN：始める　ESC：メニューへ";
const char credit[] = "単語：EDICT（EDRDG、CC BY-SA 3.0）";

constexpr int title_row = 2;
constexpr int first_course_row = 5;
// The count text fills the list to its right edge: "%5d 語" is five digits, a space and a
// two-column 語, eight columns from 52 to 59. 履歴不足 is eight columns wide too.
constexpr int list_left = 22, list_right = 59;
constexpr int count_column = 52;  // the number of words, right-aligned before "語"
constexpr int help_row = 23, time_row = 24, credit_row = 25;

constexpr int title_colour = colour_cyan, course_colour = colour_white, highlighted_colour = colour_yellow;
constexpr int empty_colour = colour_blue, help_colour = colour_white, credit_colour = colour_magenta;
constexpr int highlight_colour = colour_cyan;

// The title in the drill's question colours, the list in the result pages' colours.
constexpr box_look title_look = {5, 4, 4, colour_blue, colour_cyan, colour_black};
constexpr box_look list_look = {5, 4, 3, colour_yellow, colour_magenta, colour_black};

// Course 0 is on row 5 and the last of the 17 courses on row 21. Two more courses would put the
// last one on help_row.
int course_row(int c) { return first_course_row + c; }

// The byte count serves as the width in columns, which holds because a full-width Shift-JIS
// character is two bytes and two columns: the title's 8 characters count as 16.
int centred(const char* text) { return centred_column(static_cast<int>(std::strlen(text))); }

void print_course(int c, int colour, int count) {
    // A course without words keeps empty_colour whatever colour the caller asks for.
    set_text_colour(count > 0 ? colour : empty_colour);
    set_text_position(course_row(c), list_left + 1);
    console_printf("%2d %s（%s）", c + 1, courses[c].name, courses[c].kana);
    set_text_position(course_row(c), count_column);
    // The weak course without words is waiting for the history, which the learner should know.
    if (courses[c].rule == weak_rule && count == 0) console_puts("履歴不足");
    else console_printf("%5d 語", count);
}

// The highlight is a dotted bar behind the course, as the menu's and the drill's markers are.
void mark_course(int c, bool on) {
    // Switching off paints the strip solid black, so the caller prints the course again afterwards
    // in the colour of its new state.
    set_draw_colour(on ? highlight_colour : colour_black);
    set_fill_mask(on ? dotted_pattern : solid_pattern);
    int row = course_row(c);
    // Text rows count from 1 and are 16 dots high: course 0, on row 5, gets y 64 to 79.
    draw_rectangle(shape_filled, 8 * list_left - 4, 16 * (row - 1), 8 * list_right + 3, 16 * row - 1);
    // Later filled shapes would come out dotted if the mask stayed set.
    set_fill_mask(solid_pattern);
}

int count_of(const course_words& words, int c) { return static_cast<int>(words.words[static_cast<size_t>(c)].size()); }

}  // namespace

// Draws every course unhighlighted; choose_course lays the highlight over this.
void draw_course_screen(const course_words& words, const romaji_options& options) {
    set_text_colour(title_colour);
    set_text_position(title_row, centred(title));
    console_puts(title);
    draw_box({title_row, centred(title), title_row, centred(title) + static_cast<int>(std::strlen(title)) - 1,
              title_look});
    draw_box({first_course_row, list_left, course_row(course_count - 1), list_right, list_look});
    for (int c = 0; c < course_count; ++c) print_course(c, course_colour, count_of(words, c));

    set_text_colour(help_colour);
    set_text_position(help_row, centred(keys_help));
    console_puts(keys_help);
    if (options.time_limited) {
        char text[64];
        std::snprintf(text, sizeof text, "練習時間：%d 分", options.limit / 60);
        set_text_position(time_row, centred(text));
        console_puts(text);
    }
    set_text_colour(credit_colour);
    set_text_position(credit_row, centred(credit));
    console_puts(credit);
}

namespace {

// The next course with words from c in the direction step, or c when there is none.
int next_course(const course_words& words, int c, int step) {
    // The second remainder keeps the index from going negative: up from course 0 of 17, -1 becomes
    // 16. The last k comes back to c itself.
    for (int k = 1; k <= course_count; ++k) {
        int candidate = ((c + step * k) % course_count + course_count) % course_count;
        if (count_of(words, candidate) > 0) return candidate;
    }
    return c;
}

}  // namespace

int choose_course(const course_words& words, const romaji_options& options) {
    draw_course_screen(words, options);
    // With no words in any course, selected stays 0 and any is false: nothing is highlighted and
    // only ESC leaves the loop.
    int selected = count_of(words, 0) > 0 ? 0 : next_course(words, 0, 1);
    const bool any = count_of(words, selected) > 0;
    name_screen(romaji_courses_screen);
    for (;;) {
        if (any) {
            mark_course(selected, true);
            print_course(selected, highlighted_colour, count_of(words, selected));
        }
        int key = read_key();
        int key_code = key_code_of(key);
        // -2 means no decision yet, as -1 is back_to_menu and courses count from 0.
        int chosen = -2;
        if (character_of(key) == esc_character) chosen = back_to_menu;
        else if (key_code == key_return_code && any) chosen = selected;
        if (chosen != -2) {
            clear_screen(0);
            return chosen;
        }
        int step = key_code == key_down_code ? 1 : key_code == key_up_code ? -1 : 0;
        if (step == 0 || !any) continue;
        // The old line is restored before selected changes; the next pass highlights the new one,
        // or the same one again when no other course has words.
        mark_course(selected, false);
        print_course(selected, course_colour, count_of(words, selected));
        selected = next_course(words, selected, step);
    }
}
