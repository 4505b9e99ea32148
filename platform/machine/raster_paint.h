// What the raster operations share: painting clipped runs of pixels, solid for outlines or
// through the screen-anchored fill pattern for fills, and the rows of the inscribed ellipse
// that both ellipses and arcs are cut from. Positions are 64-bit so that a shape far off the
// bitmap, or one that reaches past the ends of int, is clipped without overflowing.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/machine/painter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One byte per pixel bit: byte i of the result is 0xFF when bit i of bits is set.
inline constexpr std::array<uint64_t, 256> byte_masks = [] {
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int i = 0; i < 8; ++i)
            if (bits & (1 << i)) masks[bits] |= uint64_t{0xFF} << (8 * i);
    return masks;
}();
inline uint64_t bytes_of_bits(uint8_t bits) { return byte_masks[bits]; }

// Puts colour into the pixels under mask, in groups of eight pixels from at: the same mask and
// the same eight colours (mostly one colour byte repeated) for every group. The pixels are loaded
// and stored unaligned.
inline void blend_groups(uint8_t* at, int groups, uint64_t mask, uint64_t colour) {
    int g = 0;
#if defined(__SSE2__)
    __m128i wide_mask = _mm_set1_epi64x(static_cast<long long>(mask));
    __m128i wide_colour = _mm_and_si128(_mm_set1_epi64x(static_cast<long long>(colour)), wide_mask);
#pragma GCC unroll 4
    for (; g + 2 <= groups; g += 2) {
        __m128i* p = reinterpret_cast<__m128i*>(at + 8 * g);
        __m128i pixels = _mm_loadu_si128(p);
        _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(wide_mask, pixels), wide_colour));
    }
#endif
    for (; g < groups; ++g) {
        uint64_t pixels;
        std::memcpy(&pixels, at + 8 * g, 8);
        pixels = (pixels & ~mask) | (colour & mask);
        std::memcpy(at + 8 * g, &pixels, 8);
    }
}

// Puts the eight pixels of word into every one of groups groups of eight from at: stores alone.
inline void put_groups(uint8_t* at, int groups, uint64_t word) {
    int g = 0;
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi64x(static_cast<long long>(word));
#pragma GCC unroll 4
    for (; g + 2 <= groups; g += 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8 * g), wide);
#endif
    for (; g < groups; ++g) std::memcpy(at + 8 * g, &word, 8);
}

// Puts colour into the n pixels from at (n may be 0), with no clipping: outlines are mostly runs
// of a few pixels, which a call of memset costs more than. Short runs are written as two stores
// that overlap in the middle.
inline void put_solid(uint8_t* at, int64_t n, uint8_t colour) {
    if (n < 4) {
        if (n <= 0) return;
        at[0] = colour;
        at[n >> 1] = colour;
        at[n - 1] = colour;
    } else if (n < 8) {
        const uint32_t four = colour * uint32_t{0x01010101};
        std::memcpy(at, &four, 4);
        std::memcpy(at + n - 4, &four, 4);
    } else if (n <= 16) {
        const uint64_t eight = colour * uint64_t{0x0101010101010101};
        std::memcpy(at, &eight, 8);
        std::memcpy(at + n - 8, &eight, 8);
#if defined(__SSE2__)
    } else if (n <= 64) {
        // Up to four stores of sixteen, the last two ending at the run's end.
        const __m128i sixteen = _mm_set1_epi8(static_cast<char>(colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), sixteen);
        if (n > 32) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), sixteen);
        if (n > 48) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + n - 32), sixteen);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + n - 16), sixteen);
#endif
    } else {
        std::memset(at, colour, static_cast<size_t>(n));
    }
}

// The drawing colour as the hardware shows it: anything above the bitmap's highest colour (7 on
// the graphics plane) draws in that colour, below 0 in 0.
inline uint8_t raster_colour(const painter& p) {
    const int highest = p.target.colour_count - 1;
    return static_cast<uint8_t>(p.draw_colour < 0 ? 0 : p.draw_colour > highest ? highest : p.draw_colour);
}

// The pattern keeps the leftmost pixel in bit 7; pixel order has it in bit 0.
inline constexpr std::array<uint8_t, 256> reversed_bits = [] {
    std::array<uint8_t, 256> reversed{};
    for (int row = 0; row < 256; ++row)
        for (int i = 0; i < 8; ++i)
            if (row & (0x80 >> i)) reversed[row] |= static_cast<uint8_t>(1 << i);
    return reversed;
}();

// The pattern of row y as pixel bits: bit i is the pixel with x % 8 == i. 0xFF without pattern.
inline uint8_t pattern_pixel_bits(const painter& p, int64_t y) {
    return p.has_fill_pattern ? reversed_bits[p.fill_pattern[y & 7]] : 0xFF;
}

// Whether fills paint every pixel: no pattern, or one with every bit set.
inline bool fills_solid(const painter& p) {
    uint64_t pattern;
    std::memcpy(&pattern, p.fill_pattern, 8);
    return !p.has_fill_pattern || pattern == ~uint64_t{0};
}

// Fill pixels first to last of row y, which lie on the bitmap, through the fill pattern. The
// pattern repeats every eight pixels from x = 0 and every row is whole groups of eight, so one
// byte mask per row serves every aligned group of eight pixels of the row.
inline void fill_span(painter& p, int y, int first, int last) {
    static_assert(std::endian::native == std::endian::little, "byte i of a loaded word is pixel i");
    static_assert(bitmap_width_step % 8 == 0, "rows are whole groups of eight pixels");
    uint8_t* row = bitmap_row(p.target, y);
    const uint8_t bits = pattern_pixel_bits(p, y);
    if (bits == 0xFF) return put_solid(row + first, last - first + 1, raster_colour(p));
    if (bits == 0) return;
    const uint64_t pattern = bytes_of_bits(bits);
    const uint64_t colours = raster_colour(p) * uint64_t{0x0101010101010101};
    const int first_group = first >> 3, last_group = last >> 3;
    const uint64_t head = pattern & (~uint64_t{0} << (8 * (first & 7)));
    const uint64_t tail = pattern & (~uint64_t{0} >> (8 * (7 - (last & 7))));
    if (first_group == last_group) return blend_groups(row + 8 * first_group, 1, head & tail, colours);
    blend_groups(row + 8 * first_group, 1, head, colours);
    blend_groups(row + 8 * (first_group + 1), last_group - first_group - 1, pattern, colours);
    blend_groups(row + 8 * last_group, 1, tail, colours);
}

// Outline pixels: solid in the drawing colour, clipped.
void plot_pixel(painter& p, int64_t x, int64_t y);
void plot_run(painter& p, int64_t y, int64_t x_first, int64_t x_last);

// Fill pixels: through the fill pattern, clipped.
void fill_pixel(painter& p, int64_t x, int64_t y);
void fill_run(painter& p, int64_t y, int64_t x_first, int64_t x_last);

// The same for the runs x_first to x_last of rows y_first to y_last, the clipping and the masks
// of the row ends worked out once for all of them.
void fill_rows(painter& p, int64_t y_first, int64_t y_last, int64_t x_first, int64_t x_last);

// The same over a ground: the pixels the pattern leaves out get the ground colour, so that every
// pixel of the rows is written, without being read.
void fill_rows_on_ground(painter& p, int64_t y_first, int64_t y_last, int64_t x_first, int64_t x_last,
                         uint8_t ground);

// Every drawing ends with this, given the rows of its shape (any part of them off the bitmap):
// the damage marks, if any, have them marked, and a drawing that reached the bitmap counts as a
// stroke.
void painted_rows(painter& p, int64_t first, int64_t last);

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

// One row of an ellipse as drawing and filling use it: the run of pixels inside, first to last,
// and the inside of the outline, inner_first to inner_last: the run less the outline at both
// ends. The outline is first to inner_first - 1 and inner_last + 1 to last; a row that is all
// outline has inner_first = last + 1 and inner_last = last, an empty inside.
struct ellipse_row_runs {
    int32_t first, last;
    int32_t inner_first, inner_last;
};

// The rows of the ellipses of one size, worked out once: every ellipse of that width and height
// has the same rows. inside_rows_connected tells whether the insides of the outline, row by row,
// make one 4-connected region: each a single run, the rows that have one following each other,
// each overlapping the next.
//
// For an ellipse wholly on a bitmap, the outline and the inside are also kept as where their
// pixels lie from the box's top-left pixel (y * row_width + x, for bitmaps row_width pixels
// wide): the outline's
// single pixels (most of a tall ellipse's outline) apart from its longer runs, and the inside's
// runs from its top row down.
struct placed_run {
    int32_t offset, length;
};

struct ellipse_shape {
    int64_t width, height;
    int64_t row_width;
    const ellipse_row_runs* rows;  // [v] for v = 0 to height - 1
    bool inside_rows_connected;
    int64_t inside_top, inside_bottom;  // the rows with an inside, when there are any
    const int32_t* outline_pixels;
    size_t outline_pixel_count;
    const placed_run* outline_runs;
    size_t outline_run_count;
    const placed_run* inside_runs;  // rows inside_top to inside_bottom
};

// Ellipses up to this height have their rows kept for the next ellipse of the same size.
constexpr int64_t kept_shape_rows = 1024;

// The shape of an ellipse box of that size, placed for bitmaps row_width pixels wide, from a small
// store of the shapes drawn last; null for a shape taller than kept_shape_rows, whose rows are
// worked out as they are drawn.
const ellipse_shape* ellipse_shape_of(int64_t width, int64_t height, int64_t row_width);
