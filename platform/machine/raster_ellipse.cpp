// The inscribed ellipse, row by row. Each row of the box holds one run of pixels whose centres
// lie inside the ellipse that touches the box's outer pixel edges; the middle row (two rows for
// an even height) always spans the whole width, so the ellipse touches all four sides. Rows are
// computed mirror-symmetric about the box's centre, which arcs mirrored left and right rely on.
//
// The outline is every inside pixel with a 4-neighbour outside: a 4-connected fill from inside
// has to cross such a pixel to get out, so an outline drawn in the boundary colour holds it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

ellipse_box ellipse_box_of(int x1, int y1, int x2, int y2) {
    int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    int64_t width = std::min<int64_t>(int64_t{std::max(x1, x2)} - left + 1, ellipse_extent_limit);
    int64_t height = std::min<int64_t>(int64_t{std::max(y1, y2)} - top + 1, ellipse_extent_limit);
    return {left, top, width, height};
}

namespace {

// The run of row v, as ellipse_row gives it; kept inline for the loops that work out many rows.
[[gnu::always_inline]] inline pixel_run run_of_row(const ellipse_box& box, int64_t v) {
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

}  // namespace

pixel_run ellipse_row(const ellipse_box& box, int64_t v) { return run_of_row(box, v); }

namespace {

// The outline pixels of a row from the runs of the row and of the rows above and below it.
outline_row outline_of(const pixel_run& row, const pixel_run& above, const pixel_run& below) {
    int64_t inner_first = std::max({row.first + 1, above.first, below.first});
    int64_t inner_last = std::min({row.last - 1, above.last, below.last});
    if (inner_first > inner_last) return {row, {0, -1}};
    return {{row.first, inner_first - 1}, {inner_last + 1, row.last}};
}

ellipse_row_runs row_runs(const pixel_run& row, const pixel_run& above, const pixel_run& below) {
    const outline_row outline = outline_of(row, above, below);
    const bool all_outline = outline.right.first > outline.right.last;
    return {static_cast<int32_t>(row.first), static_cast<int32_t>(row.last),
            static_cast<int32_t>(all_outline ? row.last + 1 : outline.left.last + 1),
            static_cast<int32_t>(all_outline ? row.last : outline.right.first - 1)};
}

// The rows first_v to last_v of the box into rows[0...], each row's run worked out once.
void rows_of(const ellipse_box& box, int64_t first_v, int64_t last_v, ellipse_row_runs* rows) {
    pixel_run above = run_of_row(box, first_v - 1), row = run_of_row(box, first_v);
    for (int64_t v = first_v; v <= last_v; ++v) {
        const pixel_run below = run_of_row(box, v + 1);
        rows[v - first_v] = row_runs(row, above, below);
        above = row;
        row = below;
    }
}

bool has_inside(const ellipse_row_runs& row) { return row.inner_first <= row.inner_last; }

// Room for a kept shape's rows and runs, grown as a larger shape needs it and never cleared: every
// entry used is written before it is read.
template <typename entry>
struct room {
    std::unique_ptr<entry[]> entries;
    size_t size = 0;
    entry* at_least(size_t n) {
        if (n > size) {
            entries.reset(new entry[n]);
            size = n;
        }
        return entries.get();
    }
};

// The shapes of the last few sizes drawn: a menu page turn draws the same few rings each time.
struct kept_shape {
    ellipse_shape shape;
    room<ellipse_row_runs> rows;
    room<int32_t> outline_pixels;
    room<placed_run> outline_runs, inside_runs;
};

constexpr int kept_shape_count = 8;
kept_shape kept_shapes[kept_shape_count];
int next_kept_shape = 0;

// The outline's runs as places on the plane, the single pixels apart, the inside's runs, and
// whether the insides make one 4-connected region.
void place_runs(kept_shape& kept, ellipse_shape& shape) {
    const size_t height = static_cast<size_t>(shape.height);
    int32_t* const pixels = kept.outline_pixels.at_least(2 * height);
    placed_run* const runs = kept.outline_runs.at_least(2 * height);
    placed_run* const insides = kept.inside_runs.at_least(height);
    int32_t* pixel = pixels;
    placed_run* run = runs;
    placed_run* inside = insides;
    for (size_t v = 0; v < height; ++v) {
        const ellipse_row_runs& row = shape.rows[v];
        const int32_t row_start = static_cast<int32_t>(v) * static_cast<int32_t>(shape.row_width);
        const int32_t left = row.inner_first - row.first, right = row.last - row.inner_last;
        if (left == 1) *pixel++ = row_start + row.first;
        if (left > 1) *run++ = {row_start + row.first, left};
        if (right == 1) *pixel++ = row_start + row.inner_last + 1;
        if (right > 1) *run++ = {row_start + row.inner_last + 1, right};
        if (!has_inside(row)) continue;
        *inside++ = {row_start + row.inner_first, row.inner_last - row.inner_first + 1};
        if (shape.inside_top < 0) {
            shape.inside_top = static_cast<int64_t>(v);
        } else {
            // A gap of rows without an inside, or two rows side by side that do not overlap.
            const ellipse_row_runs& above = shape.rows[v - 1];
            if (shape.inside_bottom != static_cast<int64_t>(v) - 1 || above.inner_first > row.inner_last ||
                row.inner_first > above.inner_last)
                shape.inside_rows_connected = false;
        }
        shape.inside_bottom = static_cast<int64_t>(v);
    }
    shape.outline_pixels = pixels;
    shape.outline_pixel_count = static_cast<size_t>(pixel - pixels);
    shape.outline_runs = runs;
    shape.outline_run_count = static_cast<size_t>(run - runs);
    shape.inside_runs = insides;
}

void work_out_shape(kept_shape& kept, int64_t width, int64_t height, int64_t row_width) {
    const ellipse_box box{0, 0, width, height};
    ellipse_row_runs* rows = kept.rows.at_least(static_cast<size_t>(height));
    // The lower half mirrors the upper one, row for row.
    const int64_t upper_rows = (height + 1) / 2;
    rows_of(box, 0, upper_rows - 1, rows);
    for (int64_t v = upper_rows; v < height; ++v) rows[v] = rows[height - 1 - v];
    ellipse_shape& shape = kept.shape;
    shape = {width, height, row_width, rows, true, -1, -1, nullptr, 0, nullptr, 0, nullptr};
    place_runs(kept, shape);
}

}  // namespace

outline_row ellipse_outline_row(const ellipse_box& box, int64_t v) {
    return outline_of(ellipse_row(box, v), ellipse_row(box, v - 1), ellipse_row(box, v + 1));
}

const ellipse_shape* ellipse_shape_of(int64_t width, int64_t height, int64_t row_width) {
    if (height > kept_shape_rows) return nullptr;
    for (const kept_shape& kept : kept_shapes)
        if (kept.shape.rows && kept.shape.width == width && kept.shape.height == height &&
            kept.shape.row_width == row_width)
            return &kept.shape;
    kept_shape& kept = kept_shapes[next_kept_shape];
    next_kept_shape = (next_kept_shape + 1) % kept_shape_count;
    work_out_shape(kept, width, height, row_width);
    return &kept.shape;
}

void raster_ellipse(painter& p, int control, int x1, int y1, int x2, int y2) {
    if (control != draw_outline && control != draw_filled) return;
    const ellipse_box box = ellipse_box_of(x1, y1, x2, y2);
    const int64_t first_v = std::max<int64_t>(0, -box.top);
    const bitmap& target = p.target;
    const int64_t last_v = std::min<int64_t>(box.height - 1, target.height_px - 1 - box.top);
    // A shape too tall to keep has the rows on the bitmap worked out for this ellipse alone.
    const ellipse_shape* shape = ellipse_shape_of(box.width, box.height, target.width_px);
    static std::vector<ellipse_row_runs> tall_rows;
    if (!shape && first_v <= last_v) {
        tall_rows.resize(static_cast<size_t>(last_v - first_v + 1));
        rows_of(box, first_v, last_v, tall_rows.data());
    }
    const ellipse_row_runs* rows = shape ? shape->rows : tall_rows.data();
    const int64_t first_kept = shape ? 0 : first_v;
    const bool across_plane = box.left >= 0 && box.left + box.width <= target.width_px;
    const bool on_plane = shape && across_plane && first_v == 0 && last_v == box.height - 1;
    if (control == draw_outline && on_plane) {
        // The common case, a ring wholly on the bitmap: its pixels are where the shape keeps them.
        // Held apart from the shape, as the pixels written could alias it for all the compiler knows.
        const uint8_t colour = raster_colour(p);
        uint8_t* corner = bitmap_row(target, box.top) + box.left;
        const int32_t* const pixels = shape->outline_pixels;
        const size_t pixel_count = shape->outline_pixel_count;
        const placed_run* const runs = shape->outline_runs;
        const size_t run_count = shape->outline_run_count;
#pragma GCC unroll 4
        for (size_t i = 0; i < pixel_count; ++i) corner[pixels[i]] = colour;
        for (size_t i = 0; i < run_count; ++i) put_solid(corner + runs[i].offset, runs[i].length, colour);
    } else if (control == draw_outline && across_plane) {
        // A ring across the bitmap, cut at the top or the bottom: nothing to clip but the rows.
        const uint8_t colour = raster_colour(p);
        uint8_t* pixels = bitmap_row(target, box.top + first_v) + box.left;
        for (int64_t v = first_v; v <= last_v; ++v, pixels += target.width_px) {
            const ellipse_row_runs& row = rows[v - first_kept];
            put_solid(pixels + row.first, row.inner_first - row.first, colour);
            put_solid(pixels + row.inner_last + 1, row.last - row.inner_last, colour);
        }
    } else {
        for (int64_t v = first_v; v <= last_v; ++v) {
            const int64_t y = box.top + v;
            const ellipse_row_runs& row = rows[v - first_kept];
            if (control == draw_filled) {
                fill_run(p, y, box.left + row.first, box.left + row.last);
            } else {
                plot_run(p, y, box.left + row.first, box.left + row.inner_first - 1);
                plot_run(p, y, box.left + row.inner_last + 1, box.left + row.last);
            }
        }
    }
    painted_rows(p, box.top, box.top + box.height - 1);
    if (control == draw_outline) {
        p.outline_known = on_plane;
        p.outline_left = static_cast<int>(box.left);
        p.outline_top = static_cast<int>(box.top);
        p.outline_width = static_cast<int>(box.width);
        p.outline_height = static_cast<int>(box.height);
        p.outline_colour = raster_colour(p);
        p.outline_strokes = p.strokes;
    }
}
