// The screen, keyboard, console and mouse services that both programs use, under the names the
// programs call them by. This is the whole interface to the machine: a program includes this
// header (and boxes.h, strings.h) and nothing of the platform.
//
// Screen state (text position, text colour, drawing colour, fill pattern, pen position) is global
// and stays as last set. Coordinates are pixels, (0, 0) top left, y downward; text rows and
// columns count from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// --- the numbers the services take, by name ----------------------------------------------------
// The same numbers as the platform's (platform/pc98_numbers.h), which the programs do not see;
// screen/same_numbers.cpp ties each name to the platform's at build time.

// The colour numbers, for drawing and for text.
enum screen_colour : int {
    colour_black = 0, colour_blue = 1, colour_green = 2, colour_cyan = 3,
    colour_red = 4, colour_magenta = 5, colour_yellow = 6, colour_white = 7,
};

// The drawing control of the shape routines: the outline alone, or the shape filled through
// the fill pattern.
enum shape_control : int { shape_outline = 2, shape_filled = 3 };

// The video modes of set_video_mode.
enum video_mode : int { graphics_and_text_mode = 0x51, text_only_mode = 3 };

// The bits of read_shift_state that the programs look at.
constexpr int shift_key_bit = 0x01;
constexpr int kana_lock_bit = 0x04;
constexpr int ctrl_key_bit = 0x10;

// A text cell in pixels: column c spans x = 8(c - 1) to 8c - 1, row r y = 16(r - 1) to 16r - 1.
constexpr int text_cell_width_px = 8;
constexpr int text_cell_height_px = 16;

// Texts are centred on this column: a text of n bytes starts at centre_column - n / 2.
constexpr int centre_column = 41;
constexpr int centred_column(int length) { return centre_column - length / 2; }

// --- start-up --------------------------------------------------------------------------------

// Connects the program to the machine; call first thing in main. Bad settings end the program.
void open_screen(int argc, char** argv);

// --- screen ----------------------------------------------------------------------------------

struct screen_point {
    int16_t x, y;
};

// graphics_and_text_mode: graphics with text over it, both planes cleared; text_only_mode: text.
void set_video_mode(int mode);
void clear_screen(int how);         // clears both planes; text position to row 1, column 1
void show_text_cursor(int on);
void set_text_position(int row, int column);  // clamped to 1-25, 1-80
int set_text_colour(int colour);    // gives the previous colour
int get_text_colour();
int set_draw_colour(int colour);    // gives the previous colour; above 7 draws as 7
int get_draw_colour();
void set_fill_mask(const uint8_t* pattern);        // copies 8 bytes; null: no pattern
const uint8_t* get_fill_mask(uint8_t* buffer);     // copies into buffer; null when none is set
void draw_rectangle(int control, int x1, int y1, int x2, int y2);
void draw_ellipse(int control, int x1, int y1, int x2, int y2);
void draw_polygon(int control, const screen_point* points, int n);
void draw_arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
int get_arc_points(screen_point* first, screen_point* second, screen_point* inside);
void flood_fill(int x, int y, int boundary);
void move_to(int x, int y);
screen_point get_pen_position();
void set_pixel(int x, int y);

// --- console output at the text position, in the text colour ------------------------------

void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_puts(const char* text);    // no line end is added
void console_putc(int byte);

// --- keyboard BIOS ---------------------------------------------------------------------------

// PC-98 key codes (the high byte of read_key) of the keys the programs look at.
enum key_code_number : int {
    key_esc_code = 0x00, key_bs_code = 0x0E, key_tab_code = 0x0F, key_return_code = 0x1C,
    key_roll_up_code = 0x36, key_roll_down_code = 0x37, key_up_code = 0x3A, key_left_code = 0x3B,
    key_right_code = 0x3C, key_down_code = 0x3D, key_help_code = 0x3F, key_f1_code = 0x62,
};
constexpr int esc_character = 0x1B;  // the character code of ESC, the same in every shift state

int read_key();           // waits; key code in the high byte, character code in the low byte
int read_shift_state();   // shift_key_bit, ctrl_key_bit and the others, as held right now

// The two halves of what read_key gives.
constexpr int key_code_of(int key) { return (key >> 8) & 0xFF; }
constexpr int character_of(int key) { return key & 0xFF; }

// --- the keyboard picture ------------------------------------------------------------------

// Tells the platform which character the program waits for, so that a back end that shows a
// keyboard picture lights the key (and SHIFT) that types it: a lesson character (BS 0x08, TAB
// 0x09, RETURN 0x0D, 0x20-0x7E or a half-width kana 0xA1-0xDF). expect_nothing when no
// particular character is awaited. Back ends that show no keyboard ignore these.
void expect_character(int character);
void expect_nothing();
// A Latin letter that the program takes in either case: its key is lit, never SHIFT, however
// CAPS stands.
void expect_letter(int letter);

// Tells the platform which screen is in force, so that the keyboard picture's strip shows that
// screen's keys; in a drill, lesson_marks are the marks its lesson asks for, whose meanings the
// strip shows too. Back ends that show no keyboard ignore it.
enum named_screen : int {
    no_named_screen, menu_screen, drill_screen, drill_help_screen, results_screen, time_prompt_screen,
    line_prompt_screen, romaji_screen, romaji_courses_screen, rireki_screen,
};
constexpr int lesson_has_space_mark = 0x10;   // ■
constexpr int lesson_has_return_mark = 0x20;  // ※
constexpr int lesson_has_bs_mark = 0x40;      // ◎
constexpr int lesson_has_tab_mark = 0x80;     // ★
void name_screen(named_screen screen, int lesson_marks = 0);

// --- DOS console input -----------------------------------------------------------------------

int read_char();          // waits for one character, no echo
int key_waiting();        // non-zero when a character is waiting; takes nothing
// Reads a line with echo and editing into buffer of size bytes (at most size - 1 characters).
void read_line(char* buffer, size_t size);

// --- mouse driver: there is no pointer on this machine ---------------------------------------

void pointer_hide();
void pointer_show();

// --- DOS services ----------------------------------------------------------------------------

time_t clock_seconds();                  // the clock in whole seconds
struct tm local_time(time_t t);          // its breakdown into local date, weekday and time
void wait_until_clock(time_t t);         // sleeps until the clock reads at least t
void at_program_exit(void (*routine)()); // the exit routine, run at every ordinary exit
void at_window_close(void (*routine)()); // run when the user closes the window, before exit 0
void say_at_exit(const char* text);      // for the shell: written once the screen is restored
bool shown_in_terminal();                // the screen is drawn in a terminal, whose keys differ

// Text files that keep records. Both give 0, or an error that file_error_text describes.
// can_append_file: at start-up, whether name can take records (it is created empty when missing;
// a named pipe or another file that would block is refused at once). append_file: appends size
// bytes in one piece, or leaves the file exactly as it was.
int can_append_file(const char* name);
// A statistics file refused or a record lost: from then on the session's programs end with
// status 1 (handed on to the program that replaces this one), which session_exit_status gives
// for every ordinary end (0 otherwise).
void note_statistics_failure();
int session_exit_status();
int append_file(const char* name, const char* data, size_t size);
const char* file_error_text(int error);

// Replaces the running program with name, found by the search, handing it the arguments joined
// into a command tail: a blank before each. Returns -1 only when the start failed, which it does
// when the tail is longer than command_tail_most characters.
int start_program(const char* name, const char* const* args, int nargs);
constexpr size_t command_tail_most = 125;
