// The terminal's settings, read at start-up (settings.h): how the graphics are shown, and what
// the environment says of the terminal.
#pragma once

#include <cstdint>

#include "platform/system/keyboard_settings.h"

// How the terminal shows the graphics plane: in characters (cells), or as pixels under the text
// in sixels or the kitty graphics protocol; automatic takes pixels where the terminal answers
// that it speaks one of them, else cells.
enum terminal_graphics_choice : uint8_t {
    terminal_graphics_auto,
    terminal_graphics_cells,
    terminal_graphics_sixel,
    terminal_graphics_kitty,
};

struct terminal_settings {
    terminal_graphics_choice graphics;  // RUDATYPE_TERMINAL_GRAPHICS; unset or empty: auto
    bool true_colour;  // COLORTERM says the terminal takes 24-bit colours
    bool sextants;     // TERM or TERM_PROGRAM names a terminal that draws U+1FB00 itself
    host_layout layout;  // RUDATYPE_KEYBOARD (keyboard_settings.h)
    keyboard_picture_choice keyboard_picture;  // RUDATYPE_KEYBOARD_PICTURE (keyboard_settings.h)
};

// Reads them; a bad one ends the program.
terminal_settings read_terminal_settings();
