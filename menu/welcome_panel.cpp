/*
 * Draws the logo in two passes of filled polygons, puts two centred lines of text in a box, then
 * polls for keys and waits out a fixed time before clearing the screen.
 */
#include "menu/welcome_panel.h"

#include <cstring>

#include "screen/boxes.h"
#include "screen/program_screen.h"

const char welcome_title[] = "Rudatype.";
const char welcome_notice[] = "PC-9801 キーボード練習";

namespace {

constexpr int key_window_polls = 3000;
constexpr int display_seconds = 8;
constexpr int ctrl_w = 0x17;

constexpr int title_row = 22;
constexpr int notice_row = 23;
constexpr box_look box_of_the_lines = {4, 4, 6, colour_cyan, colour_green, colour_black};

}  // namespace

void show_welcome_panel() {
    set_up_program_screen();
    set_fill_mask(nullptr);

    set_draw_colour(colour_magenta);
    for (const logo_letter& letter : logo_letters) draw_polygon(shape_filled, letter.outer, letter.outer_count);
    set_draw_colour(colour_blue);
    for (const logo_letter& letter : logo_letters) draw_polygon(shape_filled, letter.inner, letter.inner_count);

    const int title_length = static_cast<int>(std::strlen(welcome_title));
    const int notice_length = static_cast<int>(std::strlen(welcome_notice));
    const int widest = title_length > notice_length ? title_length : notice_length;
    const int left = centred_column(widest);
    // The right edge is inclusive, hence the - 1: 20 columns from column 31 end at column 50.
    draw_box({title_row, left, notice_row, left + widest - 1, box_of_the_lines});
    set_text_position(title_row, centred_column(title_length));
    console_puts(welcome_title);
    set_text_position(notice_row, centred_column(notice_length));
    console_puts(welcome_notice);

    // Keys typed while the panel comes up are swallowed; Ctrl-W holds it until one more key.
    for (int poll = 0; poll < key_window_polls; ++poll) {
        // Reading only when a key waits keeps read_char from blocking, so without keys the loop
        // ends after 3000 polls.
        if (!key_waiting()) continue;
        if (read_char() == ctrl_w) {
            read_char();
            break;
        }
    }
    // The deadline is taken after the loop, so a hold by Ctrl-W does not use up the eight seconds.
    wait_until_clock(clock_seconds() + display_seconds);
    clear_screen(0);
}
