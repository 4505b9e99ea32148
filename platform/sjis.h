// Shift-JIS (code page 932) byte classes and the arithmetic from a double-byte character to its
// JIS X 0208 row and cell.
#pragma once

#include <cstdint>

inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
inline bool is_half_width_kana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// JIS X 0208 row and cell (1-94 each) of a double-byte character; false when the bytes are no
// double-byte character.
bool sjis_to_jis(uint8_t lead, uint8_t trail, int* row, int* cell);
