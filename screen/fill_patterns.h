// The 8 x 8 fill patterns that both programs draw with, one byte per pixel row (y mod 8), bit 7
// leftmost: solid for painting back to black, dotted for highlights and the menu's bands.
#pragma once

#include <cstdint>

inline constexpr uint8_t dotted_pattern[8] = {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};
inline constexpr uint8_t solid_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
