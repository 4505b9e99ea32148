// Painting clipped runs. Fills blend eight pixels at a time: the pattern repeats every eight
// pixels from x = 0 and every row starts at a multiple of eight, so one byte mask per row
// serves every aligned group of the row.
#include "platform/raster_paint.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/machine.h"

static_assert(std::endian::native == std::endian::little, "byte i of a loaded word is pixel i");
static_assert(screen_width_px % 8 == 0, "rows start on a group of eight pixels");

namespace {

// Coordinates are 64 bits wide because a shape may reach far past the plane; callers test here
// before they index m.graphics.
bool on_plane(int64_t x, int64_t y) {
    return x >= 0 && x < screen_width_px && y >= 0 && y < screen_height_px;
}

}  // namespace

uint8_t raster_colour(const machine_state& m) {
    return static_cast<uint8_t>(m.draw_colour < 0 ? 0 : std::min(m.draw_colour, 7));
}

namespace {

// The pattern keeps the leftmost pixel in bit 7; pixel order has it in bit 0.
constexpr std::array<uint8_t, 256> reversed_bits = [] {
    std::array<uint8_t, 256> reversed{};
    for (int row = 0; row < 256; ++row)
        for (int i = 0; i < 8; ++i)
            if (row & (0x80 >> i)) reversed[row] |= static_cast<uint8_t>(1 << i);
    return reversed;
}();

}  // namespace

uint8_t pattern_pixel_bits(const machine_state& m, int64_t y) {
    return m.has_fill_pattern ? reversed_bits[m.fill_pattern[y & 7]] : 0xFF;
}

void plot_pixel(machine_state& m, int64_t x, int64_t y) {
    if (on_plane(x, y)) m.graphics[y][x] = raster_colour(m);
}

void plot_run(machine_state& m, int64_t y, int64_t x_first, int64_t x_last) {
    if (y < 0 || y >= screen_height_px) return;
    x_first = std::max<int64_t>(x_first, 0);
    x_last = std::min<int64_t>(x_last, screen_width_px - 1);
    if (x_first > x_last) return;
    uint8_t* pixels = &m.graphics[y][x_first];
    const uint8_t colour = raster_colour(m);
    // Outlines are mostly runs of a few pixels, which a call of memset costs more than.
    constexpr int64_t short_run = 16;
    const int64_t length = x_last - x_first + 1;
    if (length <= short_run)
        for (int64_t i = 0; i < length; ++i) pixels[i] = colour;
    else
        std::memset(pixels, colour, static_cast<size_t>(length));
}

void fill_pixel(machine_state& m, int64_t x, int64_t y) {
    // The pattern repeats every eight pixels from the plane's left edge, not the shape's, so x =
    // 10 tests bit 2 and neighbouring fills join without a seam.
    if (on_plane(x, y) && (pattern_pixel_bits(m, y) >> (x & 7) & 1)) m.graphics[y][x] = raster_colour(m);
}

void fill_run(machine_state& m, int64_t y, int64_t x_first, int64_t x_last) {
    uint8_t bits = pattern_pixel_bits(m, y);
    if (bits == 0xFF) return plot_run(m, y, x_first, x_last);
    if (bits == 0 || y < 0 || y >= screen_height_px) return;
    int first = static_cast<int>(std::max<int64_t>(x_first, 0));
    int last = static_cast<int>(std::min<int64_t>(x_last, screen_width_px - 1));
    if (first > last) return;
    uint64_t pattern = bytes_of_bits(bits);
    uint64_t colour = raster_colour(m) * uint64_t{0x0101010101010101};
    uint8_t* row = m.graphics[y];
    int first_group = first >> 3, last_group = last >> 3;
    uint64_t head = pattern & (~uint64_t{0} << (8 * (first & 7)));
    uint64_t tail = pattern & (~uint64_t{0} >> (8 * (7 - (last & 7))));
    if (first_group == last_group) return blend_groups(row + 8 * first_group, 1, head & tail, colour);
    blend_groups(row + 8 * first_group, 1, head, colour);
    blend_groups(row + 8 * (first_group + 1), last_group - first_group - 1, pattern, colour);
    blend_groups(row + 8 * last_group, 1, tail, colour);
}
