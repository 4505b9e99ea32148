// Shift-JIS (code page 932) byte classes and the arithmetic from a double-byte character to its
// JIS X 0208 row and cell.
#pragma once

#include <cstdint>

constexpr bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
constexpr bool is_half_width_kana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// The half-width kana bytes 0xA1-0xDF stand, in order, for the Unicode half-width forms
// U+FF61-U+FF9F.
constexpr uint32_t first_half_width_kana_code_point = 0xFF61;
constexpr uint8_t first_half_width_kana = 0xA1;

constexpr bool is_half_width_kana_code_point(uint32_t cp) { return cp >= 0xFF61 && cp <= 0xFF9F; }

// The byte of a half-width kana code point (is_half_width_kana_code_point true).
constexpr uint8_t half_width_kana_of(uint32_t cp) {
    return static_cast<uint8_t>(cp - first_half_width_kana_code_point + first_half_width_kana);
}

// JIS X 0208 row and cell (1-94 each) of a double-byte character; false when the bytes are no
// double-byte character.
bool sjis_to_jis(uint8_t lead, uint8_t trail, int* row, int* cell);
