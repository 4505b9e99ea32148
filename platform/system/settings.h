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
