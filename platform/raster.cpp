// Single pixels and the whole plane.
#include "platform/raster.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/raster_paint.h"

int plane_pixel(int x, int y) {
    // Tested before the array is indexed; -1 can't be mistaken for a colour, as black is 0.
    if (x < 0 || x >= screen_width_px || y < 0 || y >= screen_height_px) return -1;
    return machine.graphics[y][x];
}

void raster_pixel(int x, int y) {
    plot_pixel(x, y);
    machine_changed();
}

void raster_clear() {
    // One byte per pixel, so zero bytes make every pixel black.
    std::memset(machine.graphics, 0, sizeof machine.graphics);
    machine_changed();
}
