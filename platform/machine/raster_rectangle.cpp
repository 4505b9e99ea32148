// Rectangles: the outline as four clipped runs, the fill as clipped runs of the visible rows.
#include <algorithm>

#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

// Sorts two opposite corners, given in either order, into left, right, top and bottom, then paints
// through the clipped run and row painters. Both functions finish by passing the unclipped rows to
// painted_rows, which does its own test for visible rows.
void raster_rectangle(painter& p, int control, int x1, int y1, int x2, int y2) {
    if (control != draw_outline && control != draw_filled) return;
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    int64_t first_row = std::max<int64_t>(top, 0);
    int64_t last_row = std::min<int64_t>(bottom, p.target.height_px - 1);
    if (control == draw_filled) {
        fill_rows(p, top, bottom, left, right);
    } else {
        plot_run(p, top, left, right);
        plot_run(p, bottom, left, right);
        const uint8_t colour = raster_colour(p);
        // A side off the bitmap is left out, not moved to the edge: with left at -3 and right at
        // 20, only column 20 is drawn.
        const bool left_shown = left >= 0 && left < p.target.width_px;
        const bool right_shown = right >= 0 && right < p.target.width_px;
        for (int64_t y = first_row; y <= last_row; ++y) {
            uint8_t* row = bitmap_row(p.target, y);
            if (left_shown) row[left] = colour;
            if (right_shown) row[right] = colour;
        }
    }
    painted_rows(p, top, bottom);
}

void raster_rectangle_on_ground(painter& p, int x1, int y1, int x2, int y2, int ground) {
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    // Clamped before the cast, which would turn 300 into 44; with eight colours it becomes 7.
    fill_rows_on_ground(p, top, bottom, left, right, static_cast<uint8_t>(std::clamp(ground, 0, p.target.colour_count - 1)));
    painted_rows(p, top, bottom);
}
