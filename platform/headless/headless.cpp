// The headless back end: keys from a key script, a virtual clock, and snapshots of the screen
// written on request. Nothing is shown.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/headless/handover.h"
#include "platform/headless/key_script.h"
#include "platform/headless/script_reader.h"
#include "platform/headless/snapshot.h"
#include "platform/keys/keyboard_picture.h"
#include "platform/platform.h"
#include "platform/system/session_clock.h"
#include "platform/headless/headless_settings.h"
#include "platform/system/shell_messages.h"
#include "platform/system/signals.h"
#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"

namespace {

const machine_planes* shown = nullptr;
script_reader reader = script_reader_of(-1, "", 0);
std::string snapshot_folder;
bool clock_is_virtual = false;
int64_t virtual_clock = 0;
uint8_t current_shift_state = 0;
bool kana_lock = false;  // turned over by "key KANA"
bool keyboard_picture = false;
picture_layout keyboard_layout = picture_pc98;

// The command read but not yet carried out in full: a wait that key_waiting stopped at, or a
// key or a text whose presses are not all taken yet.
bool has_pending = false;
script_command pending;
size_t next_key = 0;
std::string pending_line;  // as read, for the program that may replace this one

// Leaves without the exit routines (see script_exhausted), but not without what the program
// meant to say to the shell.
[[noreturn]] void fail(const std::string& message, int status) {
    write_shell_messages();
    std::fprintf(stderr, "%s\n", shown_text(message).c_str());
    std::fflush(nullptr);
    _exit(status);
}

// Leaves at once: the program's exit routines would restore the screen, and a test reading
// the last snapshot must see the screen as the script left it.
[[noreturn]] void script_exhausted() { fail(platform_localized("key script exhausted"), 3); }

// Reads the next command that does something; false at the end of the script.
bool read_pending() {
    std::string line;
    for (;;) {
        skip_blank_lines(&reader);
        script_read_result got = read_script_line(&reader, &line);
        if (got == script_unreadable)
            fail("RUDATYPE_KEYS=" + shown_text(reader.path, shown_name_most) + ": cannot read the key script: " + std::strerror(errno), 2);
        if (got == script_end) return false;
        std::string reason;
        if (!parse_script_line(line, &pending, &reason)) fail(script_error(reader, reader.line_number, line, reason), 2);
        if (pending.kind == script_nothing) continue;
        has_pending = true;
        next_key = 0;
        pending_line = line;
        return true;
    }
}

// The shift state with its kana bit as the lock stands.
uint8_t with_kana_lock(uint8_t state) {
    return static_cast<uint8_t>((state & ~kana_locked) | (kana_lock ? kana_locked : 0));
}

// The keyboard picture goes first: a reader that sees NAME.plane sees it whole too.
void carry_out_snap() {
    std::string error;
    // The LED shows the lock alone: typed kana carry the kana bit without it.
    uint8_t shown_state = with_kana_lock(current_shift_state);
    keyboard_view view{keyboard_layout, platform_expected_character(), shown_state, platform_screen_hints()};
    if (keyboard_picture && !write_keyboard_snapshot(view, snapshot_folder, pending.text, &error))
        fail("RUDATYPE_SNAPSHOTS: " + error, 2);
    if (!write_snapshot(*shown, snapshot_folder, pending.text, &error)) fail("RUDATYPE_SNAPSHOTS: " + error, 2);
    has_pending = false;
}

void carry_out_kana_lock() {
    kana_lock = !kana_lock;
    current_shift_state = with_kana_lock(current_shift_state);
    has_pending = false;
}

void carry_out_wait() {
    virtual_clock = virtual_clock > clock_limit - pending.seconds ? clock_limit : virtual_clock + pending.seconds;
    has_pending = false;
}

key_press take_key() {
    key_press k = pending.keys[next_key++];
    if (kana_lock) {
        // Under the lock a key gives its kana, as on the keyboard; typed text keeps the characters
        // it was written with.
        k.shift_state |= kana_locked;
        if (pending.kind == script_key) k = pc98_key_press(key_code_of(k), k.shift_state);
    }
    if (next_key == pending.keys.size()) has_pending = false;
    current_shift_state = k.shift_state;
    return k;
}

std::string key_script_error(const std::string& path, const char* what, int error_number) {
    return "RUDATYPE_KEYS=" + shown_text(path, shown_name_most) + ": " + platform_localized(what) + ": " + std::strerror(error_number);
}

bool open_script(const std::string& path, std::string* why) {
    reader = script_reader_of(-1, path, 0);
    has_pending = false;
    handover h;
    handover_result taken = take_handover(&h, why);
    if (taken == handover_broken) return false;
    if (taken == handover_taken) {
        reader.fd = h.fd;
        reader.line_number = h.line_number;
        if (h.has_clock && clock_is_virtual) virtual_clock = h.clock;
        kana_lock = h.kana_locked;
        current_shift_state = kana_lock ? kana_locked : 0;
        if (h.has_pending_line) {
            std::string reason;
            if (!parse_script_line(h.pending_line, &pending, &reason)) {
                *why = script_error(reader, reader.line_number, h.pending_line, reason);
                return false;
            }
            has_pending = pending.kind != script_nothing;
            next_key = 0;
            pending_line = h.pending_line;
        }
    } else {
        // A named pipe opens once a writer has opened its end, so the first command is there
        // to be waited for rather than an end of file.
        do reader.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        while (reader.fd < 0 && errno == EINTR);
        if (reader.fd < 0) {
            *why = key_script_error(path, platform_localized_mark("cannot open the key script"), errno);
            return false;
        }
        // A folder opens like a file but gives no lines; it is a wrong setting, not an end.
        struct stat st;
        if (fstat(reader.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            *why = key_script_error(path, platform_localized_mark("cannot read the key script"), EISDIR);
            return false;
        }
    }
    return check_rest_of_script(reader, why);
}

headless_settings settings;

void read_settings_headless() { settings = read_headless_settings(); }

bool open_headless(const machine_planes& m, const damage_marks&, std::string* why) {
    shown = &m;
    if (settings.keys_path.empty()) {
        *why = platform_localized("RUDATYPE_KEYS is not set; give the path of a key script");
        return false;
    }
    clock_is_virtual = settings.clock_start.has_value();
    virtual_clock = settings.clock_start.value_or(0);
    snapshot_folder = settings.snapshot_folder;
    std::string error;
    if (!make_snapshot_folder(snapshot_folder, &error)) {
        *why = "RUDATYPE_SNAPSHOTS: " + error;
        return false;
    }
    if (reader.fd >= 0) close(reader.fd);
    current_shift_state = 0;
    kana_lock = false;
    // The snapshots leave the keyboard out unless asked. Its keyboard is the PC-98's, whose keys
    // the script names, or the host keyboard RUDATYPE_KEYBOARD names, to show what the window
    // shows there.
    keyboard_picture = settings.keyboard.picture == keyboard_picture_on;
    keyboard_layout = !settings.keyboard.layout_given              ? picture_pc98
                      : settings.keyboard.layout == host_layout_jis ? picture_jis_host
                                                           : picture_us_host;
    return open_script(settings.keys_path, why);
}

key_press headless_wait_key() {
    for (;;) {
        platform_end_if_signalled();
        if (!has_pending && !read_pending()) script_exhausted();
        switch (pending.kind) {
            case script_wait: carry_out_wait(); break;
            case script_snap: carry_out_snap(); break;
            case script_kana_lock: carry_out_kana_lock(); break;
            default: return take_key();
        }
    }
}

// Stops at a wait: the keys after it are typed later, and the blocking read that comes next
// carries the wait out.
bool headless_key_waiting() {
    platform_end_if_signalled();
    for (;;) {
        if (!has_pending && (!script_line_ready(reader) || !read_pending())) return false;
        if (pending.kind == script_snap) carry_out_snap();
        else if (pending.kind == script_kana_lock) carry_out_kana_lock();
        else return pending.kind != script_wait;
    }
}

uint8_t headless_shift_state() { return current_shift_state; }

int64_t headless_clock_seconds() { return clock_is_virtual ? virtual_clock : session_clock_seconds(); }

void headless_wait_until(int64_t t) {
    if (clock_is_virtual) {
        if (t > virtual_clock) virtual_clock = t < clock_limit ? t : clock_limit;
        return;
    }
    // A second at a time at most, waking at once for an ending signal.
    for (int64_t left = session_clock_ms_until(t); left > 0; left = session_clock_ms_until(t)) {
        platform_end_if_signalled();
        pollfd signalled = {ending_signal_descriptor(), POLLIN, 0};
        poll(&signalled, 1, static_cast<int>(left < 1000 ? left : 1000));
    }
}

void headless_hand_over() {
    // The next program reads on from the descriptor's offset: past the lines this one took.
    sync_script_reader(&reader);
    handover h = {};
    h.fd = reader.fd;
    h.line_number = reader.line_number;
    h.has_clock = clock_is_virtual;
    h.clock = virtual_clock;
    h.kana_locked = kana_lock;
    h.has_pending_line = has_pending;
    if (has_pending)
        h.pending_line = pending.kind == script_type ? "type " + pending.text.substr(pending.key_offsets[next_key])
                                                     : pending_line;
    put_handover(h);
}

void headless_undo_hand_over() { withdraw_handover(reader.fd); }

}  // namespace

// Nothing to close: the key script's descriptor ends with the program.
extern const backend headless_backend = {
    .name = "headless",
    .read_settings = read_settings_headless,
    .open = open_headless,
    .wait_key = headless_wait_key,
    .key_waiting = headless_key_waiting,
    .shift_state = headless_shift_state,
    .clock_seconds = headless_clock_seconds,
    .wait_until = headless_wait_until,
    .hand_over = headless_hand_over,
    .undo_hand_over = headless_undo_hand_over,
};
