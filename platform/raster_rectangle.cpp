// Rectangles: the outline as four clipped runs, the fill as one clipped run per visible row.
#include <algorithm>

#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/raster_paint.h"

// Takes the two corners in either order. The runs go out with unclipped x, since the painters clip
// columns themselves. A control that is neither outline nor filled leaves pixels and row marks
// untouched.
void raster_rectangle(machine_state& m, int control, int x1, int y1, int x2, int y2) {
    if (control != draw_outline && control != draw_filled) return;
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    // Clamped to the screen so the loops below never walk rows far outside it.
    int64_t first_row = std::max<int64_t>(top, 0);
    int64_t last_row = std::min<int64_t>(bottom, screen_height_px - 1);
    if (control == draw_filled) {
        for (int64_t y = first_row; y <= last_row; ++y) fill_run(m, y, left, right);
    } else {
        // The top and bottom keep their unclamped rows: an edge off the screen must vanish, not
        // slide to the border.
        plot_run(m, top, left, right);
        plot_run(m, bottom, left, right);
        for (int64_t y = first_row; y <= last_row; ++y) {
            plot_pixel(m, left, y);
            plot_pixel(m, right, y);
        }
    }
    mark_graphics_rows(m, top, bottom);
}
