// Polygons: the outline as Bresenham lines from corner to corner, the fill as scanline runs
// between pairs of edge crossings (even-odd), with the edge pixels filled too so that a filled
// polygon covers its own outline and thin parts do not break up.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/machine/raster.h"
#include "platform/machine/raster_paint.h"

namespace {

struct corner {
    int64_t x, y;
};

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    return a / b - (a % b < 0 ? 1 : 0);
}

// A line steps one pixel along its longer axis at a time; the other coordinate is the nearest
// one to the true line (halves round down the screen or to the right). The pixels depend on the
// ends only, never on the clipping, and only visible steps are walked.
void draw_line(painter& p, corner a, corner b, void (*paint)(painter&, int64_t, int64_t)) {
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    bool steep = std::abs(dy) > std::abs(dx);
    if (steep ? dy < 0 : dx < 0) {
        std::swap(a, b);
        dx = -dx;
        dy = -dy;
    }
    if (dx == 0 && dy == 0) return paint(p, a.x, a.y);
    int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
    int64_t start = steep ? a.y : a.x, limit = steep ? p.target.height_px - 1 : p.target.width_px - 1;
    int64_t first = std::max<int64_t>(0, -start), last = std::min(major, limit - start);
    for (int64_t i = first; i <= last; ++i) {
        int64_t off = floor_div(2 * i * minor + major, 2 * major);
        if (steep)
            paint(p, a.x + off, a.y + i);
        else
            paint(p, a.x + i, a.y + off);
    }
}

struct crossing {
    double x;              // for ordering the crossings along the row
    int64_t first_inside;  // the first pixel at or right of the crossing
    int64_t last_inside;   // the last pixel at or left of it
};

// The rows from the highest corner to the lowest.
struct row_span {
    int64_t top, bottom;
};

row_span rows_of(const int16_t* points, int n) {
    row_span rows{points[1], points[1]};
    for (int i = 1; i < n; ++i) {
        rows.top = std::min<int64_t>(rows.top, points[2 * i + 1]);
        rows.bottom = std::max<int64_t>(rows.bottom, points[2 * i + 1]);
    }
    return rows;
}

void fill_scanlines(painter& p, const int16_t* points, int n, row_span rows) {
    static std::vector<crossing> crossings;
    for (int64_t y = std::max<int64_t>(rows.top, 0); y <= std::min<int64_t>(rows.bottom, p.target.height_px - 1); ++y) {
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            corner a{points[2 * i], points[2 * i + 1]}, b{points[2 * j], points[2 * j + 1]};
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // Half-open rows, so a corner shared by two edges is crossed once or not at all.
            if (y < a.y || y >= b.y) continue;
            int64_t num = (y - a.y) * (b.x - a.x), den = b.y - a.y;
            int64_t below = floor_div(num, den);
            int64_t above = below * den == num ? below : below + 1;
            crossings.push_back({static_cast<double>(a.x) + static_cast<double>(num) / static_cast<double>(den),
                                 a.x + above, a.x + below});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const crossing& l, const crossing& r) { return l.x < r.x; });
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            fill_run(p, y, crossings[k].first_inside, crossings[k + 1].last_inside);
    }
}

}  // namespace

void raster_polygon(painter& p, int control, const int16_t* points, int n) {
    if (!points || n < 3 || (control != draw_outline && control != draw_filled)) return;
    const row_span rows = rows_of(points, n);
    if (control == draw_filled) fill_scanlines(p, points, n, rows);
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        draw_line(p, {points[2 * i], points[2 * i + 1]}, {points[2 * j], points[2 * j + 1]},
                  control == draw_filled ? fill_pixel : plot_pixel);
    }
    painted_rows(p, rows.top, rows.bottom);
}
