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

#include "platform/backend.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/system/session_clock.h"
#include "platform/system/settings.h"
#include "platform/system/signals.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_pixels.h"
#include "platform/terminal/terminal_probe.h"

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
// Before it, where the screen was shown in pixels: the kitty images removed, or the cursor put
// back below the next sixel image.
volatile sig_atomic_t shown_in = pixels_none;

const machine_state* shown = nullptr;
termios user_settings;
volatile sig_atomic_t terminal_taken = 0;

terminal_keys keys;
std::deque<key_press> key_queue;
std::string unread_bytes;  // an escape sequence or UTF-8 character not complete yet
int64_t last_byte_ms = 0;
uint8_t read_shift = 0;

terminal_traits traits = {};
terminal_frame frame;
bool shown_once = false;
terminal_keys shown_keys = {};
volatile sig_atomic_t window_resized = 0;
bool repaint_asked = false;  // CTRL-L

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
    if (!terminal_taken) return;
    terminal_taken = 0;
    if (shown_in == pixels_kitty) write_all(kitty_delete_images, std::strlen(kitty_delete_images));
    if (shown_in == pixels_sixel) write_all(sixel_end_sequence, std::strlen(sixel_end_sequence));
    write_all(leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &user_settings);
}

void on_resize(int) { window_resized = 1; }

void catch_resizes() {
    struct sigaction resize = {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
    sigaction(SIGCONT, &resize, nullptr);
}

// Handed to the next program: the user's terminal settings, then whether the kana lock is on,
// what the terminal answered about the widths of its characters, how the graphics are shown and
// the size of a character cell in pixels (three digits each way).
constexpr int cell_size_digits = 3, largest_cell_size = 999;

std::string encode_hand_over() {
    static const char hex[] = "0123456789abcdef";
    std::string text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&user_settings);
    for (size_t i = 0; i < sizeof user_settings; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    text += keys.kana_lock ? ":1" : ":0";
    text += static_cast<char>('0' + traits.ambiguous);
    text += static_cast<char>('0' + traits.half_kana);
    text += static_cast<char>('0' + traits.pixels);
    char size[2 * cell_size_digits + 1];
    std::snprintf(size, sizeof size, "%03d%03d", traits.cell_width_px, traits.cell_height_px);
    text += size;
    return text;
}

bool decode_cell_size(const char* digits, int* size) {
    int value = 0;
    for (int i = 0; i < cell_size_digits; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        value = value * 10 + (digits[i] - '0');
    }
    if (value < 1) return false;
    *size = value;
    return true;
}

bool decode_width(char c, column_width* width) {
    if (c < '0' || c > '0' + width_two) return false;
    *width = static_cast<column_width>(c - '0');
    return true;
}

bool decode_hand_over(const char* text, termios* settings, bool* kana_lock) {
    constexpr size_t hex_length = 2 * sizeof(termios);
    const char* rest = text + hex_length;
    if (std::strlen(text) != hex_length + 5 + 2 * cell_size_digits || rest[0] != ':') return false;
    if (!decode_width(rest[2], &traits.ambiguous) || !decode_width(rest[3], &traits.half_kana)) return false;
    if (rest[4] < '0' || rest[4] > '0' + pixels_kitty) return false;
    traits.pixels = static_cast<pixel_protocol>(rest[4] - '0');
    if (!decode_cell_size(rest + 5, &traits.cell_width_px) ||
        !decode_cell_size(rest + 5 + cell_size_digits, &traits.cell_height_px))
        return false;
    auto* bytes = reinterpret_cast<uint8_t*>(settings);
    for (size_t i = 0; i < sizeof(termios); ++i) {
        unsigned value = 0;
        if (std::sscanf(text + 2 * i, "%2x", &value) != 1) return false;
        bytes[i] = static_cast<uint8_t>(value);
    }
    *kana_lock = text[hex_length + 1] == '1';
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
        read_probe_answers(buffer, static_cast<size_t>(n), &pending, &answers, &unread_bytes);
    }
    unread_bytes += pending;
    traits.ambiguous = answers.ambiguous;
    traits.half_kana = answers.half_kana;
    traits.pixels = pixels_chosen(current_settings().terminal_graphics, answers);
    traits.cell_width_px = cell_width_px_default;
    traits.cell_height_px = cell_height_px_default;
    winsize size = {};
    if (answers.cell_width > 0 && answers.cell_height > 0) {
        traits.cell_width_px = answers.cell_width;
        traits.cell_height_px = answers.cell_height;
    } else if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
               size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
        // Not told, but the terminal said its size in pixels along with its size in cells.
        traits.cell_width_px = size.ws_xpixel / size.ws_col;
        traits.cell_height_px = size.ws_ypixel / size.ws_row;
    }
    if (traits.cell_width_px > largest_cell_size) traits.cell_width_px = largest_cell_size;
    if (traits.cell_height_px > largest_cell_size) traits.cell_height_px = largest_cell_size;
}

bool open_terminal(const machine_state& m, std::string* why) {
    shown = &m;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *why = "standard input and output are not both a terminal";
        return false;
    }
    keys = {current_settings().layout, false, 0};
    std::optional<std::string> handed = take_handed(handed_terminal);
    bool kana_lock = false;
    const bool carried_on = handed && decode_hand_over(handed->c_str(), &user_settings, &kana_lock);
    if (carried_on) {
        keys.kana_lock = kana_lock;
    } else if (tcgetattr(STDIN_FILENO, &user_settings) != 0) {
        *why = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        return false;
    }

    // Raw, but CTRL-C still ends the program; CTRL-Z is a key, since a stopped program would
    // leave the terminal raw.
    termios raw = user_settings;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    catch_resizes();
    restore_terminal_on_crash(give_terminal_back);
    terminal_taken = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        terminal_taken = 0;
        *why = std::string("cannot set the terminal to raw mode: ") + std::strerror(errno);
        return false;
    }
    write_all(enter_sequence, sizeof enter_sequence - 1);
    if (!carried_on) {
        write_all(save_title_sequence, std::strlen(save_title_sequence));
        probe_terminal();
    }
    traits.true_colour = current_settings().true_colour;
    traits.sextants = current_settings().terminal_has_sextants;
    shown_in = traits.pixels;
    shown_once = false;
    return true;
}

void close_terminal() { give_terminal_back(); }

void hand_over_terminal() { hand_on(handed_terminal, encode_hand_over()); }
void undo_hand_over_terminal() { withdraw_handed(handed_terminal); }

std::string status_line() {
    char line[128];
    std::snprintf(line, sizeof line, " kana lock (F12): %s   next key with SHIFT (F7): %s   with CTRL (F8): %s",
                  keys.kana_lock ? "ON" : "off", (keys.latches & shift_held) ? "ON" : "off",
                  (keys.latches & ctrl_held) ? "ON" : "off");
    return line;
}

void present_if_changed() {
    // The size is asked only when the terminal said it changed (SIGWINCH) or at the start.
    const bool resized = !shown_once || window_resized;
    const bool status_moved = keys.kana_lock != shown_keys.kana_lock || keys.latches != shown_keys.latches;
    const bool unchanged = shown_once && shown->generation == frame.shown_generation;
    if (unchanged && !resized && !repaint_asked && !status_moved) return;
    static std::string status = status_line();
    if (status_moved) status = status_line();
    if (resized) {
        window_resized = 0;
        winsize size = {};
        int width = text_columns, height = text_rows;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            width = size.ws_col;
            height = size.ws_row;
        }
        if (!shown_once)
            start_terminal_frame(&frame, traits, width, height);
        else
            repaint_terminal_frame(&frame, width, height);
    } else if (repaint_asked) {
        repaint_terminal_frame(&frame, frame.width, frame.height);
    }
    repaint_asked = false;

    static std::string out;
    out.clear();
    update_terminal_frame(&frame, *shown, status, &out);
    write_all(out.data(), out.size());
    shown_once = true;
    shown_keys = keys;
}

void translate_unread(bool complete) {
    // Kept from call to call, so that a key costs no allocation.
    static std::vector<key_press> presses;
    presses.clear();
    size_t used = translate_terminal_bytes(&keys, reinterpret_cast<const uint8_t*>(unread_bytes.data()),
                                           unread_bytes.size(), complete, &presses);
    unread_bytes.erase(0, used);
    for (const key_press& p : presses) {
        // CTRL-L paints the whole screen again, as it does in other terminal programs.
        if ((p.code & 0xFF) == control_l)
            repaint_asked = true;
        else
            key_queue.push_back(p);
    }
}

// The terminal hung up or its input ended: nobody can type any more.
[[noreturn]] void terminal_gone() {
    give_terminal_back();
    platform_close_requested();
}

// Reads what the terminal sent within timeout_ms (-1: no limit) into the key queue.
// An escape sequence or character waits for its rest, or a string is being skipped: both end
// with the escape timeout.
bool input_unfinished() { return !unread_bytes.empty() || keys.skipping != skip_nothing; }

void read_terminal(int timeout_ms) {
    if (input_unfinished()) {
        int left = static_cast<int>(escape_timeout_ms - (milliseconds(CLOCK_MONOTONIC) - last_byte_ms));
        if (left <= 0) {
            translate_unread(true);
            return;
        }
        if (timeout_ms < 0 || timeout_ms > left) timeout_ms = left;
    }
    pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    int ready = poll(in, 2, timeout_ms);
    end_if_signalled();
    if (ready > 0 && in[0].revents) {
        char buffer[512];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            unread_bytes.append(buffer, static_cast<size_t>(n));
            last_byte_ms = milliseconds(CLOCK_MONOTONIC);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            terminal_gone();
        }
    }
    if (!input_unfinished()) return;
    translate_unread(false);
    if (input_unfinished() && milliseconds(CLOCK_MONOTONIC) - last_byte_ms >= escape_timeout_ms)
        translate_unread(true);
}

key_press terminal_wait_key() {
    while (true) {
        present_if_changed();
        if (!key_queue.empty()) {
            key_press p = key_queue.front();
            key_queue.pop_front();
            read_shift = p.shift_state;
            return p;
        }
        read_terminal(-1);
    }
}

bool terminal_key_waiting() {
    present_if_changed();
    read_terminal(0);
    return !key_queue.empty();
}

uint8_t terminal_shift_state() {
    return static_cast<uint8_t>((read_shift & (shift_held | ctrl_held | grph_held)) | (keys.kana_lock ? kana_locked : 0));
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

const backend terminal_backend = {
    "terminal",         open_terminal,           terminal_wait_key,
    terminal_key_waiting, terminal_shift_state,  session_clock_seconds,
    terminal_wait_until, hand_over_terminal,     undo_hand_over_terminal,
    close_terminal,
};
