// Rectangles: the outline as four clipped runs, the fill as clipped runs of the visible rows.
#include <algorithm>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

void raster_rectangle(machine_state& m, int control, int x1, int y1, int x2, int y2) {
    if (control != draw_outline && control != draw_filled) return;
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    int64_t first_row = std::max<int64_t>(top, 0);
    int64_t last_row = std::min<int64_t>(bottom, screen_height_px - 1);
    if (control == draw_filled) {
        fill_rows(m, top, bottom, left, right);
    } else {
        plot_run(m, top, left, right);
        plot_run(m, bottom, left, right);
        const uint8_t colour = raster_colour(m);
        const bool left_shown = left >= 0 && left < screen_width_px;
        const bool right_shown = right >= 0 && right < screen_width_px;
        for (int64_t y = first_row; y <= last_row; ++y) {
            if (left_shown) m.graphics[y][left] = colour;
            if (right_shown) m.graphics[y][right] = colour;
        }
    }
    mark_graphics_rows(m, top, bottom);
}

void raster_rectangle_on_ground(machine_state& m, int x1, int y1, int x2, int y2, int ground) {
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    fill_rows_on_ground(m, top, bottom, left, right, static_cast<uint8_t>(std::clamp(ground, 0, 7)));
    mark_graphics_rows(m, top, bottom);
}
