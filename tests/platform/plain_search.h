// The region a flood fill should reach, found the plainest way, for comparing fills with.
#pragma once

#include <deque>
#include <vector>

#include "platform/machine/raster.h"

// The 4-connected region of pixels not of the boundary colour around (seed_x, seed_y), found by
// a breadth-first search one pixel at a time; [y * width + x]. Empty when the seed is off the
// bitmap or has the boundary colour.
inline std::vector<bool> searched_region(const bitmap& b, int seed_x, int seed_y, int boundary) {
    const int width = b.width_px;
    std::vector<bool> region(static_cast<size_t>(width) * static_cast<size_t>(b.height_px));
    if (bitmap_pixel(b, seed_x, seed_y) < 0 || bitmap_pixel(b, seed_x, seed_y) == boundary) return region;
    std::deque<pixel_point> next{{seed_x, seed_y}};
    region[seed_y * width + seed_x] = true;
    while (!next.empty()) {
        const pixel_point p = next.front();
        next.pop_front();
        const pixel_point neighbours[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const pixel_point n : neighbours) {
            const int c = bitmap_pixel(b, n.x, n.y);
            if (c < 0 || c == boundary || region[n.y * width + n.x]) continue;
            region[n.y * width + n.x] = true;
            next.push_back(n);
        }
    }
    return region;
}
