// Glyphs: each byte of a glyph row spread to a mask of eight pixels and blended in at once where
// the glyph lies wholly on the bitmap, pixel by pixel where it is cut.
#include <algorithm>

#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

void raster_glyph(painter& p, int x, int y, const uint8_t* rows, int bytes_per_row, int row_count) {
    if (!rows || bytes_per_row <= 0 || row_count <= 0) return;
    const bitmap& target = p.target;
    const int64_t right = int64_t{x} + 8 * int64_t{bytes_per_row} - 1;
    const uint64_t colours = raster_colour(p) * uint64_t{0x0101010101010101};
    const int first_row = std::max(0, -y);
    const int last_row = static_cast<int>(std::min<int64_t>(row_count - 1, int64_t{target.height_px} - 1 - y));
    const bool across = x >= 0 && right < target.width_px;
    for (int r = first_row; r <= last_row; ++r) {
        const uint8_t* bits = rows + r * bytes_per_row;
        if (across) {
            uint8_t* at = bitmap_row(target, y + r) + x;
            for (int i = 0; i < bytes_per_row; ++i)
                if (bits[i]) blend_groups(at + 8 * i, 1, bytes_of_bits(reversed_bits[bits[i]]), colours);
        } else {
            for (int i = 0; i < 8 * bytes_per_row; ++i)
                if (bits[i / 8] & (0x80 >> (i % 8))) plot_pixel(p, int64_t{x} + i, y + r);
        }
    }
    painted_rows(p, y, int64_t{y} + row_count - 1);
}
