// What the platform takes from the environment, read and checked in this one place: the user's
// settings (every RUDATYPE_* variable a person sets, and whether there is a display), and the
// hand-over variables by which a program passes its state on to the program that replaces it.
//
// A setting that cannot be used is reported as "NAME=VALUE: what is wrong; what to give", and the
// program ends with status 2 before anything is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keys/host_layout.h"

enum display_choice : uint8_t { display_automatic, display_headless, display_window, display_terminal };

// How the terminal shows the graphics plane: in characters (cells), or as pixels under the text
// in sixels or the kitty graphics protocol; automatic takes pixels where the terminal answers
// that it speaks one of them, else cells.
enum terminal_graphics_choice : uint8_t {
    terminal_graphics_auto,
    terminal_graphics_cells,
    terminal_graphics_sixel,
    terminal_graphics_kitty,
};

// Every clock reads from 0 to 2^53 seconds, whatever it was set to: a reading plus any span of
// time the programs add to it then stays far inside 64 bits.
constexpr int64_t clock_limit = int64_t{1} << 53;

constexpr int largest_scale = 16;

// Whether the keyboard picture is shown (RUDATYPE_KEYBOARD_PICTURE): unset, each back end decides
// (the window shows it, the headless snapshots leave it out).
enum keyboard_picture_choice : uint8_t { keyboard_picture_by_default, keyboard_picture_on, keyboard_picture_off };

struct platform_settings {
    display_choice display;       // RUDATYPE_DISPLAY; unset or empty: automatic
    std::string keys_path;        // RUDATYPE_KEYS; empty when unset
    std::string snapshot_folder;  // RUDATYPE_SNAPSHOTS; "." when unset or empty
    bool clock_given;             // RUDATYPE_CLOCK: the clock starts at clock_start
    int64_t clock_start;          // 0 to clock_limit
    int scale;                    // RUDATYPE_SCALE, 1 to largest_scale; 0 when unset
    bool layout_given;            // RUDATYPE_KEYBOARD
    host_layout layout;
    keyboard_picture_choice keyboard_picture;  // RUDATYPE_KEYBOARD_PICTURE=on|off
    bool video_driver_named;      // SDL_VIDEODRIVER names SDL's video driver by hand
    bool display_available;       // DISPLAY or WAYLAND_DISPLAY is set, or a video driver is named
    terminal_graphics_choice terminal_graphics;  // RUDATYPE_TERMINAL_GRAPHICS; unset or empty: auto
    bool true_colour;             // COLORTERM says the terminal takes 24-bit colours
    bool terminal_has_sextants;   // TERM or TERM_PROGRAM names a terminal that draws U+1FB00 itself
};

// Reads every setting into *settings; false with the message when one cannot be used.
bool read_platform_settings(platform_settings* settings, std::string* error);

// Reads the settings for this program (see platform_open); ends the program with status 2 and the
// message when one cannot be used.
void load_platform_settings();

// The settings load_platform_settings read.
const platform_settings& current_settings();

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
