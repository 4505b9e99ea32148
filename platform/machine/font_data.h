// The glyph bitmaps that tools/font2cpp converts from the font package at build time. Rows are
// one byte per 8 pixels, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

constexpr int jis_rows = 94;
constexpr int jis_cells = 94;
constexpr int full_width_glyph_count = jis_rows * jis_cells;

// Indexed by the JIS X 0201 byte: 16 rows of one byte.
extern const uint8_t font_half_width[256][16];

// Indexed by (JIS row - 1) * 94 + (JIS cell - 1): 16 rows of two bytes.
extern const uint8_t font_full_width[full_width_glyph_count][32];

// Bit (i % 8) of byte i / 8 is set when the font has the glyph of full-width index i.
extern const uint8_t font_full_width_present[(full_width_glyph_count + 7) / 8];
