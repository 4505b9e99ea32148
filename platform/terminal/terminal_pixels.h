// The graphics plane as pixels in a terminal that speaks a pixel protocol, a band of one text row
// at a time: in sixels (DEC's, which xterm, mlterm, foot, WezTerm and others draw), scaled to the
// terminal's character cell, over the cells it covers; or as an image of the kitty graphics
// protocol, placed under the text so that the characters stand on the pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

// Appends a sixel image of the cells first to last of text row `row` (0-based) of the plane, each
// drawn cell_width x cell_height pixels large, to be drawn from the cursor (which stands in the
// cell `first` of that row). Every pixel of the cells is drawn in one of the eight colours; the
// rest of the last sixel row, below the cells where the cell's height is no multiple of six, is
// left as it is.
void append_sixel_band(const uint8_t (&plane)[screen_height_px][screen_width_px], int row, int first, int last,
                       int cell_width, int cell_height, std::string* out);

// The kitty image that holds text row `row` (0-based): its id, one per row, and the escape
// sequences that (re)place it at the cursor, the start of the row, stretched over columns cells
// and one row, under the text and under any cell with a background colour of its own.
uint32_t kitty_band_image(int row);
void append_kitty_band(const uint8_t (&plane)[screen_height_px][screen_width_px], int row, int columns,
                       std::string* out);

// A picture in true colour: width x height pixels, three bytes each (R, G, B), row by row.
struct rgb_picture {
    const uint8_t* rgb;
    int width, height;
};

// The picture as a kitty image of this id, placed at the cursor stretched over columns x rows
// cells, under the text; the cursor stays.
void append_kitty_rgb(const rgb_picture& picture, uint32_t id, int columns, int rows, std::string* out);

// The picture as a sixel image stretched over columns x rows cells of cell_width x cell_height
// pixels, drawn from the cursor, each colour in a register of its own while there are registers.
void append_sixel_rgb(const rgb_picture& picture, int columns, int rows, int cell_width, int cell_height,
                      std::string* out);

// The id of the keyboard's kitty image, beside the rows' images.
constexpr uint32_t kitty_keyboard_image = 0x52544B42;  // "RTKB"

// What removes every image this program placed: sent when the terminal is given back.
extern const char kitty_delete_images[];

// The stacking order of the kitty images: below the backgrounds of cells that have one.
constexpr int32_t kitty_under_backgrounds = -1073741825;
