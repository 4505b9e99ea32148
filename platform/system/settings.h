// The one reader of the user's settings. Every setting is an environment variable, read and
// checked at start-up by the part of the platform it concerns (each back end in its own folder)
// through these few functions. A value that cannot be used is refused the one way, as
// "NAME=VALUE: what is wrong; what to give", and the program ends with status 2 before anything
// is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

// The value as set; nullptr when unset or set to nothing.
const char* setting_text(const char* name);

// Set to something: a display, a folder or a driver set to nothing names none.
bool setting_given(const char* name);

// Set and starting with start (a terminal's name, say).
bool setting_starts_with(const char* name, const char* start);

// "NAME=VALUE: what", the value shown harmless and cut short, as refuse_setting says it.
std::string setting_refusal(const char* name, const char* what);

// Ends the program with status 2, saying setting_refusal.
[[noreturn]] void refuse_setting(const char* name, const char* what);

// A whole number of decimal digits from low to high, and nothing else: no sign, no blanks.
// Nothing when unset; set to anything else, refused with what.
std::optional<int64_t> setting_number(const char* name, int64_t low, int64_t high, const char* what);

// The same test on a text of the programs' own (a value handed over).
bool whole_number_in(const char* text, int64_t low, int64_t high, int64_t* value);

template <typename choice>
struct named_choice {
    const char* name;
    choice value;
};

// A setting that names one of a few choices: unset gives the first; any other name is
// refused with what.
template <typename choice, size_t n>
choice setting_choice(const char* name, const named_choice<choice> (&choices)[n], const char* what) {
    const char* value = setting_text(name);
    if (!value) return choices[0].value;
    for (const named_choice<choice>& c : choices)
        if (std::strcmp(value, c.name) == 0) return c.value;
    refuse_setting(name, what);
}

// The state one program hands the next across program replacement, each in a variable of its own.
enum handed_item : uint8_t {
    handed_backend,       // the back end the program ended on
    handed_clock_offset,  // the session clock minus the system clock, in seconds
    handed_window,        // the window's connection and the keys read ahead of the program
    handed_terminal,      // the user's terminal settings and the kana lock
    handed_script,        // the key script: its descriptor and the lines consumed
    handed_script_clock,  // the virtual clock reached
    handed_script_line,   // a command of the key script read ahead
    handed_shell_messages,  // the lines for the shell kept so far (platform_say_at_exit)
    handed_script_kana_lock,  // the key script turned the kana lock on
    handed_statistics_failure,  // a statistics file failed earlier in the session
};

// The name of the variable, for messages.
const char* handed_variable(handed_item item);

// What the previous program handed over, or nothing. Taking it removes it from the environment,
// so that a program started later, other than by a hand-over, does not take it as its own.
std::optional<std::string> take_handed(handed_item item);

// Hands value to the next program; withdraw_handed takes it back after a failed replacement.
void hand_on(handed_item item, const std::string& value);
void withdraw_handed(handed_item item);
