// Painting clipped pixels and runs: the clipping here, the painting by put_solid and fill_span.
#include "platform/machine/raster_paint.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace {

// Clips shapes to the bitmap, in 64-bit positions, and only then writes pixels. Outlines go
// through plot_pixel and plot_run in the solid drawing colour; fills go through fill_pixel,
// fill_run and fill_rows, which skip the pixels the pattern leaves out, while fill_rows_on_ground
// gives those a second colour. The block fills prepare their masks before the row loop, so a tall
// shape repeats only the stores. None of these record the change: a shape calls painted_rows once,
// after its last pixel.
bool on_bitmap(const bitmap& b, int64_t x, int64_t y) { return x >= 0 && x < b.width_px && y >= 0 && y < b.height_px; }

}  // namespace

void plot_pixel(painter& p, int64_t x, int64_t y) {
    if (on_bitmap(p.target, x, y)) bitmap_row(p.target, y)[x] = raster_colour(p);
}

void plot_run(painter& p, int64_t y, int64_t x_first, int64_t x_last) {
    if (y < 0 || y >= p.target.height_px) return;
    x_first = std::max<int64_t>(x_first, 0);
    x_last = std::min<int64_t>(x_last, p.target.width_px - 1);
    // A run wholly beside the bitmap comes out reversed here: on 640 pixels, 700 to 710 becomes
    // 700 to 639.
    if (x_first > x_last) return;
    put_solid(bitmap_row(p.target, y) + x_first, x_last - x_first + 1, raster_colour(p));
}

void fill_pixel(painter& p, int64_t x, int64_t y) {
    // Bit x & 7 answers for pixel x, so the pattern is fixed to the bitmap and adjoining fills
    // join without a seam.
    if (on_bitmap(p.target, x, y) && (pattern_pixel_bits(p, y) >> (x & 7) & 1))
        bitmap_row(p.target, y)[x] = raster_colour(p);
}

void fill_run(painter& p, int64_t y, int64_t x_first, int64_t x_last) {
    if (y < 0 || y >= p.target.height_px) return;
    x_first = std::max<int64_t>(x_first, 0);
    x_last = std::min<int64_t>(x_last, p.target.width_px - 1);
    // fill_span does no clipping of its own, so it may be called only with a run that is on the
    // bitmap and not empty.
    if (x_first <= x_last) fill_span(p, static_cast<int>(y), static_cast<int>(x_first), static_cast<int>(x_last));
}

void fill_rows(painter& p, int64_t y_first, int64_t y_last, int64_t x_first, int64_t x_last) {
    const int first_row = static_cast<int>(std::max<int64_t>(y_first, 0));
    const int last_row = static_cast<int>(std::min<int64_t>(y_last, p.target.height_px - 1));
    const int first = static_cast<int>(std::max<int64_t>(x_first, 0));
    const int last = static_cast<int>(std::min<int64_t>(x_last, p.target.width_px - 1));
    if (first > last || first_row > last_row) return;
    const uint8_t colour = raster_colour(p);
    const int64_t length = last - first + 1;
    // Held apart from the painter, as the pixels written could alias it for all the compiler knows.
    const int width = p.target.width_px;
    uint8_t* row = bitmap_row(p.target, first_row);
    if (!p.has_fill_pattern) {
        for (int y = first_row; y <= last_row; ++y, row += width) put_solid(row + first, length, colour);
        return;
    }
    // What fill_span works out for each row, once for all of them.
    const uint64_t colours = colour * uint64_t{0x0101010101010101};
    const int first_group = first >> 3, last_group = last >> 3;
    // Byte i of a group is pixel i, so head drops the pixels before first and tail those after
    // last. For 10 to 21, head clears bytes 0 and 1 of group 1, leaving 10 to 15, and tail keeps
    // bytes 0 to 5 of group 2, leaving 16 to 21.
    const uint64_t head = ~uint64_t{0} << (8 * (first & 7));
    const uint64_t tail = ~uint64_t{0} >> (8 * (7 - (last & 7)));
    uint8_t pattern_rows[8];
    for (int i = 0; i < 8; ++i) pattern_rows[i] = reversed_bits[p.fill_pattern[i]];
    for (int y = first_row; y <= last_row; ++y, row += width) {
        const uint8_t bits = pattern_rows[y & 7];
        if (bits == 0xFF) {
            put_solid(row + first, length, colour);
            continue;
        }
        if (bits == 0) continue;
        const uint64_t pattern = bytes_of_bits(bits);
        // Both ends share a group, so both masks apply at once: 10 to 13 keeps bytes 2 to 5 of
        // group 1.
        if (first_group == last_group) {
            blend_groups(row + 8 * first_group, 1, pattern & head & tail, colours);
            continue;
        }
        blend_groups(row + 8 * first_group, 1, pattern & head, colours);
        // The count is 0 when the end groups are neighbours, and nothing is written.
        blend_groups(row + 8 * (first_group + 1), last_group - first_group - 1, pattern, colours);
        blend_groups(row + 8 * last_group, 1, pattern & tail, colours);
    }
}

void fill_rows_on_ground(painter& p, int64_t y_first, int64_t y_last, int64_t x_first, int64_t x_last,
                         uint8_t ground) {
    const int first_row = static_cast<int>(std::max<int64_t>(y_first, 0));
    const int last_row = static_cast<int>(std::min<int64_t>(y_last, p.target.height_px - 1));
    const int first = static_cast<int>(std::max<int64_t>(x_first, 0));
    const int last = static_cast<int>(std::min<int64_t>(x_last, p.target.width_px - 1));
    if (first > last || first_row > last_row) return;
    constexpr uint64_t every_byte = 0x0101010101010101;
    const uint64_t colours = raster_colour(p) * every_byte, grounds = ground * every_byte;
    const int first_group = first >> 3, last_group = last >> 3;
    const uint64_t head = ~uint64_t{0} << (8 * (first & 7));
    const uint64_t tail = ~uint64_t{0} >> (8 * (7 - (last & 7)));
    // The eight pixels of each of the pattern's eight rows.
    uint64_t words[8];
    for (int i = 0; i < 8; ++i) {
        // Without a fill pattern every bit is set, so the ground colour does not appear.
        const uint64_t pattern = bytes_of_bits(pattern_pixel_bits(p, i));
        words[i] = (colours & pattern) | (grounds & ~pattern);
    }
    const int width = p.target.width_px;
    uint8_t* row = bitmap_row(p.target, first_row);
    for (int y = first_row; y <= last_row; ++y, row += width) {
        // This also holds when the ground equals the drawing colour, whatever the pattern.
        const uint64_t word = words[y & 7];
        // A row all of one colour (a pattern row without bits, or with all of them) is a run.
        if (word == (word & 0xFF) * every_byte) {
            put_solid(row + first, last - first + 1, static_cast<uint8_t>(word));
            continue;
        }
        if (first_group == last_group) {
            blend_groups(row + 8 * first_group, 1, head & tail, word);
            continue;
        }
        // The end groups are blended, not stored whole, to keep the pixels outside the run.
        blend_groups(row + 8 * first_group, 1, head, word);
        put_groups(row + 8 * (first_group + 1), last_group - first_group - 1, word);
        blend_groups(row + 8 * last_group, 1, tail, word);
    }
}

void painted_rows(painter& p, int64_t first, int64_t last) {
    // Rows wholly above the bitmap, say -5 to -1, clip to 0 to -1 and count no stroke.
    if (std::max<int64_t>(first, 0) <= std::min<int64_t>(last, p.target.height_px - 1)) ++p.strokes;
    if (p.damage) mark_graphics_rows(*p.damage, first, last);
}
