// The screen library's services, each a thin call into the machine of the platform layer.
#include "screen/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/console_input.h"
#include "platform/dos/dos.h"
#include "platform/keys/expected_key.h"
#include "platform/keys/screen_hints.h"
#include "platform/system/file_append.h"
#include "platform/platform.h"
#include "platform/system/shell_messages.h"
#include "platform/machine/raster.h"
#include "platform/scripted/scripted_keys.h"
#include "platform/machine/text_plane.h"
#include "screen/screen_machine.h"

namespace {

// The planes the programs draw on, their damage marks, and the painter they draw with: every
// service below works on them, and the back end shows the planes.
machine_planes machine;
damage_marks damage;
painter paint{bitmap_of(machine), &damage};

}  // namespace

machine_planes& screen_machine() { return machine; }
const damage_marks& screen_damage() { return damage; }
painter& screen_painter() { return paint; }

void open_screen(int argc, char** argv) {
    reset_painter(paint);
    platform_open(machine, damage, argc, argv);
}

void use_scripted_keys_on_screen(const std::vector<key_press>& keys, int64_t clock) {
    reset_painter(paint);
    use_scripted_keys(machine, damage, keys, clock);
}

// The text mode only hides the graphics: the plane keeps what was drawn, and the text stays.
// Other modes change nothing, so a stray number cannot lose the screen.
void set_video_mode(int mode) {
    if (mode == graphics_and_text_mode) {
        // A fresh graphics screen: both planes cleared and white text, which the welcome panel
        // relies on before it has set any colour.
        raster_clear(paint);
        text_clear(machine, damage);
        show_graphics(machine, damage, true);
        machine.text_attribute = colour_white;
    } else if (mode == text_only_mode) {
        show_graphics(machine, damage, false);
    }
    mark_changed(damage);
}

void clear_screen(int) {
    raster_clear(paint);
    text_clear(machine, damage);
}

void show_text_cursor(int on) {
    machine.cursor_shown = on != 0;
    mark_changed(damage);
}

void set_text_position(int row, int column) { text_set_position(machine, damage, row, column); }
int set_text_colour(int colour) { return text_set_attribute(machine, damage, colour); }
int get_text_colour() { return machine.text_attribute; }

// The number is kept as given, so a caller that set 15 reads 15 back; drawing turns it into 7.
int set_draw_colour(int colour) {
    int previous = paint.draw_colour;
    paint.draw_colour = colour;
    return previous;
}
int get_draw_colour() { return paint.draw_colour; }

void set_fill_mask(const uint8_t* pattern) {
    paint.has_fill_pattern = pattern != nullptr;
    if (pattern) std::memcpy(paint.fill_pattern, pattern, 8);
}

const uint8_t* get_fill_mask(uint8_t* buffer) {
    if (!paint.has_fill_pattern) return nullptr;
    if (!buffer) return paint.fill_pattern;  // still non-null: a pattern is set
    std::memcpy(buffer, paint.fill_pattern, 8);
    return buffer;
}

void draw_rectangle(int control, int x1, int y1, int x2, int y2) { raster_rectangle(paint, control, x1, y1, x2, y2); }
void draw_ellipse(int control, int x1, int y1, int x2, int y2) { raster_ellipse(paint, control, x1, y1, x2, y2); }

void draw_polygon(int control, const screen_point* points, int n) {
    if (!points || n < 3) return;
    std::vector<int16_t> xy(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = points[i].x;
        xy[2 * i + 1] = points[i].y;
    }
    raster_polygon(paint, control, xy.data(), n);
}

void draw_arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    raster_arc(paint, x1, y1, x2, y2, x3, y3, x4, y4);
}

int get_arc_points(screen_point* first, screen_point* second, screen_point* inside) {
    pixel_point a, b, c;
    if (!raster_arc_points(paint, &a, &b, &c)) return 0;
    if (first) *first = {static_cast<int16_t>(a.x), static_cast<int16_t>(a.y)};
    if (second) *second = {static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)};
    if (inside) *inside = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)};
    return 1;
}

void flood_fill(int x, int y, int boundary) { raster_flood_fill(paint, x, y, boundary); }

void move_to(int x, int y) {
    paint.pen_x = x;
    paint.pen_y = y;
}

screen_point get_pen_position() {
    return {static_cast<int16_t>(paint.pen_x), static_cast<int16_t>(paint.pen_y)};
}

void set_pixel(int x, int y) { raster_pixel(paint, x, y); }

void console_printf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        text_write(machine, damage, small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text_write(machine, damage, big.data(), static_cast<size_t>(n));
    }
    va_end(again);
}

void console_puts(const char* text) {
    if (text) text_write(machine, damage, text, std::strlen(text));
}

void console_putc(int byte) {
    char c = static_cast<char>(byte);
    text_write(machine, damage, &c, 1);
}

int read_key() { return platform_read_key().code; }
int read_shift_state() { return platform_shift_state(); }

void expect_character(int character) { platform_expect_character(character); }
void expect_nothing() { platform_expect_character(nothing_expected); }
void expect_letter(int letter) { platform_expect_character((letter & 0xFF) | expected_in_either_case); }

// The screen library's names are the platform's kinds and marks, under the programs' names.
static_assert(int{rireki_screen} == int{screen_rireki} && int{line_prompt_screen} == int{screen_line_prompt});
static_assert(lesson_has_space_mark == mark_space && lesson_has_return_mark == mark_return &&
              lesson_has_bs_mark == mark_bs && lesson_has_tab_mark == mark_tab);
void name_screen(named_screen screen, int lesson_marks) {
    const bool known = screen >= no_named_screen && int{screen} < int{screen_kinds};
    platform_name_screen(known ? screen_hints(static_cast<screen_kind>(screen), static_cast<uint8_t>(lesson_marks)) : 0);
}

int read_char() { return console_read_char(); }
int key_waiting() { return console_key_waiting(); }
void read_line(char* buffer, size_t size) { console_read_line(machine, damage, buffer, size); }

// There is no mouse pointer on this machine; the box routines still call these in pairs.
void pointer_hide() {}
void pointer_show() {}

time_t clock_seconds() { return static_cast<time_t>(platform_clock()); }

struct tm local_time(time_t t) {
    struct tm broken {};
    localtime_r(&t, &broken);
    return broken;
}

void wait_until_clock(time_t t) { platform_wait_until(static_cast<int64_t>(t)); }
void at_program_exit(void (*routine)()) { platform_at_exit(routine); }
void at_window_close(void (*routine)()) { platform_on_close(routine); }
void say_at_exit(const char* text) { platform_say_at_exit(text); }
bool shown_in_terminal() { return std::strcmp(platform_backend_name(), "terminal") == 0; }

int can_append_file(const char* name) { return check_append_file(name); }
int append_file(const char* name, const char* data, size_t size) { return append_to_file(name, data, size); }
const char* file_error_text(int error) { return append_error_text(error); }
void note_statistics_failure() { platform_note_statistics_failure(); }
int session_exit_status() { return platform_exit_status(); }

int start_program(const char* name, const char* const* args, int nargs) {
    return replace_program(name, args, nargs);
}
