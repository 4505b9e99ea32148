#include "platform/window/window_display.h"

#include <SDL.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/compose.h"
#include "platform/settings.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_protocol.h"

namespace {

constexpr Uint32 blink_half_period_ms = 500;
constexpr Uint32 unanswered_close_ms = 3000;

// The planes as the reader thread assembles them, and the last complete frame it handed on, which
// the window is composed from.
struct frame_planes {
    uint8_t graphics[screen_height_px][screen_width_px];
    text_cell text[text_rows][text_columns];
    text_header state;
    uint32_t frame_number;
};

struct display_state {
    int connection;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    host_layout layout;
    bool kana;
    bool closing;
    Uint32 close_deadline;
    Uint32 user_event;  // the event type the reader thread posts

    std::mutex handed_lock;
    frame_planes handed;  // guarded by handed_lock
    uint32_t shown_frame;
    bool anything_blinks;
};

display_state display;
frame_planes assembling;  // the reader thread's alone
uint32_t frame_pixels[screen_height_px * screen_width_px];

enum reader_news { news_frame, news_query_shift, news_end };

void post(reader_news news, int scancode = 0) {
    SDL_Event event{};
    event.type = display.user_event;
    event.user.code = news;
    event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(scancode));
    SDL_PushEvent(&event);
}

void send_event(uint8_t type, uint8_t shift_state, uint16_t code = 0, uint32_t frame_number = 0) {
    display_event event{type, shift_state, code, frame_number};
    while (send(display.connection, &event, sizeof event, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void send_failure(const std::string& why) {
    std::string message(1, static_cast<char>(message_failed));
    message += why;
    send(display.connection, message.data(), message.size(), MSG_NOSIGNAL);
}

// Takes the program's messages off the connection, so that a program sending a frame never waits
// on the window's drawing.
void read_connection() {
    std::vector<uint8_t> buffer(largest_message);
    for (;;) {
        ssize_t got = recv(display.connection, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size_t size = static_cast<size_t>(got);
        switch (buffer[0]) {
        case message_rows: {
            rows_header header;
            if (size < sizeof header) break;
            std::memcpy(&header, buffer.data(), sizeof header);
            size_t bytes = size_t{header.row_count} * screen_width_px;
            if (header.first_row + header.row_count > screen_height_px || size != sizeof header + bytes) break;
            std::memcpy(assembling.graphics[header.first_row], buffer.data() + sizeof header, bytes);
            break;
        }
        case message_text:
            if (size != sizeof(text_header) + sizeof assembling.text) break;
            std::memcpy(&assembling.state, buffer.data(), sizeof(text_header));
            std::memcpy(assembling.text, buffer.data() + sizeof(text_header), sizeof assembling.text);
            break;
        case message_present: {
            present_message present;
            if (size != sizeof present) break;
            std::memcpy(&present, buffer.data(), sizeof present);
            assembling.frame_number = present.frame_number;
            {
                std::lock_guard<std::mutex> hold(display.handed_lock);
                std::memcpy(&display.handed, &assembling, sizeof assembling);
            }
            post(news_frame);
            break;
        }
        case message_query_shift: post(news_query_shift); break;
        case message_inject_key: {
            display_event event;
            if (size != sizeof event) break;
            std::memcpy(&event, buffer.data(), sizeof event);
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.state = SDL_PRESSED;
            key.key.keysym.scancode = static_cast<SDL_Scancode>(event.code);
            key.key.windowID = SDL_GetWindowID(display.window);
            SDL_PushEvent(&key);
            break;
        }
        default: break;  // a message of a later version: nothing to do with it
        }
    }
    post(news_end);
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

bool frame_blinks(const frame_planes& frame) {
    if (frame.state.cursor_shown) return true;
    for (const auto& row : frame.text)
        for (const text_cell& cell : row)
            if (cell.attribute >= 16 && cell.attribute <= 31) return true;
    return false;
}

// Composes the frame last handed on into frame_pixels, and notes its number and whether anything
// in it blinks. The reader thread waits meanwhile with the next frame.
void compose_handed_frame(bool blink_visible) {
    std::lock_guard<std::mutex> hold(display.handed_lock);
    const frame_planes& frame = display.handed;
    const screen_planes planes{frame.graphics, frame.text, frame.state.graphics_shown != 0};
    compose_frame_xrgb(planes, frame_pixels, blink_visible);
    if (frame.state.cursor_shown && blink_visible)
        draw_text_cursor(planes, frame_pixels, colour_rgb, frame.state.text_row, frame.state.text_column);
    display.shown_frame = frame.frame_number;
    display.anything_blinks = frame_blinks(frame);
}

// Gives the microseconds that SDL took to put the composed frame on the screen.
uint16_t render(bool blink_visible) {
    compose_handed_frame(blink_visible);
    Uint64 start = SDL_GetPerformanceCounter();
    SDL_UpdateTexture(display.texture, nullptr, frame_pixels, screen_width_px * sizeof(uint32_t));
    SDL_RenderClear(display.renderer);
    SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
    SDL_RenderPresent(display.renderer);
    Uint64 us = (SDL_GetPerformanceCounter() - start) * 1000000 / SDL_GetPerformanceFrequency();
    return static_cast<uint16_t>(us < 65535 ? us : 65535);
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
        send_event(message_key, press.shift_state, press.code);
}

// The display process is forked from the program that opened the window, with the settings that
// program read.
int whole_scale() {
    if (current_settings().scale > 0) return current_settings().scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    // Room for the window's title bar, which the usable bounds do not leave out.
    constexpr int decoration_px = 48;
    int scale = std::min(usable.w / screen_width_px, (usable.h - decoration_px) / screen_height_px);
    return scale < 1 ? 1 : scale;
}

host_layout detect_layout() {
    if (current_settings().layout_given) return current_settings().layout;
    // The JIS keymap has @ on the key right of P and : right of ;.
    if (SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == SDLK_AT ||
        SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE) == SDLK_COLON)
        return host_layout_jis;
    return host_layout_us;
}

bool open_window() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // An X input method would take the keys to compose them; this process alone goes without.
    setenv("XMODIFIERS", "@im=none", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        send_failure(std::string("SDL cannot start its video: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL may still find a video driver that shows nothing and reads no keys.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!current_settings().video_driver_named && driver && std::strcmp(driver, "x11") != 0 &&
        std::strcmp(driver, "wayland") != 0) {
        send_failure(std::string("SDL found no display, only its \"") + driver + "\" video driver");
        return false;
    }
    int scale = whole_scale();
    display.window = SDL_CreateWindow("Rudatype", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      screen_width_px * scale, screen_height_px * scale, 0);
    if (display.window) display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    if (display.renderer)
        display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_STREAMING, screen_width_px, screen_height_px);
    display.user_event = SDL_RegisterEvents(1);
    if (!display.texture || display.user_event == static_cast<Uint32>(-1)) {
        send_failure(std::string("SDL cannot open the window: ") + SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(display.renderer, screen_width_px, screen_height_px);
    SDL_RenderSetIntegerScale(display.renderer, SDL_TRUE);
    // SDL hands every key to IBus or Fcitx while text events are enabled, and the input method
    // would swallow keys while it composes: only key presses by position are wanted here.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_TEXTEDITING, SDL_DISABLE);
    display.layout = detect_layout();
    set_title();
    return true;
}

// One turn of the loop: the events that arrived, then the window brought up to date.
bool handle_event(const SDL_Event& event, bool* redraw, bool* shift_asked) {
    switch (event.type) {
    case SDL_QUIT:
        if (!display.closing) {
            display.closing = true;
            display.close_deadline = SDL_GetTicks() + unanswered_close_ms;
            SDL_HideWindow(display.window);
            send_event(message_closed, 0);
        }
        break;
    case SDL_KEYDOWN:
        if (!display.closing) handle_key_down(event.key);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            *redraw = true;
        break;
    default:
        if (event.type != display.user_event) break;
        if (event.user.code == news_end) return false;
        if (event.user.code == news_query_shift) *shift_asked = true;
        if (event.user.code == news_frame) *redraw = true;
        break;
    }
    return true;
}

void display_loop() {
    bool last_phase = blink_visible_now();
    bool running = true;
    while (running) {
        int timeout = -1;
        if (display.anything_blinks)
            timeout = static_cast<int>(blink_half_period_ms - SDL_GetTicks() % blink_half_period_ms);
        if (display.closing) {
            int left = static_cast<int>(display.close_deadline - SDL_GetTicks());
            if (left <= 0) break;
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        bool redraw = false, shift_asked = false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) {
            running = handle_event(event, &redraw, &shift_asked);
            while (running && SDL_PollEvent(&event)) running = handle_event(event, &redraw, &shift_asked);
        }
        if (shift_asked) send_event(message_shift, shift_state_now());
        bool phase = blink_visible_now();
        if (phase != last_phase && display.anything_blinks) redraw = true;
        last_phase = phase;
        if (redraw && running && !display.closing) {
            uint16_t sdl_us = render(phase);
            send_event(message_presented, 0, sdl_us, display.shown_frame);
        }
    }
}

}  // namespace

int run_display(int connection) {
    display.connection = connection;
    if (!open_window()) {
        SDL_Quit();
        return 1;
    }
    send_event(message_ready, shift_state_now());
    std::thread reader(read_connection);
    display_loop();
    // The reader stops at the end of the connection; when the display gave up waiting on a
    // program that did not answer "closed", shutting the socket down ends it.
    shutdown(connection, SHUT_RDWR);
    reader.join();
    SDL_Quit();
    return 0;
}
