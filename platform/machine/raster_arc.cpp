// Arcs: the pixels of the inscribed ellipse's outline whose direction from the centre lies in
// the counter-clockwise turn from the first ray to the second. Directions are compared exactly
// in doubled box coordinates (y up), so an arc's pixels, and its end pixels, depend only on the
// shape relative to its box: the same arc gives the same ends on the screen and off it.
//
// The outline runs round the centre with its direction never turning back, so the pixels of one
// turn of directions are one 8-connected stretch of it. Its end pixels are those with the least
// and the greatest turn from the first ray; of two on the same ray, the outer one.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

namespace {

struct direction {
    int64_t x, y;
};

int64_t cross(direction a, direction b) { return a.x * b.y - a.y * b.x; }
int64_t dot(direction a, direction b) { return a.x * b.x + a.y * b.y; }

// 0 for turns from ref in [0, pi), 1 for [pi, 2 pi).
int half_turn(direction ref, direction v) {
    int64_t c = cross(ref, v);
    return c < 0 || (c == 0 && dot(ref, v) < 0) ? 1 : 0;
}

// Whether turning counter-clockwise from ref reaches a no later than b.
bool reached_no_later(direction ref, direction a, direction b) {
    int ha = half_turn(ref, a), hb = half_turn(ref, b);
    if (ha != hb) return ha < hb;
    return cross(a, b) >= 0;
}

// The ray from the box's centre through (x, y), doubled and with y up. Long rays are shortened
// (keeping their direction as nearly as 26 bits allow) so that products of two stay in 64 bits.
direction ray_direction(const ellipse_box& box, int x, int y) {
    direction d{2 * (x - box.left) - (box.width - 1), (box.height - 1) - 2 * (y - box.top)};
    if (d.x == 0 && d.y == 0) return {1, 0};
    int64_t g = std::gcd(d.x, d.y);
    d = {d.x / g, d.y / g};
    while (std::abs(d.x) >= (int64_t{1} << 26) || std::abs(d.y) >= (int64_t{1} << 26)) {
        d = {d.x / 2, d.y / 2};
        if (d.x == 0 && d.y == 0) d = {1, 0};
    }
    return d;
}

struct arc_end {
    bool found;
    int64_t u, v;
    direction d;
};

int64_t length_squared(direction d) { return dot(d, d); }

}  // namespace

void raster_arc(painter& p, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ellipse_box box = ellipse_box_of(x1, y1, x2, y2);
    direction from = ray_direction(box, x3, y3), to = ray_direction(box, x4, y4);
    bool whole_turn = half_turn(from, to) == 0 && cross(from, to) == 0;
    arc_end first{}, last{}, earliest{};
    // Held apart from the painter, as the pixels written could alias it for all the compiler knows.
    const bitmap target = p.target;
    const uint8_t colour = raster_colour(p);
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < target.width_px && y >= 0 && y < target.height_px) bitmap_row(target, y)[x] = colour;
    };
    for (int64_t v = 0; v < box.height; ++v) {
        outline_row row = ellipse_outline_row(box, v);
        for (pixel_run run : {row.left, row.right}) {
            for (int64_t u = run.first; u <= run.last; ++u) {
                direction d{2 * u - (box.width - 1), (box.height - 1) - 2 * v};
                if (!earliest.found || !reached_no_later(from, earliest.d, d)) earliest = {true, u, v, d};
                if (!whole_turn && !reached_no_later(from, d, to)) continue;
                plot(box.left + u, box.top + v);
                if (!first.found || !reached_no_later(from, first.d, d) ||
                    (reached_no_later(from, d, first.d) && length_squared(d) > length_squared(first.d)))
                    first = {true, u, v, d};
                if (!last.found || !reached_no_later(from, d, last.d) ||
                    (reached_no_later(from, last.d, d) && length_squared(d) > length_squared(last.d)))
                    last = {true, u, v, d};
            }
        }
    }
    // A turn too narrow to hold a pixel of the outline draws the first pixel past its start, so
    // that every arc has ends.
    if (!first.found) {
        first = last = earliest;
        plot(box.left + first.u, box.top + first.v);
    }
    auto on_bitmap = [&](int64_t u, int64_t v) {
        return pixel_point{static_cast<int>(box.left + u), static_cast<int>(box.top + v)};
    };
    p.arc_drawn = true;
    p.arc_first = on_bitmap(first.u, first.v);
    p.arc_second = on_bitmap(last.u, last.v);
    p.arc_inside = on_bitmap((box.width - 1) / 2, (box.height - 1) / 2);
    painted_rows(p, box.top, box.top + box.height - 1);
}

bool raster_arc_points(const painter& p, pixel_point* first, pixel_point* second, pixel_point* inside) {
    if (!p.arc_drawn) return false;
    if (first) *first = p.arc_first;
    if (second) *second = p.arc_second;
    if (inside) *inside = p.arc_inside;
    return true;
}
