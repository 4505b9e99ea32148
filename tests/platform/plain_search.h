// The region a flood fill should reach, found the plainest way, for comparing fills with.
#pragma once

#include <deque>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"

// The 4-connected region of pixels not of the boundary colour around (seed_x, seed_y), found by
// a breadth-first search one pixel at a time; [y * screen_width_px + x]. Empty when the seed is
// off the plane or has the boundary colour.
inline std::vector<bool> searched_region(const machine_state& m, int seed_x, int seed_y, int boundary) {
    std::vector<bool> region(screen_width_px * screen_height_px);
    if (plane_pixel(m, seed_x, seed_y) < 0 || plane_pixel(m, seed_x, seed_y) == boundary) return region;
    std::deque<pixel_point> next{{seed_x, seed_y}};
    region[seed_y * screen_width_px + seed_x] = true;
    while (!next.empty()) {
        const pixel_point p = next.front();
        next.pop_front();
        const pixel_point neighbours[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const pixel_point n : neighbours) {
            const int c = plane_pixel(m, n.x, n.y);
            if (c < 0 || c == boundary || region[n.y * screen_width_px + n.x]) continue;
            region[n.y * screen_width_px + n.x] = true;
            next.push_back(n);
        }
    }
    return region;
}
