// The machine's screen as a terminal can show it: the 80 x 25 text plane in UTF-8 with the eight
// ANSI colours, each cell's background standing in for the graphics plane under it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

// The ANSI colour number (red bit 0, green bit 1, blue bit 2) of a machine colour number.
inline uint8_t ansi_colour(uint8_t colour) {
    return static_cast<uint8_t>(((colour & 4) >> 2) | (colour & 2) | ((colour & 1) << 2));
}

// For each text cell, the most frequent colour other than black among its 8 x 16 graphics pixels
// when it covers at least a quarter of them, else black. All black when the graphics are hidden.
void approximate_cell_backgrounds(const machine_state& m, uint8_t backgrounds[text_rows][text_columns]);

// Appends to out the escape sequences and text that draw the whole text plane of m on a terminal
// of width x height cells, and put the cursor at the text position when m.cursor_shown. A
// terminal smaller than 80 x 25 gets what fits and a note asking for more room in its last row.
// A status line, when given, goes in row 26 if the terminal has one.
void build_terminal_frame(const machine_state& m, std::string* out, int width, int height, const char* status_line);
