// Single pixels and the whole plane.
#include "platform/machine/raster.h"

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/raster_paint.h"

int plane_pixel(const machine_state& m, int x, int y) {
    if (x < 0 || x >= screen_width_px || y < 0 || y >= screen_height_px) return -1;
    return m.graphics[y][x];
}

void raster_pixel(machine_state& m, int x, int y) {
    plot_pixel(m, x, y);
    mark_graphics_rows(m, y, y);
}

void raster_clear(machine_state& m) {
    std::memset(m.graphics, 0, sizeof m.graphics);
    mark_graphics_rows(m, 0, screen_height_px - 1);
}
