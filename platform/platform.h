// The services of the platform as the programs' screen library reaches them: start-up, keys,
// the clock, the exit routine and program replacement. Selects and drives one back end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"

// Reads the settings (settings.h), resets the planes and shows them with the back end chosen by
// RUDATYPE_DISPLAY: headless, terminal, or window, which falls back on the terminal when no window
// can be had; unset, the same as window. A program started by a program replacement goes on with
// the back end and the clock of the program before it. A setting that cannot be used, or no back
// end that can run, ends the program with a message and exit status 2.
void platform_open(machine_planes& planes, damage_marks& damage, int argc, char** argv);

// For tests and fuzzers: reads the settings, resets the planes and drives them with b instead of
// the chosen back end.
struct backend;
void platform_open_with(machine_planes& planes, damage_marks& damage, const backend* b);

// Keys. platform_read_key waits; platform_key_waiting takes nothing.
key_press platform_read_key();
bool platform_key_waiting();
uint8_t platform_shift_state();

// The clock in whole seconds, and a wait for it that sleeps.
int64_t platform_clock();
void platform_wait_until(int64_t t);

// Runs fn at the end of the program (not at a program replacement).
void platform_at_exit(void (*fn)());

// Runs fn when the user closes the window, just before the program ends with
// platform_exit_status() (system/shell_messages.h).
void platform_on_close(void (*fn)());

// The character the program waits for next, for the back ends that show a keyboard picture with
// its key lit: a byte (with expected_in_either_case for a letter taken in either case), or
// nothing_expected (expected_key.h) when no particular character is.
// Each program starts expecting nothing.
void platform_expect_character(int character);
int platform_expected_character();

// The screen in force and the marks its lesson holds (screen_hints.h), for the hints under the
// keyboard picture; each program starts with none named.
void platform_name_screen(uint8_t hints);
uint8_t platform_screen_hints();

// The name of the back end showing the screen ("window", "terminal", "headless", "web"), so that
// a message can name the host key of that back end; "" before one is open.
const char* platform_backend_name();

// For back ends and the DOS services only.
[[noreturn]] void platform_close_requested();

// Called by every key wait, which also polls ending_signal_descriptor (signals.h): ends the
// program as closing the window does when an ending signal came; returns otherwise.
void platform_end_if_signalled();
void platform_hand_over();
void platform_undo_hand_over();
