// The 8 x 8 fill patterns of the menu screen, one byte per pixel row (y mod 8), bit 7 leftmost.
#pragma once

#include <cstdint>

#include "screen/fill_patterns.h"
#include "screen/screen.h"

// The background of the whole middle of the menu frame, green crosses: erased boxes are painted
// back with it.
inline constexpr uint8_t cross_pattern[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
inline constexpr int cross_colour = colour_green;
inline constexpr uint8_t diagonal_pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
