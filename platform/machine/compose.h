// Composes the screen as a person sees it: the graphics plane with the text plane over it.
// Glyph pixels take their cell's colour and cover the graphics; all other pixels of a cell show
// the graphics. Reverse video inverts the whole cell. Blinking cells are drawn in their visible
// phase when blink_visible is true and not at all when it is false. In text mode (video mode 3)
// the graphics plane is hidden and shows as black.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

// The eight colours as 0xRRGGBB.
extern const uint32_t colour_rgb[8];

// What a frame is made of: the two planes and whether the graphics show. The machine's planes
// lend their own (planes_of); the window's display process composes from the copies it was sent.
struct screen_planes {
    const uint8_t (*graphics)[screen_width_px];  // screen_height_px rows
    const text_cell (*text)[text_columns];        // text_rows rows
    bool graphics_shown;
};

inline screen_planes planes_of(const machine_planes& m) { return {m.graphics, m.text, m.graphics_shown}; }

// 640 x 400 pixels, 3 bytes each (R, G, B), row by row from the top left.
void compose_frame_rgb(const screen_planes& planes, uint8_t* out, bool blink_visible);

// 640 x 400 pixels, one 32-bit 0x00RRGGBB word each, for back ends that present XRGB8888.
void compose_frame_xrgb(const screen_planes& planes, uint32_t* out, bool blink_visible);

// The eight colours as 32-bit words that hold the bytes R, G, B, 255 in memory order, the
// pixels of a browser's canvas.
extern const uint32_t colour_rgba[8];

// 640 x 400 pixels of four bytes each, R, G, B and 255, for back ends that present RGBA.
void compose_frame_rgba(const screen_planes& planes, uint32_t* out, bool blink_visible);

// The same for the pixel rows under text rows first_row to first_row + row_count - 1 (counted
// from 0) alone, into their place in a whole frame; the rest of out is left as it is. Rows off
// the text plane are left out.
void compose_rows_rgba(const screen_planes& planes, uint32_t* out, int first_row, int row_count, bool blink_visible);

// Draws the text cursor into a composed frame of 32-bit pixels: an underline over the two
// bottom pixel rows of the cell at row, column (counted from 1), in that cell's colour as
// colours gives it. Nothing is drawn outside the text plane.
void draw_text_cursor(const screen_planes& planes, uint32_t* frame, const uint32_t colours[8], int row, int column);

// A back end that shows only what changed composes one text row at a time: the 16 pixel rows
// under it, 640 colour numbers each.
constexpr int text_row_band_pixels = screen_width_px * cell_height_px;

// The colour numbers of the pixel rows under text row `row` (0-24) as a person sees them. Gives
// the graphics plane's own rows when no cell of the text row draws anything (or a black band in
// text mode), else band, filled with the graphics and the text over them.
const uint8_t* compose_text_row(const screen_planes& planes, int row, bool blink_visible,
                                uint8_t band[text_row_band_pixels]);

// One row of colour numbers (count a multiple of 16) as 0x00RRGGBB words, each word `scale` times
// side by side: a row of a window that shows the screen at a whole multiple of its size.
void colours_to_xrgb_row(const uint8_t* colours, int count, uint32_t* out, int scale);
