// The web back end: the machine shown on the page's canvas, keys from the browser, the page's
// clock. Every wait gives control back to the browser (web_wait_for_event), which is the only
// time the page can draw, take key events or let the clock move.
#include <string>

#include "platform/backend.h"
#include "platform/machine/compose.h"
#include "platform/keys/host_keys.h"
#include "platform/keys/host_layout.h"
#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/system/keyboard_settings.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace {

// Blinking text and the cursor change phase every half second, as on the window.
constexpr int blink_half_period_ms = 500;

// A program that tests for keys in a loop without waiting still lets the browser take events
// and draw this often.
constexpr double longest_busy_ms = 16;

alignas(16) uint32_t frame[screen_height_px * screen_width_px];
uint8_t keyboard_frame[keyboard_picture_height * keyboard_picture_width * 4];

// What the canvas shows, so that only the text rows that changed since are composed and drawn.
struct shown_state {
    bool valid;
    uint64_t generation;
    bool blink_visible;
    bool graphics_shown;
    bool cursor_shown;
    int cursor_row, cursor_column;
};

const machine_planes* machine = nullptr;  // the planes the programs draw on
const damage_marks* damage = nullptr;     // and their marks
shown_state shown;
bool keyboard_sent;
keyboard_view keyboard_shown;
double last_yield_ms;
keyboard_picture_choice keyboard_picture;

void read_settings_web() { keyboard_picture = read_keyboard_settings().picture; }

bool frame_blinks() {
    if (machine->cursor_shown) return true;
    for (const auto& row : machine->text)
        for (const text_cell& cell : row)
            if (cell.attribute & 0x10) return true;
    return false;
}

// The blink phase follows the page's clock, so under a clock that stands still (tests) blinking
// text stays in its visible phase, as the headless snapshots show it.
bool blink_visible_now() { return static_cast<int64_t>(web_clock_ms() / blink_half_period_ms) % 2 == 0; }

int ms_to_next_blink() {
    int64_t ms = static_cast<int64_t>(web_clock_ms());
    return static_cast<int>(blink_half_period_ms - ms % blink_half_period_ms);
}

// Whether text row (counted from 0) changed since the canvas last showed it: its text, the
// graphics under it, or the cursor coming or going there.
bool row_changed(int row) {
    if (damage->text_row_generation[row] > shown.generation) return true;
    if (damage->graphics_band_generation[row] > shown.generation) return true;
    const bool cursor_moved = machine->cursor_shown != shown.cursor_shown ||
                              machine->text_row != shown.cursor_row || machine->text_column != shown.cursor_column;
    return cursor_moved && ((shown.cursor_shown && row == shown.cursor_row - 1) ||
                            (machine->cursor_shown && row == machine->text_row - 1));
}

// The keyboard picture under the screen, on unless RUDATYPE_KEYBOARD_PICTURE=off: the host
// keyboard of the page's layout, redrawn when the awaited character, a held key, a lock or the screen named changed.
void present_keyboard_if_changed() {
    if (keyboard_picture == keyboard_picture_off) return;
    const keyboard_view view{web_host_layout() == host_layout_jis ? picture_jis_host : picture_us_host,
                             platform_expected_character(), web_shift_state(), platform_screen_hints()};
    if (keyboard_sent && view == keyboard_shown) return;
    draw_keyboard_picture_rgba(view, keyboard_frame);
    web_present_keyboard(keyboard_frame);
    keyboard_sent = true;
    keyboard_shown = view;
}

// Only the rows that changed are composed and put on the canvas, each run of them on its own: a
// drill's key changes a row or two far apart (the question, the praise), and the rows between
// them stay as the canvas shows them.
void present_if_changed() {
    present_keyboard_if_changed();
    const bool blink_visible = blink_visible_now();
    const bool whole = !shown.valid || shown.graphics_shown != machine->graphics_shown ||
                       (shown.blink_visible != blink_visible && frame_blinks());
    uint32_t changed_rows = 0;
    for (int row = 0; row < text_rows; ++row)
        if (whole || row_changed(row)) changed_rows |= uint32_t{1} << row;
    if (changed_rows) {
        const screen_planes planes = planes_of(*machine);
        const auto changed = [&](int row) { return row >= 0 && row < text_rows && (changed_rows >> row & 1); };
        for (int row = 0; row < text_rows; ++row) {
            if (!changed(row)) continue;
            const int first = row;
            while (changed(row + 1)) ++row;
            compose_rows_rgba(planes, frame, first, row - first + 1, blink_visible);
        }
        if (machine->cursor_shown && blink_visible && changed(machine->text_row - 1))
            draw_text_cursor(planes, frame, colour_rgba, machine->text_row, machine->text_column);
        web_present(reinterpret_cast<const uint8_t*>(frame), changed_rows);
    }
    shown = {true, damage->generation, blink_visible, machine->graphics_shown, machine->cursor_shown,
             machine->text_row, machine->text_column};
}

// Waits for the next event, or for the next blink phase when anything on the screen blinks.
void wait_for_event_or_blink(int timeout_ms) {
    if (frame_blinks()) {
        int blink = ms_to_next_blink();
        if (timeout_ms < 0 || blink < timeout_ms) timeout_ms = blink;
    }
    web_wait_for_event(timeout_ms);
    last_yield_ms = web_clock_ms();
    if (web_close_requested()) platform_close_requested();
}

// The next waiting host key that makes a PC-98 key press, dropping the ones that make none
// (a held SHIFT alone, keys the PC-98 lacks). False when none is waiting.
bool peek_press(key_press* press) {
    for (int event; (event = web_peek_key()) >= 0; web_drop_key()) {
        host_layout layout = web_host_layout() == host_layout_jis ? host_layout_jis : host_layout_us;
        if (translate_host_key(layout, event >> 8, static_cast<uint8_t>(event & 0xFF), press)) return true;
    }
    return false;
}

bool open_web(const machine_planes& shown_machine, const damage_marks& shown_damage, std::string*) {
    machine = &shown_machine;
    damage = &shown_damage;
    declare_web_keys();
    shown = {};
    keyboard_sent = false;
    last_yield_ms = web_clock_ms();
    return true;
}

key_press wait_key_web() {
    key_press press;
    for (;;) {
        present_if_changed();
        if (peek_press(&press)) break;
        wait_for_event_or_blink(-1);
    }
    web_drop_key();
    return press;
}

bool key_waiting_web() {
    present_if_changed();
    if (web_clock_ms() - last_yield_ms >= longest_busy_ms) wait_for_event_or_blink(0);
    key_press press;
    return peek_press(&press);
}

uint8_t shift_state_web() { return web_shift_state(); }

int64_t clock_web() {
    double ms = web_clock_ms();
    return static_cast<int64_t>(ms / 1000);
}

void wait_until_web(int64_t t) {
    for (;;) {
        present_if_changed();
        double left_ms = static_cast<double>(t) * 1000 - web_clock_ms();
        if (left_ms <= 0) return;
        web_clock_wait(static_cast<double>(t) * 1000);
        wait_for_event_or_blink(left_ms < 1000 ? static_cast<int>(left_ms) + 1 : 1000);
    }
}

// The next program starts on the screen as this one left it.
void hand_over_web() { present_if_changed(); }

void close_web() { present_if_changed(); }

}  // namespace

// The page's only back end, so the one chosen whatever RUDATYPE_DISPLAY says.
extern const backend web_backend = {
    .name = "web",
    .chosen_when_unset = true,
    .read_settings = read_settings_web,
    .open = open_web,
    .wait_key = wait_key_web,
    .key_waiting = key_waiting_web,
    .shift_state = shift_state_web,
    .clock_seconds = clock_web,
    .wait_until = wait_until_web,
    .hand_over = hand_over_web,
    .close = close_web,
};
