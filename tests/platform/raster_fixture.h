// Small helpers for the raster tests: a fresh machine, patterns, and looking at the plane.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"

// The machine the raster tests draw on.
inline machine_state machine;

using pattern_bytes = std::array<uint8_t, 8>;
constexpr pattern_bytes cross_pattern{0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
constexpr pattern_bytes dotted_pattern{0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};
constexpr pattern_bytes diagonal_pattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

inline void fresh_machine(uint8_t colour) {
    reset_machine(machine);
    machine.draw_colour = colour;
}

inline void use_pattern(const pattern_bytes& pattern) {
    machine.has_fill_pattern = true;
    std::memcpy(machine.fill_pattern, pattern.data(), 8);
}

inline void use_no_pattern() { machine.has_fill_pattern = false; }

inline bool pattern_paints(const pattern_bytes& pattern, int x, int y) {
    return pattern[y & 7] & (0x80 >> (x & 7));
}

struct plane_copy {
    uint8_t pixels[screen_height_px][screen_width_px];
};

inline plane_copy copy_plane() {
    plane_copy copy;
    std::memcpy(copy.pixels, machine.graphics, sizeof copy.pixels);
    return copy;
}

inline int count_colour(int colour) {
    int n = 0;
    for (auto& row : machine.graphics)
        for (uint8_t p : row) n += p == colour;
    return n;
}

// Everything in the machine but the graphics plane, the last arc's points and ellipse outline,
// and the change marks, to show that no drawing wrote past the plane.
inline std::vector<uint8_t> rest_of_machine() {
    machine_state copy = machine;
    std::memset(copy.graphics, 0, sizeof copy.graphics);
    copy.arc_drawn = false;
    copy.arc_first = copy.arc_second = copy.arc_inside = {};
    copy.outline_known = false;
    copy.outline_left = copy.outline_top = copy.outline_width = copy.outline_height = 0;
    copy.outline_colour = 0;
    copy.outline_generation = 0;
    copy.generation = 0;
    std::memset(copy.graphics_row_generation, 0, sizeof copy.graphics_row_generation);
    std::memset(copy.graphics_band_generation, 0, sizeof copy.graphics_band_generation);
    copy.graphics_generation = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&copy);
    return std::vector<uint8_t>(bytes, bytes + sizeof copy);
}
