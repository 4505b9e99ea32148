#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/keys/expected_key.h"
#include "platform/shell_messages.h"
#include "platform/system/session_clock.h"
#include "platform/system/settings.h"
#include "platform/system/signals.h"
#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"

namespace {

const backend* active = nullptr;
void (*close_routine)() = nullptr;
int expected_character = nothing_expected;
uint8_t screen_hints_in_force = 0;

// The back end's close runs after the program's own exit routines: atexit runs in reverse order
// of registration, and this one is registered first. Messages for the shell come last, once the
// screen is the shell's again.
void close_backend() {
    if (active && active->close) active->close();
    write_shell_messages();
}

// The back ends a display setting allows, in the order they are tried: each takes over when the
// one before it cannot run here.
struct backend_order {
    const backend* tried[2];
    int count;
};

backend_order order_for(display_choice display) {
#ifdef RUDATYPE_WEB
    // In the page there is nothing else to choose.
    (void)display;
    return {{&web_backend}, 1};
#else
    switch (display) {
    case display_headless: return {{&headless_backend}, 1};
    case display_terminal: return {{&terminal_backend}, 1};
    case display_window:
    case display_automatic: break;
    }
    return {{&window_backend, &terminal_backend}, 2};
#endif
}

// The one test of whether a window can be tried at all.
bool window_in_reach(std::string* why) {
    if (!window_backend_built()) {
        *why = platform_localized("this build has no window back end (SDL2 was missing at build time)");
        return false;
    }
    if (!current_settings().display_available) {
        *why = platform_localized("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    return true;
}

bool try_to_open(const backend* b, const machine_planes& planes, const damage_marks& damage, std::string* why) {
    if (b == &window_backend && !window_in_reach(why)) return false;
    return b->open(planes, damage, why);
}

// Reads the settings and what the previous program handed over, and puts the planes in their
// power-on state. Gives the name of the back end the previous program ended on, "" when none.
std::string begin(machine_planes& planes, damage_marks& damage) {
    load_platform_settings();
    start_session_clock(current_settings());
    std::string handed = take_handed(handed_backend).value_or("");
    reset_planes(planes, damage);
    return handed;
}

// The back end the previous program ended on goes on with the session, without those before it
// being tried again: why they could not run was said once, by the program the user started.
int first_to_try(const backend_order& order, const std::string& handed) {
    for (int i = 0; i < order.count; ++i)
        if (handed == order.tried[i]->name) return i;
    return 0;
}

const backend* open_first_that_runs(const machine_planes& planes, const damage_marks& damage,
                                    const std::string& handed) {
    const backend_order order = order_for(current_settings().display);
    for (int i = first_to_try(order, handed); i < order.count; ++i) {
        std::string why;
        if (try_to_open(order.tried[i], planes, damage, &why)) return order.tried[i];
        std::fprintf(stderr, "%s: %s\n", order.tried[i]->name, shown_text(why).c_str());
        if (i + 1 < order.count)
            std::fprintf(stderr, "%s: %s\n", order.tried[i]->name,
                         platform_localized_format("using the %s instead", order.tried[i + 1]->name).c_str());
    }
#ifndef RUDATYPE_WEB
    if (order.tried[order.count - 1] == &terminal_backend)
        std::fputs(platform_localized("to run without a window or a terminal, set RUDATYPE_DISPLAY=headless and RUDATYPE_KEYS "
                                      "to a key script\n"),
                   stderr);
#endif
    std::exit(2);
}

}  // namespace

void platform_open(machine_planes& planes, damage_marks& damage, int, char**) {
    if (active) return;
    catch_signals();
    std::string handed = begin(planes, damage);
    hold_shell_messages();
    active = open_first_that_runs(planes, damage, handed);
    std::atexit(close_backend);
}

void platform_open_with(machine_planes& planes, damage_marks& damage, const backend* b) {
    begin(planes, damage);
    active = b;
    std::string why;
    if (!active->open || active->open(planes, damage, &why)) return;
    std::fprintf(stderr, "%s: %s\n", active->name, shown_text(why).c_str());
    std::exit(2);
}

key_press platform_read_key() { return active->wait_key(); }
bool platform_key_waiting() { return active->key_waiting(); }
uint8_t platform_shift_state() { return active->shift_state(); }
int64_t platform_clock() { return active->clock_seconds(); }
void platform_wait_until(int64_t t) { active->wait_until(t); }

void platform_at_exit(void (*fn)()) { std::atexit(fn); }
void platform_on_close(void (*fn)()) { close_routine = fn; }

// Only a byte names a character, perhaps marked as taken in either case; anything else expects
// none.
void platform_expect_character(int character) {
    const int byte = character & ~expected_in_either_case;
    expected_character = character >= 0 && byte <= 0xFF ? character : nothing_expected;
}
int platform_expected_character() { return expected_character; }

void platform_name_screen(uint8_t hints) { screen_hints_in_force = hints; }
uint8_t platform_screen_hints() { return screen_hints_in_force; }

const char* platform_backend_name() { return active ? active->name : ""; }

// Used by the window back end when the user closes the window.
void platform_close_requested() {
    // A key wait in the close routine itself (a message held until a key) ends the program.
    static bool closing = false;
    if (!closing && close_routine) {
        closing = true;
        close_routine();
    }
    std::exit(platform_exit_status());
}

// Used by dos.cpp around program replacement: the next program goes on with the same back end and
// the same clock.
void platform_hand_over() {
    if (!active) return;
    if (active->hand_over) active->hand_over();
    hand_on(handed_backend, active->name);
    hand_on_session_clock();
    hand_on_shell_messages();
}
void platform_undo_hand_over() {
    if (!active) return;
    if (active->undo_hand_over) active->undo_hand_over();
    withdraw_handed(handed_backend);
    withdraw_session_clock();
    withdraw_handed_shell_messages();
}

#ifndef RUDATYPE_HAVE_WINDOW
// Named, so that the choice can say what it could not use; window_in_reach never lets it open.
bool window_backend_built() { return false; }
const backend window_backend = {.name = "window"};
#endif
