// The PC-98's 16-dot font, converted into the program at build time, so nothing is loaded at run
// time. Each glyph row is one byte per 8 pixels, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

// 16 rows of 1 byte for a single-byte character (JIS X 0201: 0x5C is the yen sign, 0x7E the
// overline, 0xA1-0xDF the half-width kana). Bytes with no glyph give a blank one.
const uint8_t* half_width_glyph(uint8_t byte);

// 16 rows of 2 bytes for a Shift-JIS double-byte character; a character the font lacks gives a
// hollow box, and bytes that are no character give a blank glyph.
const uint8_t* full_width_glyph(uint8_t lead, uint8_t trail);
