// What a terminal cell can show of the 8 x 16 graphics pixels under it: one character in two
// colours, chosen from the block, shade and box-drawing characters of Unicode so that boxes,
// bands, ribbons and patterns keep their shape at the terminal's resolution.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

// The characters a terminal is trusted to draw one column wide and in its own font.
struct picture_characters {
    // East Asian ambiguous characters (half blocks, eighths, box drawing, most shades) are one
    // column wide here. Without it only the neutral ones are used: quadrants, the right half
    // block, the light shade and the half lines.
    bool ambiguous_narrow;
    bool sextants;  // the 2 x 3 blocks of U+1FB00, which few terminals draw
};

struct cell_picture {
    uint32_t glyph;       // a code point; ' ' when the cell is one colour
    uint8_t foreground;   // colour numbers 0-7
    uint8_t background;
    uint8_t text_background;  // the colour behind a text character in this cell (see below)
};

// The picture of the cell whose top-left pixel is at pixels (rows stride pixels apart). The
// background of text is the most frequent colour other than black among the cell's pixels when
// it covers at least a quarter of them, else black: a character stays readable on a pattern.
cell_picture choose_cell_picture(const uint8_t* pixels, int stride, const picture_characters& allowed);
