// STUB: replaced by the raster implementation.
#include "platform/raster.h"
int plane_pixel(int, int) { return -1; }
void raster_pixel(int, int) {}
void raster_rectangle(int, int, int, int, int) {}
void raster_ellipse(int, int, int, int, int) {}
void raster_polygon(int, const int16_t*, int) {}
void raster_arc(int, int, int, int, int, int, int, int) {}
bool raster_arc_points(pixel_point*, pixel_point*, pixel_point*) { return false; }
void raster_flood_fill(int, int, int) {}
void raster_clear() {}
