// The lesson-characters screen that the HELP key opens: every section's characters in a box,
// the sections in alternating colours.
#include "drill/drill_run.h"
#include "screen/boxes.h"
#include "screen/fill_patterns.h"
#include "screen/key_prompt.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

constexpr box_look lesson_characters_look = {5, 4, 2, colour_cyan, colour_yellow, colour_black};

// The box stands around row 16; the prompt halfway between the box's last row and row 25.
constexpr int box_middle_row = 16;
constexpr int bottom_text_row = 25;
constexpr int prompt_column = 20;

}  // namespace

void show_lesson_characters(const std::vector<std::string>& sections, int length) {
    long total = 0;
    for (int k = 0; k < length; ++k) total += static_cast<long>(sections[k].size());
    // Characters per row: a lesson under 10 fits one row, up to 90 take rows of 10, larger ones
    // rows of 20. With 45 characters the width is 10 and the height 5, so the box spans rows 14 to
    // 18.
    int width = total < 10 ? static_cast<int>(total) : total <= 90 ? 10 : 20;
    // A total of 0 would otherwise divide by zero in the height.
    if (width < 1) width = 1;
    int height = static_cast<int>((total + width - 1) / width);
    // Each character takes two columns, hence width columns on either side of the centre.
    int left = centre_column - width, right = centre_column - 1 + width;
    int top = box_middle_row - height / 2, bottom = top + height - 1;
    const text_box box = {top, left, bottom, right, lesson_characters_look};
    draw_box(box);

    int row = top;
    set_text_position(row, left);
    long printed = 0;
    for (int k = 0; k < length; ++k) {
        set_text_colour(k % 2 == 0 ? colour_white : colour_yellow);
        for (char c : sections[k]) {
            char form[3];
            display_form(static_cast<uint8_t>(c), form);
            console_puts(form);
            // A full last row moves row one past the box: 50 characters end at row 19, 45 at row
            // 18.
            if (++printed % width == 0) set_text_position(++row, left);
        }
    }

    int prompt_row = (row + bottom_text_row) / 2;
    set_text_position(prompt_row, prompt_column);
    set_text_colour(colour_white);
    prompt_for_a_key();

    erase_box(box, colour_black, solid_pattern);
    blank_key_prompt(prompt_row, prompt_column);
}

void run_lesson_characters_screen(drill_run* run) {
    time_t opened = clock_seconds();
    run->help_opened = opened;
    run->help_open = true;
    // The shown flags are passed by value and stay set, so boxes_erased is what makes show_praise
    // or show_reproach draw its box again.
    run->boxes_erased = static_cast<int16_t>(
        clear_drill_boxes(run->drill_lesson->length, run->box, run->praise_shown, run->reproach_shown));
    show_lesson_characters(run->drill_lesson->sections, run->drill_lesson->length);
    draw_question_box(run->drill_lesson->length);
    // Adds up over several visits, so that drill_seconds can leave out the time spent here.
    run->paused += static_cast<double>(clock_seconds() - opened);
    run->help_open = false;
    start_question(run);
}
