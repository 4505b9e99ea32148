// The terminal back end: the text plane drawn with escape sequences, keys read from the terminal
// in raw mode. The terminal is put back as it was when the program ends, however it ends (a
// signal that ends it, a crash, the terminal hung up); at a program replacement it stays as it is
// for the next program, which learns from the environment how to put it back in the end.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/system/hand_over.h"
#include "platform/system/session_clock.h"
#include "platform/terminal/terminal_settings.h"
#include "platform/system/signals.h"
#include "platform/terminal/picture_mode.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/text/reader_language.h"

namespace {

// A lone ESC is told from the start of an escape sequence by the silence after it.
constexpr int escape_timeout_ms = 30;

constexpr uint8_t control_l = 0x0C;

// How long a terminal has to answer the questions asked when a session starts in it.
constexpr int probe_timeout_ms = 1000;

// Alternate screen, no line wrap, no cursor, keys like SHIFT-RETURN reported apart; and back,
// with the title the terminal had when the session started (saved then, see save_title_sequence).
const char enter_sequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[>4;1m\x1b[0m\x1b[2J";
const char leave_sequence[] = "\x1b[>4m\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[23;0t";
// Everything the back end keeps between calls. The fields a signal handler reads or sets are of
// sig_atomic_t.
struct terminal_state {
    terminal_settings settings;  // read at start-up (terminal_settings.h)
    const machine_planes* shown = nullptr;
    const damage_marks* shown_damage = nullptr;
    termios user_settings;
    volatile sig_atomic_t taken = 0;  // in raw mode, to be given back
    // How the screen was shown, for what removes its pixels when the terminal is given back.
    volatile sig_atomic_t shown_in = pixels_none;
    volatile sig_atomic_t resized = 0;

    terminal_keys keys;
    std::deque<key_press> key_queue;
    std::string unread_bytes;  // an escape sequence or UTF-8 character not complete yet
    int64_t last_byte_ms = 0;
    uint8_t read_shift = 0;
    bool repaint_asked = false;  // CTRL-L

    terminal_traits traits = {};
    terminal_frame frame;
    bool shown_once = false;
    terminal_keys shown_keys = {};
    std::string status;  // the status line shown
    // Kept from call to call, so that a frame or a key costs no allocation.
    std::string output;  // the frame's bytes
    std::vector<key_press> presses;
    char read_buffer[512];
};

terminal_state term;

void write_all(const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out = {STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, 100);
        } else if (!(n < 0 && errno == EINTR) || ending_signal_caught()) {
            return;  // the terminal is gone, or the program is to end; nobody will see the frame
        }
    }
}

// Safe in a signal handler, as a crash needs it: only write, poll and tcsetattr.
void give_terminal_back() {
    if (!term.taken) return;
    term.taken = 0;
    const char* end = picture_mode_for(static_cast<pixel_protocol>(term.shown_in)).end_sequence;
    write_all(end, std::strlen(end));
    write_all(leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term.user_settings);
}

void on_resize(int) { term.resized = 1; }

void catch_resizes() {
    struct sigaction resize = {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
    sigaction(SIGCONT, &resize, nullptr);
}

// Handed to the next program, in the hand-over's fields (hand_over.h): the user's terminal
// settings, whether the kana lock is on, what the terminal answered about the widths of its
// characters, how the graphics are shown and the size of a character cell in pixels.
constexpr const char* settings_field = "TERMINAL_SETTINGS";  // the termios as it was
constexpr const char* kana_lock_field = "TERMINAL_KANA";
constexpr const char* widths_field = "TERMINAL_WIDTHS";  // ambiguous, half-width kana
constexpr const char* pixels_field = "TERMINAL_PIXELS";
constexpr const char* cell_field = "TERMINAL_CELL_PX";   // width, height
constexpr const char* terminal_fields[] = {settings_field, kana_lock_field, widths_field, pixels_field, cell_field};
constexpr int largest_cell_size = 999;

void hand_over_terminal() {
    hand_on_bytes(settings_field, &term.user_settings, sizeof term.user_settings);
    hand_on_number(kana_lock_field, term.keys.kana_lock ? 1 : 0);
    hand_on_numbers(widths_field, {term.traits.ambiguous, term.traits.half_kana});
    hand_on_number(pixels_field, term.traits.pixels);
    hand_on_numbers(cell_field, {term.traits.cell_width_px, term.traits.cell_height_px});
}

void undo_hand_over_terminal() {
    for (const char* field : terminal_fields) withdraw_handed(field);
}

// What the previous program handed over; false, with nothing changed, unless every field is
// there and reads (a terminal set up anew is always right, only slower).
bool take_hand_over(termios* user, bool* kana_lock) {
    termios settings_handed;
    int64_t kana = 0, pixels = 0;
    std::vector<int64_t> widths, cell;
    std::string broken;
    // Every field is taken, so that none is left for a program started later.
    const handed_result taken[] = {
        take_handed_bytes(settings_field, &settings_handed, sizeof settings_handed, &broken),
        take_handed_number(kana_lock_field, 0, 1, &kana, &broken),
        take_handed_numbers(widths_field, 0, width_two, &widths, &broken),
        take_handed_number(pixels_field, 0, pixels_kitty, &pixels, &broken),
        take_handed_numbers(cell_field, 1, largest_cell_size, &cell, &broken),
    };
    for (handed_result t : taken)
        if (t != handed_taken) return false;
    if (widths.size() != 2 || cell.size() != 2) return false;
    *user = settings_handed;
    *kana_lock = kana == 1;
    term.traits.ambiguous = static_cast<column_width>(widths[0]);
    term.traits.half_kana = static_cast<column_width>(widths[1]);
    term.traits.pixels = static_cast<pixel_protocol>(pixels);
    term.traits.cell_width_px = static_cast<int>(cell[0]);
    term.traits.cell_height_px = static_cast<int>(cell[1]);
    return true;
}

int64_t milliseconds(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How the graphics are shown: as asked, or, left to choose, in the pixels the terminal says it
// can draw: kitty images first, which stand under the text, then sixels.
pixel_protocol pixels_chosen(terminal_graphics_choice choice, const probe_answers& answers) {
    switch (choice) {
        case terminal_graphics_cells: return pixels_none;
        case terminal_graphics_sixel: return pixels_sixel;
        case terminal_graphics_kitty: return pixels_kitty;
        case terminal_graphics_auto: break;
    }
    return answers.kitty_graphics ? pixels_kitty : answers.sixel ? pixels_sixel : pixels_none;
}

// Asks the terminal how it draws what the frame sends (terminal_probe.h) and waits a while for
// the answers. Keys typed meanwhile are kept for the program.
void probe_terminal() {
    const std::string questions = probe_questions();
    write_all(questions.data(), questions.size());
    probe_answers answers = {};
    std::string pending;
    const int64_t deadline = milliseconds(CLOCK_MONOTONIC) + probe_timeout_ms;
    while (!answers.finished) {
        const int64_t left = deadline - milliseconds(CLOCK_MONOTONIC);
        if (left <= 0) break;
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, static_cast<int>(left)) <= 0) continue;
        uint8_t buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        read_probe_answers(buffer, static_cast<size_t>(n), &pending, &answers, &term.unread_bytes);
    }
    term.unread_bytes += pending;
    term.traits.ambiguous = answers.ambiguous;
    term.traits.half_kana = answers.half_kana;
    term.traits.pixels = pixels_chosen(term.settings.graphics, answers);
    term.traits.cell_width_px = cell_width_px_default;
    term.traits.cell_height_px = cell_height_px_default;
    winsize size = {};
    if (answers.cell_width > 0 && answers.cell_height > 0) {
        term.traits.cell_width_px = answers.cell_width;
        term.traits.cell_height_px = answers.cell_height;
    } else if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
               size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
        // Not told, but the terminal said its size in pixels along with its size in cells.
        term.traits.cell_width_px = size.ws_xpixel / size.ws_col;
        term.traits.cell_height_px = size.ws_ypixel / size.ws_row;
    }
    if (term.traits.cell_width_px > largest_cell_size) term.traits.cell_width_px = largest_cell_size;
    if (term.traits.cell_height_px > largest_cell_size) term.traits.cell_height_px = largest_cell_size;
}

bool open_terminal(const machine_planes& m, const damage_marks& damage, std::string* why) {
    term.shown = &m;
    term.shown_damage = &damage;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *why = platform_localized("standard input and output are not both a terminal");
        return false;
    }
    term.keys = {term.settings.layout, false, 0};
    bool kana_lock = false;
    const bool carried_on = take_hand_over(&term.user_settings, &kana_lock);
    if (carried_on) {
        term.keys.kana_lock = kana_lock;
    } else if (tcgetattr(STDIN_FILENO, &term.user_settings) != 0) {
        *why = platform_localized_format("cannot read the terminal settings: %s", std::strerror(errno));
        return false;
    }

    // Raw, but CTRL-C still ends the program; CTRL-Z is a key, since a stopped program would
    // leave the terminal raw.
    termios raw = term.user_settings;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    // A read waits for one byte at least: the key wait blocks in it (see wait_for_bytes).
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    catch_resizes();
    restore_terminal_on_crash(give_terminal_back);
    term.taken = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        term.taken = 0;
        *why = platform_localized_format("cannot set the terminal to raw mode: %s", std::strerror(errno));
        return false;
    }
    write_all(enter_sequence, sizeof enter_sequence - 1);
    if (!carried_on) {
        write_all(save_title_sequence, std::strlen(save_title_sequence));
        probe_terminal();
    }
    term.traits.true_colour = term.settings.true_colour;
    term.traits.sextants = term.settings.sextants;
    term.shown_in = term.traits.pixels;
    term.shown_once = false;
    return true;
}

void read_settings_terminal() { term.settings = read_terminal_settings(); }

void close_terminal() { give_terminal_back(); }


std::string status_line() {
    // Kept within 80 columns, F1 (the menu's f·1, the history) included.
    char line[128];
    std::snprintf(line, sizeof line, " kana lock (F12): %s  SHIFT next (F7): %s  CTRL next (F8): %s  F1: history",
                  term.keys.kana_lock ? "ON" : "off", (term.keys.latches & shift_held) ? "ON" : "off",
                  (term.keys.latches & ctrl_held) ? "ON" : "off");
    return line;
}

// The keyboard under the screen: the host's, with the key the program waits for, the kana lock
// and the keys latched for the next key held down.
keyboard_view keyboard_now() {
    const picture_layout layout = term.keys.layout == host_layout_jis ? picture_jis_host : picture_us_host;
    const uint8_t held = term.keys.latches & (shift_held | ctrl_held);
    return {layout, platform_expected_character(), static_cast<uint8_t>(held | (term.keys.kana_lock ? kana_locked : 0)),
            platform_screen_hints()};
}

void present_if_changed() {
    // The size is asked only when the terminal said it changed (SIGWINCH) or at the start.
    const bool resized = !term.shown_once || term.resized;
    const bool status_moved = term.keys.kana_lock != term.shown_keys.kana_lock || term.keys.latches != term.shown_keys.latches;
    const bool unchanged = term.shown_once && term.shown_damage->generation == term.frame.shown_generation;
    term.frame.keyboard = keyboard_now();
    const bool keyboard_moved = term.frame.keyboard_wanted && !(term.frame.keyboard == term.frame.shown_keyboard);
    if (unchanged && !resized && !term.repaint_asked && !status_moved && !keyboard_moved) return;
    if (!term.shown_once || status_moved) term.status = status_line();
    if (resized) {
        term.resized = 0;
        winsize size = {};
        int width = text_columns, height = text_rows;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            width = size.ws_col;
            height = size.ws_row;
        }
        if (!term.shown_once) {
            start_terminal_frame(&term.frame, term.traits, width, height);
            term.frame.keyboard_wanted = term.settings.keyboard_picture != keyboard_picture_off;
            term.frame.keyboard = keyboard_now();
        }
        else
            repaint_terminal_frame(&term.frame, width, height);
    } else if (term.repaint_asked) {
        repaint_terminal_frame(&term.frame, term.frame.width, term.frame.height);
    }
    term.repaint_asked = false;

    term.output.clear();
    update_terminal_frame(&term.frame, *term.shown, *term.shown_damage, term.status, &term.output);
    write_all(term.output.data(), term.output.size());
    term.shown_once = true;
    term.shown_keys = term.keys;
}

void translate_unread(bool complete) {
    std::vector<key_press>& presses = term.presses;
    presses.clear();
    size_t used = translate_terminal_bytes(&term.keys, reinterpret_cast<const uint8_t*>(term.unread_bytes.data()),
                                           term.unread_bytes.size(), complete, &presses);
    term.unread_bytes.erase(0, used);
    for (const key_press& p : presses) {
        // CTRL-L paints the whole screen again, as it does in other terminal programs.
        if (character_of(p) == control_l)
            term.repaint_asked = true;
        else
            term.key_queue.push_back(p);
    }
}

// The terminal hung up or its input ended: nobody can type any more.
[[noreturn]] void terminal_gone() {
    give_terminal_back();
    platform_close_requested();
}

// An escape sequence or character waits for its rest, or a string is being skipped: both end
// with the escape timeout.
bool input_unfinished() { return !term.unread_bytes.empty() || term.keys.skipping != skip_nothing; }

// What one read gave: bytes kept for translating, the end of the input, or nothing (a signal).
void keep_read(ssize_t n) {
    if (n > 0) {
        term.unread_bytes.append(term.read_buffer, static_cast<size_t>(n));
        term.last_byte_ms = milliseconds(CLOCK_MONOTONIC);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminal_gone();
    }
}

void translate_kept() {
    if (!input_unfinished()) return;
    translate_unread(false);
    if (input_unfinished() && milliseconds(CLOCK_MONOTONIC) - term.last_byte_ms >= escape_timeout_ms)
        translate_unread(true);
}

// Reads what the terminal sent within timeout_ms (-1: no limit) into the key queue.
void read_terminal(int timeout_ms) {
    if (input_unfinished()) {
        int left = static_cast<int>(escape_timeout_ms - (milliseconds(CLOCK_MONOTONIC) - term.last_byte_ms));
        if (left <= 0) {
            translate_unread(true);
            return;
        }
        if (timeout_ms < 0 || timeout_ms > left) timeout_ms = left;
    }
    pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    int ready = poll(in, 2, timeout_ms);
    platform_end_if_signalled();
    if (ready > 0 && in[0].revents) keep_read(read(STDIN_FILENO, term.read_buffer, sizeof term.read_buffer));
    translate_kept();
}

// The key wait with nothing to time: one read, which blocks until the terminal sends a byte
// (raw mode waits for one at least) or an ending signal comes, where a poll before it would be a
// second system call per key. A terminal opened without blocking falls back on the poll.
void wait_for_bytes() {
    if (input_unfinished()) {
        read_terminal(-1);
        return;
    }
    const ssize_t n = read_until_ending_signal(STDIN_FILENO, term.read_buffer, sizeof term.read_buffer);
    platform_end_if_signalled();
    if (n < 0 && errno == EAGAIN) {
        read_terminal(-1);
        return;
    }
    keep_read(n);
    translate_kept();
}

key_press terminal_wait_key() {
    while (true) {
        present_if_changed();
        if (!term.key_queue.empty()) {
            key_press p = term.key_queue.front();
            term.key_queue.pop_front();
            term.read_shift = p.shift_state;
            return p;
        }
        wait_for_bytes();
    }
}

bool terminal_key_waiting() {
    present_if_changed();
    read_terminal(0);
    return !term.key_queue.empty();
}

uint8_t terminal_shift_state() {
    return static_cast<uint8_t>((term.read_shift & (shift_held | ctrl_held | grph_held)) | (term.keys.kana_lock ? kana_locked : 0));
}

// Keys typed meanwhile wait in the queue.
void terminal_wait_until(int64_t t) {
    while (true) {
        present_if_changed();
        int64_t left_ms = session_clock_ms_until(t);
        if (left_ms <= 0) return;
        read_terminal(static_cast<int>(left_ms < 1000 ? left_ms : 1000));
    }
}

}  // namespace

extern const backend terminal_backend = {
    .name = "terminal",
    .when_none_runs = platform_localized_mark(
        "to run without a window or a terminal, set RUDATYPE_DISPLAY=headless and RUDATYPE_KEYS to a key script\n"),
    .read_settings = read_settings_terminal,
    .open = open_terminal,
    .wait_key = terminal_wait_key,
    .key_waiting = terminal_key_waiting,
    .shift_state = terminal_shift_state,
    .clock_seconds = session_clock_seconds,
    .wait_until = terminal_wait_until,
    .hand_over = hand_over_terminal,
    .undo_hand_over = undo_hand_over_terminal,
    .close = close_terminal,
};
