// What the raster operations share: painting clipped runs of pixels, solid for outlines or
// through the screen-anchored fill pattern for fills, and the rows of the inscribed ellipse
// that both ellipses and arcs are cut from. Positions are 64-bit so that a shape far off the
// screen, or one that reaches past the ends of int, is clipped without overflowing.
#pragma once

#include <cstdint>

// The drawing colour as the hardware shows it: anything above 7 draws in 7.
uint8_t raster_colour();

// The pattern of row y as pixel bits: bit i is the pixel with x % 8 == i. 0xFF without pattern.
uint8_t pattern_pixel_bits(int64_t y);

// One byte per pixel bit: byte i of the result is 0xFF when bit i of bits is set.
uint64_t bytes_of_bits(uint8_t bits);

// Outline pixels: solid in the drawing colour, clipped.
void plot_pixel(int64_t x, int64_t y);
void plot_run(int64_t y, int64_t x_first, int64_t x_last);

// Fill pixels: through the fill pattern, clipped.
void fill_pixel(int64_t x, int64_t y);
void fill_run(int64_t y, int64_t x_first, int64_t x_last);

// The ellipse inscribed in a bounding box, in coordinates relative to the box's top-left pixel.
// Sizes above ellipse_extent_limit are cut to it: no 16-bit caller reaches it, and it keeps an
// arc's walk over its ellipse short whatever a caller passes.
constexpr int64_t ellipse_extent_limit = int64_t{1} << 17;

struct ellipse_box {
    int64_t left, top;       // the box's top-left pixel on the screen
    int64_t width, height;   // in pixels, 1 to ellipse_extent_limit
};

struct pixel_run {
    int64_t first, last;  // empty when first > last
};

ellipse_box ellipse_box_of(int x1, int y1, int x2, int y2);

// The pixels of row v (0 to height - 1) that lie inside the ellipse; empty for other rows.
pixel_run ellipse_row(const ellipse_box& box, int64_t v);

// The outline pixels of row v: those inside with a 4-neighbour outside. At most two runs; the
// right one is empty when the whole row is outline.
struct outline_row {
    pixel_run left, right;
};
outline_row ellipse_outline_row(const ellipse_box& box, int64_t v);
