#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/backend.h"
#include "platform/keys/expected_key.h"
#include "platform/system/hand_over.h"
#include "platform/system/session_clock.h"
#include "platform/system/settings.h"
#include "platform/system/shell_messages.h"
#include "platform/system/signals.h"
#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"

// The rows of this build (built_backends), made by the build from the back-end folders.
#include "built_backends.h"

namespace {

// The hand-over's field (hand_over.h) that names the back end the program ended on.
constexpr const char* backend_field = "BACKEND";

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

// The back ends a display setting allows, in the order they are tried: the one it names (or the
// one chosen when it names none), then each one's fallback in turn.
struct backend_order {
    const backend* tried[std::size(built_backends)];
    int count;
};

const backend* chosen_when_unset() {
    for (const backend* b : built_backends)
        if (b->chosen_when_unset) return b;
    return built_backends[0];
}

// "headless, window or terminal": the names of the build's back ends, for a message.
std::string names_of_backends() {
    const size_t count = std::size(built_backends);
    std::string names;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += built_backends[i]->name;
    }
    return names;
}

// RUDATYPE_DISPLAY names a back end of the build; unset or empty, the one chosen when unset.
const backend* display_setting() {
    const char* value = setting_text("RUDATYPE_DISPLAY");
    if (!value || !*value) return chosen_when_unset();
    if (const backend* b = find_backend(value)) return b;
    refuse_setting("RUDATYPE_DISPLAY", ("unknown display; give " + names_of_backends()).c_str());
}

backend_order order_for(const backend* chosen) {
    backend_order order = {};
    const backend* b = chosen;
    while (b && order.count < static_cast<int>(std::size(order.tried))) {
        order.tried[order.count++] = b;
        b = b->fallback ? find_backend(b->fallback) : nullptr;
    }
    return order;
}

// Reads the settings and what the previous program handed over, and puts the planes in their
// power-on state. Gives the name of the back end the previous program ended on, "" when none.
std::string begin(machine_planes& planes, damage_marks& damage, const backend** chosen) {
    *chosen = display_setting();
    start_session_clock();
    for (const backend* b : built_backends)
        if (b->read_settings) b->read_settings();
    std::string handed = take_handed_text(backend_field).value_or("");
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

const backend* open_first_that_runs(const machine_planes& planes, const damage_marks& damage, const backend* chosen,
                                    const std::string& handed) {
    const backend_order order = order_for(chosen);
    for (int i = first_to_try(order, handed); i < order.count; ++i) {
        std::string why;
        if (order.tried[i]->open(planes, damage, &why)) return order.tried[i];
        std::fprintf(stderr, "%s: %s\n", order.tried[i]->name, shown_text(why).c_str());
        if (i + 1 < order.count)
            std::fprintf(stderr, "%s: %s\n", order.tried[i]->name,
                         platform_localized_format("using the %s instead", order.tried[i + 1]->name).c_str());
    }
    if (const char* hint = order.tried[order.count - 1]->when_none_runs) std::fputs(platform_localized(hint), stderr);
    std::exit(2);
}

}  // namespace

void platform_open(machine_planes& planes, damage_marks& damage, int, char**) {
    if (active) return;
    catch_signals();
    const backend* chosen = nullptr;
    std::string handed = begin(planes, damage, &chosen);
    hold_shell_messages();
    active = open_first_that_runs(planes, damage, chosen, handed);
    std::atexit(close_backend);
}

void platform_open_with(machine_planes& planes, damage_marks& damage, const backend* b) {
    const backend* chosen = nullptr;
    begin(planes, damage, &chosen);
    // A back end the build does not list (the tests' own) reads its settings too.
    if (b->read_settings && find_backend(b->name) != b) b->read_settings();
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

void platform_end_if_signalled() {
    if (!ending_signal_caught()) return;
    if (set_out_for_caught_signal()) platform_close_requested();
    leave_for_caught_signal();
}

// Used by dos.cpp around program replacement: the next program goes on with the same back end and
// the same clock.
void platform_hand_over() {
    if (!active) return;
    if (active->hand_over) active->hand_over();
    hand_on_text(backend_field, active->name);
    hand_on_session_clock();
    hand_on_shell_messages();
}
void platform_undo_hand_over() {
    if (!active) return;
    if (active->undo_hand_over) active->undo_hand_over();
    withdraw_handed(backend_field);
    withdraw_session_clock();
    withdraw_handed_shell_messages();
}

const backend* find_backend(const char* name) {
    for (const backend* b : built_backends)
        if (std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}
