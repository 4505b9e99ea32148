// Small helpers for the raster tests: a fresh machine and its painter, patterns, and looking at
// the plane.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"

// The planes the raster tests draw on, their marks, and the painter they draw with.
inline machine_planes machine;
inline damage_marks damage;
inline painter paint{bitmap_of(machine), &damage};

using pattern_bytes = std::array<uint8_t, 8>;
constexpr pattern_bytes cross_pattern{0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
constexpr pattern_bytes dotted_pattern{0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};
constexpr pattern_bytes diagonal_pattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

inline void fresh_machine(uint8_t colour) {
    reset_planes(machine, damage);
    reset_painter(paint);
    paint.draw_colour = colour;
}

inline void use_pattern(const pattern_bytes& pattern) {
    paint.has_fill_pattern = true;
    std::memcpy(paint.fill_pattern, pattern.data(), 8);
}

inline void use_no_pattern() { paint.has_fill_pattern = false; }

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

// Everything in the planes and the painter's colour, pattern and pen, to show that no drawing
// wrote past the plane.
inline std::vector<uint8_t> rest_of_machine() {
    struct everything_else {
        machine_planes planes;
        uint8_t fill_pattern[8];
        int draw_colour, has_fill_pattern, pen_x, pen_y;
    };
    static everything_else rest;  // too large for the stack of every test
    std::memset(&rest, 0, sizeof rest);
    rest.planes = machine;
    std::memset(rest.planes.graphics, 0, sizeof rest.planes.graphics);
    std::memcpy(rest.fill_pattern, paint.fill_pattern, sizeof rest.fill_pattern);
    rest.draw_colour = paint.draw_colour;
    rest.has_fill_pattern = paint.has_fill_pattern;
    rest.pen_x = paint.pen_x;
    rest.pen_y = paint.pen_y;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rest);
    return std::vector<uint8_t>(bytes, bytes + sizeof rest);
}
