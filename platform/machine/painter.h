// A bitmap of colour numbers and the painter that draws on it.
//
// The painter keeps what drawing needs from one call to the next (the colour, the fill pattern,
// the pen, the last arc's ends, the last ellipse outline) and nothing of what it draws on but
// the bitmap it was bound to, as a painter is bound to its canvas: painter p{bitmap}, then
// raster_rectangle(p, ...) (raster.h). The screen library binds one to the graphics plane and
// gives it the planes' damage marks to mark (machine.h); the keyboard picture and the tests bind
// theirs to bitmaps of their own, which nobody shows.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

// One colour number a pixel, row by row from the top left, width_px pixels a row. Its painter
// draws colours 0 to colour_count - 1: a higher colour draws as the highest, a lower as 0.
// The width is a multiple of bitmap_width_step up to bitmap_width_limit (a flood fill keeps a
// row's pixels in whole words of bits) and the height at most bitmap_height_limit.
struct bitmap {
    uint8_t* pixels;
    int width_px, height_px;
    int colour_count;
};

constexpr int bitmap_width_step = 64;
constexpr int bitmap_width_limit = 1024;
constexpr int bitmap_height_limit = 32767;

// The graphics plane as a bitmap of its eight colours.
inline bitmap bitmap_of(machine_planes& planes) { return {&planes.graphics[0][0], screen_width_px, screen_height_px, 8}; }

inline uint8_t* bitmap_row(const bitmap& b, int64_t y) { return b.pixels + y * b.width_px; }

struct painter {
    bitmap target;
    // The damage marks of the planes whose graphics plane target is, marked with the rows each
    // drawing paints; null for a bitmap that no back end shows.
    damage_marks* damage = nullptr;

    int draw_colour = 7;  // as set; raster_colour() (raster_paint.h) gives the colour it draws in
    bool has_fill_pattern = false;
    uint8_t fill_pattern[8] = {};  // one byte per pixel row (y mod 8), bit 7 the leftmost pixel
    int pen_x = 0, pen_y = 0;

    // The last arc drawn: its two end pixels and a pixel inside its ellipse (raster_arc_points).
    bool arc_drawn = false;
    pixel_point arc_first{}, arc_second{}, arc_inside{};

    // Bumped by every drawing that paints a pixel row of the bitmap.
    uint64_t strokes = 0;

    // The last ellipse outline drawn wholly on the bitmap: its box, its colour, and the strokes
    // count it left. While nothing has been drawn since, the outline is whole, and a fill from
    // inside it may paint the inside straight from the ellipse's rows (raster_known_fills.cpp);
    // nothing else relies on it.
    bool outline_known = false;
    int outline_left = 0, outline_top = 0, outline_width = 0, outline_height = 0;
    uint8_t outline_colour = 0;
    uint64_t outline_strokes = 0;
};

// Back to the state of a new painter on the same bitmap: colour 7, no pattern, the pen at 0, 0,
// no arc and no outline drawn.
inline void reset_painter(painter& p) { p = painter{p.target, p.damage}; }
