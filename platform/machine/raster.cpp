// Single pixels and the whole bitmap.
#include "platform/machine/raster.h"

#include <cstring>

#include "platform/machine/raster_paint.h"

// The bounds test precedes the read, so any coordinates may be asked for.
int bitmap_pixel(const bitmap& b, int x, int y) {
    if (x < 0 || x >= b.width_px || y < 0 || y >= b.height_px) return -1;
    return bitmap_row(b, y)[x];
}

void raster_pixel(painter& p, int x, int y) {
    plot_pixel(p, x, y);
    painted_rows(p, y, y);
}

// One memset suffices because rows follow each other without gaps. Colour, pattern and pen stay as
// set.
void raster_clear(painter& p) {
    std::memset(p.target.pixels, 0, static_cast<size_t>(p.target.width_px) * static_cast<size_t>(p.target.height_px));
    painted_rows(p, 0, p.target.height_px - 1);
}
