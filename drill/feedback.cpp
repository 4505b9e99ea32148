// Praise and reproach: their words, their boxes on row 12, and the answer shown after a reproach.
#include "drill/feedback.h"

#include <cstring>
#include <iterator>

#include "drill/drill_run.h"
#include "screen/boxes.h"
#include "screen/fill_patterns.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

const char* const praise_words[] = {"おめでとう", "当たり！！", "その通り！"};
const char* const reproach_words[] = {"違う：", "駄目：", "だめ：", "ダメ！", "残念！"};

// The arrow keys answer with these; the reproach line shows them as arrows.
const char* const arrow_forms[] = {"↑", "←", "→", "↓"};

constexpr int feedback_row = 12;

// The praise and the reproach box differ in their colours only, so each erases the other's
// pixels whole.
constexpr box_look praise_look = {5, 4, 3, colour_green, colour_yellow, colour_black};
constexpr box_look reproach_look = {5, 4, 3, colour_magenta, colour_red, colour_black};

bool is_control(uint8_t c) { return c <= 0x1F || c == 0x7F; }

text_box feedback_text_box(const feedback_box& box, const box_look& look) {
    return {box.top, box.left, box.bottom, box.right, look};
}

// The box for a word of bytes bytes followed by answer_columns columns, on the feedback row.
feedback_box place_feedback_box(int bytes, int answer_columns) {
    int left = centred_column(bytes) - answer_columns / 2;
    return {feedback_row, left, feedback_row, left + bytes + answer_columns - 1};
}

void print_answer(const std::string& answer) {
    for (char c : answer) {
        uint8_t typed = static_cast<uint8_t>(c);
        if (typed >= 1 && typed <= 4) {
            console_puts(arrow_forms[typed - 1]);
        } else if (!is_control(typed) || typed == 8 || typed == 9 || typed == 13) {
            char form[3];
            display_form(typed, form);
            console_puts(form);
        }
    }
}

}  // namespace

void erase_feedback_box(const feedback_box& box, bool praise) {
    erase_box(feedback_text_box(box, praise ? praise_look : reproach_look), colour_black, solid_pattern);
}

void show_praise(feedback_state* f) {
    if (!f->praise_shown || f->boxes_erased) {
        if (f->reproach_shown) {
            erase_feedback_box(f->box, false);
            f->reproach_shown = 0;
        }
        f->praise_word = praise_words[random_index(static_cast<int>(std::size(praise_words)))];
        f->box = place_feedback_box(static_cast<int>(std::strlen(f->praise_word)), 0);
        draw_box(feedback_text_box(f->box, praise_look));
        f->praise_shown = 1;
    }
    set_text_colour(colour_green);
    set_text_position(feedback_row, f->box.left);
    console_puts(f->praise_word);
}

void show_reproach(feedback_state* f, const std::string& answer) {
    if (!f->reproach_shown || f->boxes_erased) {
        if (f->praise_shown) {
            erase_feedback_box(f->box, true);
            f->praise_shown = 0;
        }
        f->reproach_word = reproach_words[random_index(static_cast<int>(std::size(reproach_words)))];
        // Room for the answer too, two columns a character.
        f->box = place_feedback_box(static_cast<int>(std::strlen(f->reproach_word)), 2 * static_cast<int>(answer.size()));
        draw_box(feedback_text_box(f->box, reproach_look));
        f->reproach_shown = 1;
    }
    set_text_colour(colour_red);
    set_text_position(feedback_row, f->box.left);
    console_puts(f->reproach_word);
    print_answer(answer);
}
