#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/machine.h"

namespace {

const backend* active = nullptr;
void (*close_routine)() = nullptr;

// The back end's close runs after the program's own exit routines: atexit runs in reverse order
// of registration, and this one is registered first.
void close_backend() {
    if (active && active->close) active->close();
}

bool display_available() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

const backend* choose_backend() {
    const char* name = std::getenv("RUDATYPE_DISPLAY");
    if (name && std::strcmp(name, "headless") == 0) return &headless_backend;
    if (name && std::strcmp(name, "terminal") == 0) return &terminal_backend;
    if (name && std::strcmp(name, "window") == 0) {
        if (!window_backend_built()) {
            std::fprintf(stderr, "RUDATYPE_DISPLAY=window: this build has no window back end (SDL2 was missing)\n");
            std::exit(2);
        }
        return &window_backend;
    }
    if (name && *name) {
        std::fprintf(stderr, "RUDATYPE_DISPLAY=%s: unknown display; use headless, window or terminal\n", name);
        std::exit(2);
    }
    if (display_available() && window_backend_built()) return &window_backend;
    const char* why = display_available() ? "this build has no window back end (SDL2 was missing at build time)"
                                          : "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (isatty(STDIN_FILENO)) {
        // Said once, by the program the user started, not over the screen of a later one.
        if (!std::getenv("RUDATYPE_TERMINAL")) std::fprintf(stderr, "%s; using the terminal\n", why);
        return &terminal_backend;
    }
    std::fprintf(stderr, "%s, and standard input is no terminal: set RUDATYPE_DISPLAY=headless "
                 "and RUDATYPE_KEYS to a key script\n", why);
    std::exit(2);
}

}  // namespace

void platform_open(machine_state& m, int, char**) {
    if (active) return;
    reset_machine(m);
    active = choose_backend();
    std::atexit(close_backend);
    active->open(m);
}

void platform_open_with(machine_state& m, const backend* b) {
    reset_machine(m);
    active = b;
    if (active->open) active->open(m);
}

key_press platform_read_key() { return active->wait_key(); }
bool platform_key_waiting() { return active->key_waiting(); }
uint8_t platform_shift_state() { return active->shift_state(); }
int64_t platform_clock() { return active->clock_seconds(); }
void platform_wait_until(int64_t t) { active->wait_until(t); }

void platform_at_exit(void (*fn)()) { std::atexit(fn); }
void platform_on_close(void (*fn)()) { close_routine = fn; }

[[noreturn]] void platform_exit(int status) { std::exit(status); }

// Used by the window back end when the user closes the window.
void platform_close_requested() {
    if (close_routine) close_routine();
    std::exit(0);
}

// Used by dos.cpp around program replacement.
void platform_hand_over() {
    if (active && active->hand_over) active->hand_over();
}
void platform_undo_hand_over() {
    if (active && active->undo_hand_over) active->undo_hand_over();
}

#ifndef RUDATYPE_HAVE_WINDOW
bool window_backend_built() { return false; }
const backend window_backend = {};
#endif
