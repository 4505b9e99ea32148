// The window back end as the programs see it: the connection to the display program
// (rudatype-window, window_protocol.h), which it starts beside itself when no program before it
// did. Nothing of SDL is in the programs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/system/program_search.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/system/shell_messages.h"
#include "platform/system/session_clock.h"
#include "platform/system/hand_over.h"
#include "platform/window/window_settings.h"
#include "platform/system/signals.h"
#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"
#include "platform/window/window_frame.h"
#include "platform/window/window_protocol.h"

namespace {

// A display program may take a while to start and to open its window on a busy machine; a
// display server that does not answer its connection within x_answer_wait_ms never will, and
// the programs go on without a window.
constexpr int window_open_wait_ms = 20000;
constexpr int x_answer_wait_ms = 3000;
constexpr int shift_answer_wait_ms = 200;
// A display of this version answers a hello on a handed connection at once; one of the version
// before the hello never does.
constexpr int handed_hello_wait_ms = 3000;

struct connection_state {
    int fd = -1;
    std::deque<key_press> keys;
    uint8_t shift_state;
    sent_frame sent;
    bool expected_sent;  // the display has sent_expected from this program
    int sent_expected;
    bool hints_sent;  // the display has sent_hints from this program
    uint8_t sent_hints;
};

const machine_planes* shown = nullptr;
const damage_marks* shown_damage = nullptr;
connection_state display_link;
window_settings settings;

void read_settings_window() { settings = read_window_settings(); }

// For deadlines: a clock that setting the system time does not move.
int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// The end of the window is said once, however it is met again on the way out (the close
// routine may still draw, and find the connection gone).
[[noreturn]] void window_ended(const char* why) {
    static bool said = false;
    if (!said) platform_say_at_exit(why);
    said = true;
    platform_close_requested();
}

[[noreturn]] void display_lost() { window_ended("window: the display program has gone; ending the program"); }

// A display that takes nothing more (stopped, or stuck on an X server that hangs) keeps a send
// waiting without end; an ending signal interrupts it, and the program then ends as asked
// instead of waiting again.
void send_message(const void* data, size_t size) {
    while (send(display_link.fd, data, size, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR) display_lost();
        platform_end_if_signalled();
    }
}

void take_event(const display_message& event) {
    switch (event.type) {
    case message_key:
        display_link.keys.push_back({event.code, event.shift_state});
        display_link.shift_state = event.shift_state;
        break;
    case message_shift: display_link.shift_state = event.shift_state; break;
    case message_closed: platform_close_requested();
    case message_ended:
        window_ended(event.signal_number == SIGTERM
                         ? "window: the window was closed by another program (SIGTERM to the display program)"
                         : "window: the window was closed by another program (a signal to the display program)");
    default: break;
    }
}

enum class received { message, nothing, other_form, ended };

// One message of the display; with MSG_DONTWAIT in flags, nothing when none waits.
received receive_event(int flags, display_message* event) {
    static uint8_t bytes[largest_message];
    for (;;) {
        ssize_t got = recv(display_link.fd, bytes, sizeof bytes, flags);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return received::nothing;
        if (got <= 0) return received::ended;
        return read_display_message(bytes, static_cast<size_t>(got), event) ? received::message : received::other_form;
    }
}

// Reads what the display sent, waiting up to timeout_ms (-1: without end) for the first
// message.
void read_events(int timeout_ms) {
    pollfd p[2] = {{display_link.fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    int ready = poll(p, 2, timeout_ms);
    platform_end_if_signalled();
    if (ready <= 0 || !p[0].revents) return;
    for (;;) {
        display_message event;
        switch (receive_event(MSG_DONTWAIT, &event)) {
        case received::message: take_event(event); break;
        case received::other_form: break;
        case received::nothing: return;
        case received::ended: display_lost();
        }
    }
}

// server_silent: the display connected to its display server, which did not answer in time.
enum class hello_answer { ready, refused, none, server_silent };

// Says hello and waits up to wait_ms for the display's answer: ready, of this version, or the
// reason it gives for having no window. Keys the display sent before its answer are kept. While
// the display connects to its server, the server has x_answer_wait_ms to answer.
hello_answer greet_display(int wait_ms, std::string* why) {
    const auto hello = hello_message();
    if (send(display_link.fd, hello.data(), hello.size(), MSG_NOSIGNAL) < 0) return hello_answer::none;
    int64_t deadline = now_ms() + wait_ms;
    bool connecting = false;
    for (int64_t left = wait_ms; left > 0; left = deadline - now_ms()) {
        pollfd p[2] = {{display_link.fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left)) <= 0) continue;
        if (p[1].revents) return hello_answer::none;  // the caller ends the program as asked
        display_message event;
        const received got = receive_event(0, &event);
        if (got == received::ended) return hello_answer::none;
        if (got != received::message) continue;
        if (event.type == message_failed) {
            why->assign(event.text, event.text_length);
            return hello_answer::refused;
        }
        if (event.type == message_connecting || event.type == message_connected) {
            connecting = event.type == message_connecting;
            deadline = now_ms() + (connecting ? x_answer_wait_ms : wait_ms);
            continue;
        }
        if (event.type != message_ready) {
            take_event(event);
            continue;
        }
        if (event.version != display_protocol_version) {
            *why = other_version_text(display_protocol_version, event.version);
            return hello_answer::refused;
        }
        display_link.shift_state = event.shift_state;
        return hello_answer::ready;
    }
    return connecting ? hello_answer::server_silent : hello_answer::none;
}

// The awaited character and the screen named go before the frame that shows their question or
// screen, and the display shows them in the keyboard picture when that frame is whole; a present
// follows them even when the screen did not change.
void present_if_changed() {
    const int expected = platform_expected_character();
    const bool expected_changed = !display_link.expected_sent || expected != display_link.sent_expected;
    if (expected_changed) {
        const auto message = expected_character_message(expected);
        send_message(message.data(), message.size());
        display_link.expected_sent = true;
        display_link.sent_expected = expected;
    }
    const uint8_t hints = platform_screen_hints();
    const bool hints_changed = !display_link.hints_sent || hints != display_link.sent_hints;
    if (hints_changed) {
        const auto message = screen_hints_message(hints);
        send_message(message.data(), message.size());
        display_link.hints_sent = true;
        display_link.sent_hints = hints;
    }
    const uint32_t frames_before = display_link.sent.frame_number;
    send_frame_changes(*shown, *shown_damage, display_link.sent, send_message);
    if ((expected_changed || hints_changed) && display_link.sent.frame_number == frames_before) {
        const auto present = present_message(++display_link.sent.frame_number);
        send_message(present.data(), present.size());
    }
}

// The hand-over's fields (hand_over.h): the connection's descriptor, and every key press the
// program had read but not used, as its code and shift state in turn.
constexpr const char* connection_field = "WINDOW";
constexpr const char* keys_field = "WINDOW_KEYS";
constexpr int largest_descriptor = 1 << 20;

// The connection a previous program handed over, with the keys it read ahead. False, after saying
// so, when there is none: a new window is opened.
bool adopt_handed_connection() {
    int64_t fd = -1;
    std::string broken;
    std::vector<int64_t> keys;
    std::string keys_broken;
    const handed_result keys_taken = take_handed_numbers(keys_field, 0, UINT16_MAX, &keys, &keys_broken);
    const handed_result taken = take_handed_number(connection_field, 0, largest_descriptor, &fd, &broken);
    if (taken == handed_absent) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (taken == handed_broken || fd < 3 ||
        getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        std::fprintf(stderr, "%s: no window connection there; opening a new window\n", broken.c_str());
        return false;
    }
    display_link.fd = static_cast<int>(fd);
    fcntl(display_link.fd, F_SETFD, FD_CLOEXEC);
    // Read ahead by the program before, so only ever written whole; a broken list is dropped.
    if (keys_taken == handed_taken && keys.size() % 2 == 0)
        for (size_t i = 0; i < keys.size(); i += 2)
            display_link.keys.push_back({static_cast<uint16_t>(keys[i]), static_cast<uint8_t>(keys[i + 1])});
    return true;
}

// The display program takes its end of the connection as descriptor 3.
constexpr int display_connection = 3;

// The display program's command line: the connection and the settings it needs.
std::vector<std::string> display_arguments(const std::string& path) {
    std::vector<std::string> arguments{path, "--connection=" + std::to_string(display_connection),
                                       "--scale=" + std::to_string(settings.scale)};
    if (settings.keyboard.layout_given)
        arguments.push_back(settings.keyboard.layout == host_layout_jis ? "--keyboard=jis" : "--keyboard=us");
    if (settings.video_driver_named) arguments.push_back("--any-video-driver");
    if (settings.keyboard.picture == keyboard_picture_off) arguments.push_back("--no-keyboard-picture");
    return arguments;
}

// The child that becomes the display program: everything it needs is made before the fork. The
// connection becomes descriptor 3 and every other file of the program is closed. A display
// program that cannot start says why on the connection.
[[noreturn]] void become_display(const char* path, char* const* argv, int connection, const char* failure,
                                 size_t failure_length) {
    if (connection == display_connection)
        fcntl(connection, F_SETFD, 0);
    else
        dup2(connection, display_connection);
    close_range(display_connection + 1, ~0U, 0);
    // The terminal's interrupt and hang-up are for the program, which ends properly and closes
    // the connection, and the display ends with it. The display ignores them itself too; this
    // covers the moment before it can.
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path, argv);
    send(display_connection, failure, failure_length, MSG_NOSIGNAL);
    _exit(127);
}

// Starts the display program found beside the programs and waits until its window is open.
// False with the reason when there is no window to be had.
bool start_display(std::string* why) {
    const std::string path = find_program(display_program_name);
    if (path.empty()) {
        *why = platform_localized_format("the display program %s is not beside the programs", display_program_name);
        return false;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        *why = platform_localized_format("cannot connect to the display program: %s", std::strerror(errno));
        return false;
    }
    std::vector<std::string> arguments = display_arguments(path);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string failure = failed_message("cannot start " + path);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(pair[0]);
        close(pair[1]);
        *why = platform_localized_format("cannot start the display program: %s", std::strerror(errno));
        return false;
    }
    if (child == 0) become_display(path.c_str(), argv.data(), pair[1], failure.data(), failure.size());
    close(pair[1]);
    display_link.fd = pair[0];

    const hello_answer answer = greet_display(window_open_wait_ms, why);
    if (answer == hello_answer::ready) return true;
    if (answer == hello_answer::none) *why = platform_localized("the display program did not answer");
    if (answer == hello_answer::server_silent)
        *why = platform_localized_format("the display server did not answer within %d s", static_cast<int>(x_answer_wait_ms / 1000));
    close(display_link.fd);
    display_link.fd = -1;
    // A display that never answered may still be stuck connecting: it is not waited on.
    if (answer == hello_answer::none || answer == hello_answer::server_silent) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Asked to end while the window opened: the program ends, it does not go on in the terminal.
    platform_end_if_signalled();
    return false;
}

bool open_window(const machine_planes& m, const damage_marks& damage, std::string* why) {
    if (!settings.display_available) {
        *why = platform_localized("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    shown = &m;
    shown_damage = &damage;
    if (adopt_handed_connection()) {
        std::string refused;
        if (greet_display(handed_hello_wait_ms, &refused) == hello_answer::ready) return true;
        platform_end_if_signalled();
        // The display left open is of another version (or stuck): it ends as its connection
        // does, and a display of this version takes its place.
        if (refused.empty()) refused = "the display program left open did not answer: it is of another version";
        std::fprintf(stderr, "window: %s; opening a new window\n", refused.c_str());
        close(display_link.fd);
        display_link.fd = -1;
        display_link.keys.clear();
    }
    return start_display(why);
}

key_press wait_key_window() {
    while (display_link.keys.empty()) {
        present_if_changed();
        read_events(-1);
    }
    key_press press = display_link.keys.front();
    display_link.keys.pop_front();
    return press;
}

bool key_waiting_window() {
    present_if_changed();
    read_events(0);
    return !display_link.keys.empty();
}

// Asks the display, so that a SHIFT held down with RETURN counts even when no key event said so.
uint8_t shift_state_window() {
    const auto query = query_shift_message();
    send_message(query.data(), query.size());
    int64_t deadline = now_ms() + shift_answer_wait_ms;
    // Only the answer ends the wait: keys and acknowledgements may come before it.
    for (;;) {
        platform_end_if_signalled();
        int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{display_link.fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        display_message event;
        const received got = receive_event(0, &event);
        if (got == received::ended) display_lost();
        if (got != received::message) continue;
        take_event(event);
        if (event.type == message_shift) break;
    }
    return display_link.shift_state;
}

void wait_until_window(int64_t t) {
    present_if_changed();
    for (;;) {
        int64_t left = session_clock_ms_until(t);
        if (left <= 0) return;
        read_events(static_cast<int>(left < 1000 ? left : 1000));
    }
}

void hand_over_window() {
    present_if_changed();
    fcntl(display_link.fd, F_SETFD, 0);
    hand_on_number(connection_field, display_link.fd);
    std::vector<int64_t> keys;
    for (const key_press& press : display_link.keys) {
        keys.push_back(press.code);
        keys.push_back(press.shift_state);
    }
    hand_on_numbers(keys_field, keys);
}

void undo_hand_over_window() {
    fcntl(display_link.fd, F_SETFD, FD_CLOEXEC);
    withdraw_handed(connection_field);
    withdraw_handed(keys_field);
}

// The display sees the connection end and closes the window.
void close_window() {
    if (display_link.fd >= 0) close(display_link.fd);
    display_link.fd = -1;
}

}  // namespace

extern const backend window_backend = {
    .name = "window",
    .chosen_when_unset = true,
    .fallback = "terminal",
    .read_settings = read_settings_window,
    .open = open_window,
    .wait_key = wait_key_window,
    .key_waiting = key_waiting_window,
    .shift_state = shift_state_window,
    .clock_seconds = session_clock_seconds,
    .wait_until = wait_until_window,
    .hand_over = hand_over_window,
    .undo_hand_over = undo_hand_over_window,
    .close = close_window,
};
