// rudatype-window: the one window of a whole session. The first program that needs a window
// starts it, and it outlives the programs as they replace each other; it shows the frames that
// the program of the moment sends and sends that program the keys. It ends when the last program
// closes the connection. It alone loads SDL, so the programs start without it.
//
// One thread waits on both the X connection and the program's socket. A frame shows only once
// it is whole (its present message came), and only the bands that changed are composed, at the
// window's scale, and sent to the window (display_output.h).
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/keys/host_layout.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyboard_picture.h"
#include "platform/window/display/display_keyboard.h"
#include "platform/window/display/display_layout.h"
#include "platform/window/display/display_output.h"
#include "platform/window/display/display_screen.h"
#include "platform/keys/host_keys.h"
#include "platform/window/window_protocol.h"

namespace {

constexpr Uint32 blink_half_period_ms = 500;
constexpr Uint32 unanswered_close_ms = 3000;
// Without a descriptor to wait on (a video driver other than X11), SDL's events are looked at
// this often.
constexpr int event_check_ms = 10;

// What the program that starts the display tells it on its command line.
struct display_options {
    int connection = -1;
    int scale = 0;  // 0: the largest whole scale that fits the screen
    bool layout_given = false;
    host_layout layout = host_layout_us;
    bool any_video_driver = false;  // SDL_VIDEODRIVER was set by hand: whatever driver it names
    bool keyboard_picture = true;   // the keyboard picture under the screen
};

struct display_state {
    display_options options;
    SDL_Window* window;
    int x_connection;  // the X server's descriptor, -1 when not on X11
    host_layout layout;
    bool kana;
    bool closing;
    Uint32 close_deadline;
    bool connection_ended;
    bool frame_to_show;   // a whole frame came since the window last showed one
    bool shift_asked;
    bool exposed;         // the window must be shown whole again
    bool shown_phase;     // the blink phase of what the window shows
    display_screen screen;
    int expected_character;  // what the program waits for, as the keyboard picture shows it
    int awaited_character;   // what the program said it waits for, shown with its next whole frame
    uint8_t screen_hints;    // the screen named, as the picture's hints show it
    uint8_t awaited_hints;   // the screen the program named, shown with its next whole frame
    display_keyboard keyboard;
    int termination;  // a signalfd of SIGTERM: another program ends the display
};

display_state display;

template <size_t size>
void send_message(const wire_message<size>& message) {
    while (send(display.options.connection, message.data(), message.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void send_failure(const std::string& why) {
    const std::string message = failed_message(why);
    send(display.options.connection, message.data(), message.size(), MSG_NOSIGNAL);
}

uint8_t shift_state_now() {
    SDL_Keymod mod = SDL_GetModState();
    uint8_t state = 0;
    if (mod & KMOD_SHIFT) state |= shift_held;
    if (mod & KMOD_CTRL) state |= ctrl_held;
    if (mod & KMOD_ALT) state |= grph_held;
    if (mod & KMOD_CAPS) state |= caps_locked;
    if (display.kana) state |= kana_locked;
    return state;
}

void set_title() {
    const char8_t* title = display.kana ? u8"Rudatype カナ" : u8"Rudatype";
    SDL_SetWindowTitle(display.window, reinterpret_cast<const char*>(title));
}

bool blink_visible_now() { return (SDL_GetTicks() / blink_half_period_ms) % 2 == 0; }

// --- the program's side of the connection ----------------------------------------------------

// A program of another version is refused, and the display ends: the program that finds its
// handed connection refused starts a display of its own version.
void take_hello(const program_message& hello) {
    if (hello.version == display_protocol_version) {
        send_message(ready_message(shift_state_now()));
        return;
    }
    send_failure(other_version_text(hello.version, display_protocol_version));
    display.connection_ended = true;
}

// Takes every message waiting on the connection, without waiting for more.
void read_connection() {
    static uint8_t bytes[largest_message];
    while (!display.connection_ended) {
        ssize_t got = recv(display.options.connection, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {
            display.connection_ended = true;
            return;
        }
        program_message message;
        switch (take_program_message(display.screen, bytes, static_cast<size_t>(got), &message)) {
        // The key of a question lights with the frame that shows the question, not before it
        // while the screen still shows the one before.
        case outcome_frame_complete:
            display.frame_to_show = true;
            display.expected_character = display.awaited_character;
            display.screen_hints = display.awaited_hints;
            break;
        case outcome_shift_asked: display.shift_asked = true; break;
        case outcome_expected_character: display.awaited_character = message.expected_character; break;
        case outcome_screen_hints: display.awaited_hints = message.screen_hints; break;
        case outcome_hello: take_hello(message); break;
        default: break;  // a part of a frame, or a message of another form: nothing to do yet
        }
    }
}

// The program that started the display sent its hello before the display began; a program of
// the version before the hello sends nothing until the window is open. False, said to the
// program, when the program is of another version.
bool program_of_this_version() {
    constexpr int hello_wait_ms = 10000;
    constexpr uint16_t version_without_hello = 1;
    pollfd p{display.options.connection, POLLIN, 0};
    uint8_t bytes[largest_message];
    ssize_t got = 0;
    while (poll(&p, 1, hello_wait_ms) > 0 && (got = recv(p.fd, bytes, sizeof bytes, 0)) < 0 && errno == EINTR) {
    }
    program_message hello;
    const bool read = got > 0 && read_program_message(bytes, static_cast<size_t>(got), &hello) &&
                      hello.type == message_hello;
    const uint16_t version = read ? hello.version : version_without_hello;
    if (version == display_protocol_version) return true;
    send_failure(other_version_text(version, display_protocol_version));
    return false;
}

// --- the window ------------------------------------------------------------------------------

// The window's layout on this display: the screen at the scale given, else at the largest that
// fits with the keyboard picture under it (display_layout.h).
window_layout window_layout_here() {
    const bool picture = display.options.keyboard_picture;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        // No display to measure: both at twice their size, as most displays take.
        constexpr int unmeasured_scale = 2;
        const int scale = display.options.scale > 0 ? display.options.scale : unmeasured_scale;
        return lay_out_window(screen_width_px * scale, (screen_height_px + keyboard_picture_height) * scale, picture,
                              scale);
    }
    // Room for the window's title bar, which the usable bounds do not leave out: a slim one. On a
    // 1920 x 1080 desktop whose panel takes 32 to 44 rows, the screen at 2 with the picture at 1
    // (1012 rows) fits only so; a taller title bar pushes the window's last rows a few pixels past
    // the work area, which costs far less than the screen at half its size.
    constexpr int decoration_px = 24;
    return lay_out_window(usable.w, usable.h - decoration_px, picture, display.options.scale);
}

host_layout detect_layout() {
    if (display.options.layout_given) return display.options.layout;
    // The JIS keymap has @ on the key right of P and : right of ;.
    if (SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == SDLK_AT ||
        SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE) == SDLK_COLON)
        return host_layout_jis;
    return host_layout_us;
}

bool open_window() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // An X input method would take the keys to compose them; this process goes without.
    setenv("XMODIFIERS", "@im=none", 1);
    // SDL would turn SIGTERM into the user's closing of the window; another program ending the
    // display is told apart (take_termination).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    send_message(connecting_message());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        send_failure(std::string("SDL cannot start its video: ") + SDL_GetError());
        return false;
    }
    send_message(connected_message());
    // Without a display SDL may still find a video driver that shows nothing and reads no keys.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!display.options.any_video_driver && driver && std::strcmp(driver, "x11") != 0 &&
        std::strcmp(driver, "wayland") != 0) {
        send_failure(std::string("SDL found no display, only its \"") + driver + "\" video driver");
        return false;
    }
    const window_layout layout = window_layout_here();
    display.window = SDL_CreateWindow("Rudatype", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      layout_width(layout), layout_height(layout), 0);
    std::string why;
    if (!display.window) why = std::string("SDL cannot open the window: ") + SDL_GetError();
    if (!display.window || !open_output(display.window, display.options.keyboard_picture, display.options.scale, &why)) {
        send_failure(why);
        return false;
    }
    display.x_connection = output_event_descriptor();
    // SDL hands every key to IBus or Fcitx while text events are enabled, and the input method
    // would swallow keys while it composes: only key presses by position are wanted here.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_TEXTEDITING, SDL_DISABLE);
    display.layout = detect_layout();
    set_title();
    return true;
}

// The bands that changed, in the blink phase of now.
void show_frame() {
    const bool phase = blink_visible_now();
    if (phase != display.shown_phase) mark_blinking_bands(display.screen);
    display.shown_phase = phase;
    show_changes(display.screen, phase);
    display.frame_to_show = false;
    display.exposed = false;
}

void handle_key_down(const SDL_KeyboardEvent& key) {
    int scancode = key.keysym.scancode;
    if (is_kana_lock_key(scancode)) {
        if (!key.repeat) {
            display.kana = !display.kana;
            set_title();
        }
        return;
    }
    key_press press;
    if (translate_host_key(display.layout, scancode, shift_state_now(), &press))
        send_message(key_message(press.code, press.shift_state));
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (!display.closing) {
            display.closing = true;
            display.close_deadline = SDL_GetTicks() + unanswered_close_ms;
            SDL_HideWindow(display.window);
            send_message(closed_message());
        }
        break;
    case SDL_KEYDOWN:
        if (!display.closing) handle_key_down(event.key);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            output_window_changed(display.screen);
            resend_display_keyboard(display.keyboard);
            display.exposed = true;
        }
        break;
    default: break;
    }
}

// Every event SDL has, so that nothing waits in Xlib's queue while the loop sleeps on the socket.
void take_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
}

// How long the loop may sleep: until the blink phase turns, or the close is given up on.
int sleep_ms() {
    int timeout = display.x_connection < 0 ? event_check_ms : -1;
    auto at_most = [&timeout](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    if (screen_blinks(display.screen))
        at_most(static_cast<int>(blink_half_period_ms - SDL_GetTicks() % blink_half_period_ms));
    if (display.closing) at_most(std::max(0, static_cast<int>(display.close_deadline - SDL_GetTicks())));
    return timeout;
}

// The keyboard picture as it stands: the host keyboard, the awaited character, the keys held and
// the locks. Drawn again and sent in the strips that changed, when anything of that changed.
void show_keyboard_if_changed() {
    if (!display.options.keyboard_picture || display.closing) return;
    const keyboard_view view{display.layout == host_layout_jis ? picture_jis_host : picture_us_host,
                             display.expected_character, shift_state_now(), display.screen_hints};
    if (update_display_keyboard(display.keyboard, view)) show_keyboard(display.keyboard);
}

// Nothing shows while a frame is coming in part by part: the window would show some of it. Its
// present message follows its parts at once, and the window then shows the whole of it.
bool something_to_show() {
    if (display.closing || display.screen.frame_open) return false;
    if (display.frame_to_show || display.exposed) return true;
    return screen_blinks(display.screen) && blink_visible_now() != display.shown_phase;
}

// A SIGTERM from another program ends the display at once, the program told so: it says so and
// ends as after a close, the record of a drill kept. True when it came.
bool take_termination() {
    signalfd_siginfo info;
    if (display.termination < 0 || read(display.termination, &info, sizeof info) != sizeof info) return false;
    send_message(ended_message(static_cast<int>(info.ssi_signo)));
    return true;
}

void display_loop() {
    display.shown_phase = blink_visible_now();
    for (;;) {
        if (take_termination()) return;
        read_connection();
        // A frame that came whole goes to the window before its events are taken: SDL's work on
        // them would hold it back, and the release of the key that made the frame comes with
        // it. What the events change of the window (its size, an exposure) the next frame shows.
        const bool frame_first = something_to_show();
        if (frame_first) show_frame();
        take_events();
        if (display.shift_asked) send_message(shift_message(shift_state_now()));
        display.shift_asked = false;
        if (display.connection_ended) return;
        if (display.closing && SDL_TICKS_PASSED(SDL_GetTicks(), display.close_deadline)) return;
        // The frame goes first, the keyboard picture after it: the key of a question lights only
        // once the question shows.
        const bool frame = something_to_show();
        if (frame) show_frame();
        show_keyboard_if_changed();
        // Showing talks to the X server, which may have sent events meanwhile.
        if (frame || frame_first) continue;
        pollfd waits[3] = {{display.options.connection, POLLIN, 0},
                           {display.termination, POLLIN, 0},
                           {display.x_connection, POLLIN, 0}};
        poll(waits, display.x_connection < 0 ? 2 : 3, sleep_ms());
    }
}

// --- start-up --------------------------------------------------------------------------------

bool number_after(const char* argument, const char* name, int lowest, int highest, int* value) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) return false;
    char* end = nullptr;
    long n = std::strtol(argument + length, &end, 10);
    if (end == argument + length || *end || n < lowest || n > highest) return false;
    *value = static_cast<int>(n);
    return true;
}

bool read_options(int argc, char** argv, display_options* options) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (number_after(a, "--connection=", 3, 1 << 20, &options->connection)) continue;
        if (number_after(a, "--scale=", 0, largest_window_scale, &options->scale)) continue;
        if (std::strcmp(a, "--any-video-driver") == 0) {
            options->any_video_driver = true;
            continue;
        }
        if (std::strcmp(a, "--no-keyboard-picture") == 0) {
            options->keyboard_picture = false;
            continue;
        }
        if (std::strncmp(a, "--keyboard=", 11) == 0 && parse_host_layout(a + 11, &options->layout)) {
            options->layout_given = true;
            continue;
        }
        return false;
    }
    int type = 0;
    socklen_t length = sizeof type;
    return options->connection >= 0 &&
           getsockopt(options->connection, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_SEQPACKET;
}

}  // namespace

int main(int argc, char** argv) {
    if (!read_options(argc, argv, &display.options)) {
        std::fprintf(stderr,
                     "%s: the window of the Rudatype programs, which they start themselves; run rudo to use it\n",
                     display_program_name);
        return 2;
    }
    // The terminal's interrupt and hang-up are for the program, which ends properly and closes
    // the connection; the display ends when the program does. A SIGTERM meant for the display
    // alone ends it at once, and the program hears of it.
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    // Blocked before SDL starts any thread, so that every thread leaves it to the signalfd.
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigprocmask(SIG_BLOCK, &termination, nullptr);
    display.termination = signalfd(-1, &termination, SFD_NONBLOCK | SFD_CLOEXEC);
    if (display.termination < 0) sigprocmask(SIG_UNBLOCK, &termination, nullptr);
    reset_display_screen(display.screen);
    display.expected_character = display.awaited_character = nothing_expected;
    display.screen_hints = display.awaited_hints = 0;
    reset_display_keyboard(display.keyboard);
    if (!program_of_this_version()) return 1;
    if (!open_window()) {
        SDL_Quit();
        return 1;
    }
    send_message(ready_message(shift_state_now()));
    display_loop();
    SDL_Quit();
    return 0;
}
