// What the raster operations share: painting clipped runs of pixels, solid for outlines or
// through the screen-anchored fill pattern for fills, and the rows of the inscribed ellipse
// that both ellipses and arcs are cut from. Positions are 64-bit so that a shape far off the
// screen, or one that reaches past the ends of int, is clipped without overflowing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/machine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The drawing colour as the hardware shows it: anything above 7 draws in 7, below 0 in 0.
uint8_t raster_colour(const machine_state& m);

// The pattern of row y as pixel bits: bit i is the pixel with x % 8 == i. 0xFF without pattern.
uint8_t pattern_pixel_bits(const machine_state& m, int64_t y);

// One byte per pixel bit: byte i of the result is 0xFF when bit i of bits is set.
inline constexpr std::array<uint64_t, 256> byte_masks = [] {
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int i = 0; i < 8; ++i)
            if (bits & (1 << i)) masks[bits] |= uint64_t{0xFF} << (8 * i);
    return masks;
}();
inline uint64_t bytes_of_bits(uint8_t bits) { return byte_masks[bits]; }

// Puts colour into the pixels under mask, in groups of eight pixels from at: the same mask for
// every group, one colour byte repeated. The pixels are loaded and stored unaligned.
inline void blend_groups(uint8_t* at, int groups, uint64_t mask, uint64_t colour) {
    int g = 0;
#if defined(__SSE2__)
    __m128i wide_mask = _mm_set1_epi64x(static_cast<long long>(mask));
    __m128i wide_colour = _mm_and_si128(_mm_set1_epi64x(static_cast<long long>(colour)), wide_mask);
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

// Outline pixels: solid in the drawing colour, clipped.
void plot_pixel(machine_state& m, int64_t x, int64_t y);
void plot_run(machine_state& m, int64_t y, int64_t x_first, int64_t x_last);

// Fill pixels: through the fill pattern, clipped.
void fill_pixel(machine_state& m, int64_t x, int64_t y);
void fill_run(machine_state& m, int64_t y, int64_t x_first, int64_t x_last);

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
