// The inscribed ellipse, row by row. Each row of the box holds one run of pixels whose centres
// lie inside the ellipse that touches the box's outer pixel edges; the middle row (two rows for
// an even height) always spans the whole width, so the ellipse touches all four sides. Rows are
// computed mirror-symmetric about the box's centre, which arcs mirrored left and right rely on.
//
// The outline is every inside pixel with a 4-neighbour outside: a 4-connected fill from inside
// has to cross such a pixel to get out, so an outline drawn in the boundary colour holds it.
#include <algorithm>
#include <cmath>

#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/raster_paint.h"

ellipse_box ellipse_box_of(int x1, int y1, int x2, int y2) {
    int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    int64_t width = std::min<int64_t>(int64_t{std::max(x1, x2)} - left + 1, ellipse_extent_limit);
    int64_t height = std::min<int64_t>(int64_t{std::max(y1, y2)} - top + 1, ellipse_extent_limit);
    return {left, top, width, height};
}

pixel_run ellipse_row(const ellipse_box& box, int64_t v) {
    if (v < 0 || v >= box.height) return {0, -1};
    int64_t w = box.width;
    if (v == (box.height - 1) / 2 || v == box.height / 2) return {0, w - 1};
    double semi_height = box.height / 2.0;
    double dv = static_cast<double>(v) - (box.height - 1) / 2.0;
    double half_width = (w / 2.0) * std::sqrt(1.0 - (dv / semi_height) * (dv / semi_height));
    int64_t right;
    if (w % 2) {
        right = (w - 1) / 2 + static_cast<int64_t>(half_width);
    } else {
        int64_t left_of_centre = w / 2 - 1;
        right = std::max(left_of_centre + static_cast<int64_t>(half_width + 0.5), left_of_centre + 1);
    }
    right = std::min(right, w - 1);
    return {w - 1 - right, right};
}

namespace {

// The outline pixels of a row from the runs of the row and of the rows above and below it.
outline_row outline_of(const pixel_run& row, const pixel_run& above, const pixel_run& below) {
    int64_t inner_first = std::max({row.first + 1, above.first, below.first});
    int64_t inner_last = std::min({row.last - 1, above.last, below.last});
    if (inner_first > inner_last) return {row, {0, -1}};
    return {{row.first, inner_first - 1}, {inner_last + 1, row.last}};
}

}  // namespace

outline_row ellipse_outline_row(const ellipse_box& box, int64_t v) {
    return outline_of(ellipse_row(box, v), ellipse_row(box, v - 1), ellipse_row(box, v + 1));
}

void raster_ellipse(machine_state& m, int control, int x1, int y1, int x2, int y2) {
    if (control != draw_outline && control != draw_filled) return;
    ellipse_box box = ellipse_box_of(x1, y1, x2, y2);
    int64_t first_v = std::max<int64_t>(0, -box.top);
    int64_t last_v = std::min<int64_t>(box.height - 1, screen_height_px - 1 - box.top);
    // Each row's run is worked out once: an outline row needs the rows beside it too.
    pixel_run above = ellipse_row(box, first_v - 1), row = ellipse_row(box, first_v);
    for (int64_t v = first_v; v <= last_v; ++v) {
        const int64_t y = box.top + v;
        const pixel_run below = ellipse_row(box, v + 1);
        if (control == draw_filled) {
            fill_run(m, y, box.left + row.first, box.left + row.last);
        } else {
            const outline_row outline = outline_of(row, above, below);
            plot_run(m, y, box.left + outline.left.first, box.left + outline.left.last);
            plot_run(m, y, box.left + outline.right.first, box.left + outline.right.last);
        }
        above = row;
        row = below;
    }
    mark_graphics_rows(m, box.top, box.top + box.height - 1);
}
