#include "platform/window/window_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/session_clock.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "platform/window/window_display.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_protocol.h"

namespace {

constexpr int window_open_wait_ms = 20000;
constexpr int shift_answer_wait_ms = 200;

struct connection_state {
    int fd = -1;
    std::deque<key_press> keys;
    uint8_t shift_state;
    bool frame_sent;          // the copies below hold what the display has
    uint64_t sent_generation;
    uint32_t frame_number;
    uint32_t presented_frame;  // the last frame the display reported shown
    uint32_t presenting_us;    // and how long SDL took to show it
    text_header sent_state;
};

const machine_state* shown = nullptr;
connection_state display_link;
uint8_t sent_graphics[screen_height_px][screen_width_px];
text_cell sent_text[text_rows][text_columns];

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

[[noreturn]] void display_lost() {
    std::fputs("window: the display process has gone; ending the program\n", stderr);
    platform_close_requested();
}

void send_message(const void* data, size_t size) {
    while (send(display_link.fd, data, size, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR) display_lost();
    }
}

void take_event(const display_event& event) {
    switch (event.type) {
    case message_key:
        display_link.keys.push_back({event.code, event.shift_state});
        display_link.shift_state = event.shift_state;
        break;
    case message_shift: display_link.shift_state = event.shift_state; break;
    case message_presented:
        display_link.presented_frame = event.frame_number;
        display_link.presenting_us = event.code;
        break;
    case message_closed: platform_close_requested();
    default: break;
    }
}

// Reads what the display sent, waiting up to timeout_ms (-1: without end) for the first
// message. False when nothing came.
bool read_events(int timeout_ms) {
    pollfd p[2] = {{display_link.fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    int ready = poll(p, 2, timeout_ms);
    end_if_signalled();
    if (ready <= 0 || !p[0].revents) return false;
    bool any = false;
    for (;;) {
        display_event event;
        ssize_t got = recv(display_link.fd, &event, sizeof event, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return any;
        if (got <= 0) display_lost();
        if (static_cast<size_t>(got) == sizeof event) take_event(event);
        any = true;
    }
}

void send_graphics_rows(int first, int count) {
    static uint8_t message[largest_message];
    while (count > 0) {
        int rows = count < rows_per_message ? count : rows_per_message;
        rows_header header{message_rows, 0, static_cast<uint16_t>(first), static_cast<uint16_t>(rows)};
        std::memcpy(message, &header, sizeof header);
        std::memcpy(message + sizeof header, shown->graphics[first], size_t(rows) * screen_width_px);
        send_message(message, sizeof header + size_t(rows) * screen_width_px);
        std::memcpy(sent_graphics[first], shown->graphics[first], size_t(rows) * screen_width_px);
        first += rows;
        count -= rows;
    }
}

// Sends only what the display does not have yet: runs of changed graphics rows, the text plane
// when it changed.
void present_if_changed() {
    if (display_link.frame_sent && shown->generation == display_link.sent_generation) return;
    int run_start = -1;
    for (int y = 0; y <= screen_height_px; ++y) {
        bool changed = y < screen_height_px && (!display_link.frame_sent ||
                                                std::memcmp(sent_graphics[y], shown->graphics[y], screen_width_px) != 0);
        if (changed && run_start < 0) run_start = y;
        if (!changed && run_start >= 0) {
            send_graphics_rows(run_start, y - run_start);
            run_start = -1;
        }
    }
    text_header state{message_text, shown->graphics_shown, shown->cursor_shown,
                      static_cast<uint8_t>(shown->text_row), static_cast<uint8_t>(shown->text_column)};
    if (!display_link.frame_sent || std::memcmp(&state, &display_link.sent_state, sizeof state) != 0 ||
        std::memcmp(sent_text, shown->text, sizeof sent_text) != 0) {
        static uint8_t message[sizeof state + sizeof(machine_state::text)];
        std::memcpy(message, &state, sizeof state);
        std::memcpy(message + sizeof state, shown->text, sizeof shown->text);
        send_message(message, sizeof message);
        std::memcpy(sent_text, shown->text, sizeof sent_text);
        display_link.sent_state = state;
    }
    present_message present{message_present, ++display_link.frame_number};
    send_message(&present, sizeof present);
    display_link.frame_sent = true;
    display_link.sent_generation = shown->generation;
}

// The connection a previous program handed over: "FD" or "FD KEYS" with every key press it had
// read but not used as four hex digits of code and two of shift state.
bool adopt_handed_connection(const std::string& value) {
    char* end = nullptr;
    long fd = std::strtol(value.c_str(), &end, 10);
    int type = 0;
    socklen_t length = sizeof type;
    if (end == value.c_str() || fd < 3 || fd > 1 << 20 ||
        getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        std::fprintf(stderr, "%s=%s: no window connection there; opening a new window\n",
                     handed_variable(handed_window), value.c_str());
        return false;
    }
    display_link.fd = static_cast<int>(fd);
    fcntl(display_link.fd, F_SETFD, FD_CLOEXEC);
    for (const char* p = end; *p == ' ';) {
        unsigned code = 0, state = 0;
        int used = 0;
        if (std::sscanf(p, " %4x%2x%n", &code, &state, &used) != 2) break;
        display_link.keys.push_back({static_cast<uint16_t>(code), static_cast<uint8_t>(state)});
        p += used;
    }
    return true;
}

// The display process is a child started before any SDL call, so that nothing of SDL lives in
// the programs and the window survives every program replacement. False with the reason when the
// window could not be opened.
bool start_display(std::string* why) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        *why = std::string("cannot connect to a display process: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(pair[0]);
        close(pair[1]);
        *why = std::string("cannot start the display process: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        close(pair[0]);
        // Files the program opened are not the display's to keep open.
        if (pair[1] > 3) close_range(3, static_cast<unsigned>(pair[1]) - 1, 0);
        close_range(static_cast<unsigned>(pair[1]) + 1, ~0U, 0);
        prctl(PR_SET_NAME, "rudatype-window");
        // The terminal's interrupt and hang-up are for the program, which ends properly and
        // closes the connection; the display ends when the program does. A SIGTERM meant for
        // the display alone ends it at once.
        signal(SIGINT, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGTERM, SIG_DFL);
        _exit(run_display(pair[1]));
    }
    close(pair[1]);
    display_link.fd = pair[0];

    pollfd p[2] = {{display_link.fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    uint8_t answer[512];
    ssize_t got = 0;
    if (poll(p, 2, window_open_wait_ms) > 0 && p[0].revents) got = recv(display_link.fd, answer, sizeof answer, 0);
    if (got > 0 && answer[0] == message_ready) return true;
    *why = "the display process did not answer";
    if (got > 0 && answer[0] == message_failed)
        why->assign(reinterpret_cast<const char*>(answer + 1), static_cast<size_t>(got - 1));
    close(display_link.fd);
    display_link.fd = -1;
    // A display process that never answered may still be stuck connecting: it is not waited on.
    if (got <= 0) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Asked to end while the window opened: the program ends, it does not go on in the terminal.
    end_if_signalled();
    return false;
}

bool open_window(const machine_state& m, std::string* why) {
    shown = &m;
    std::optional<std::string> handed = take_handed(handed_window);
    if (handed && adopt_handed_connection(*handed)) return true;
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
    uint8_t query = message_query_shift;
    send_message(&query, sizeof query);
    int64_t deadline = now_ms() + shift_answer_wait_ms;
    // Only the answer ends the wait: keys and acknowledgements may come before it.
    for (;;) {
        end_if_signalled();
        int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{display_link.fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        display_event event;
        ssize_t got = recv(display_link.fd, &event, sizeof event, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) display_lost();
        if (static_cast<size_t>(got) != sizeof event) continue;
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

std::string handover_value() {
    std::string value = std::to_string(display_link.fd);
    for (const key_press& press : display_link.keys) {
        char word[16];
        std::snprintf(word, sizeof word, " %04x%02x", press.code, press.shift_state);
        value += word;
    }
    return value;
}

void hand_over_window() {
    present_if_changed();
    fcntl(display_link.fd, F_SETFD, 0);
    hand_on(handed_window, handover_value());
}

void undo_hand_over_window() {
    fcntl(display_link.fd, F_SETFD, FD_CLOEXEC);
    withdraw_handed(handed_window);
}

// The display sees the connection end and closes the window.
void close_window() {
    if (display_link.fd >= 0) close(display_link.fd);
    display_link.fd = -1;
}

}  // namespace

const backend window_backend = {
    "window",              open_window,       wait_key_window,  key_waiting_window,    shift_state_window,
    session_clock_seconds, wait_until_window, hand_over_window, undo_hand_over_window, close_window,
};

bool window_backend_built() { return true; }

uint32_t window_show_frame_now() {
    present_if_changed();
    while (display_link.presented_frame != display_link.frame_number) read_events(-1);
    return display_link.presenting_us;
}

void window_inject_key(int scancode) {
    display_event event{message_inject_key, 0, static_cast<uint16_t>(scancode), 0};
    send_message(&event, sizeof event);
}
