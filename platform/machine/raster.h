// Raster operations of a painter on its bitmap (painter.h), as the PC-98 graphics library
// provides them on the graphics plane. Every operation draws in p.draw_colour; fills go through
// p.fill_pattern, which is anchored to the bitmap (pixel x, y is painted when bit 7 - x % 8 of
// byte y % 8 is set, or always when no pattern is set). Outlines are solid one-pixel lines.
// Anything outside the bitmap is clipped; no coordinates, however far off or reversed, write
// outside it.
//
// Shapes are rasterised in coordinates relative to their own bounding box and only then moved
// into place, so the same shape gives the same pixels wherever it stands, on the screen or off
// it. Outlines are 8-connected and fills are 4-connected, so a closed outline holds any fill.
#pragma once

#include <cstdint>

#include "platform/machine/painter.h"
#include "platform/pc98_numbers.h"  // draw_outline, draw_filled

// The colour of a pixel, or -1 off the bitmap.
int bitmap_pixel(const bitmap& b, int x, int y);

// Paints one pixel in the drawing colour (no pattern), clipped.
void raster_pixel(painter& p, int x, int y);

// Rectangle through both corners, in any order.
void raster_rectangle(painter& p, int control, int x1, int y1, int x2, int y2);

// Rectangle filled through the pattern over a ground: the pattern's pixels in the drawing colour,
// the others in ground (0-7), as a solid fill in ground and then the patterned fill leave them,
// in one pass. Without a pattern, the drawing colour throughout.
void raster_rectangle_on_ground(painter& p, int x1, int y1, int x2, int y2, int ground);

// Ellipse inscribed in the rectangle (x1, y1)-(x2, y2), corners in any order.
void raster_ellipse(painter& p, int control, int x1, int y1, int x2, int y2);

// Closed polygon through n points given as x, y pairs; fewer than 3 points draw nothing.
void raster_polygon(painter& p, int control, const int16_t* points, int n);

// Arc of the ellipse inscribed in (x1, y1)-(x2, y2), counter-clockwise as seen on the screen
// from the ray through (x3, y3) to the ray through (x4, y4), both rays from the centre.
void raster_arc(painter& p, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

// The two end pixels of the last arc drawn (in either order) and a pixel inside its ellipse.
// False when no arc was drawn yet. The points are those the arc had whether or not it was clipped.
bool raster_arc_points(const painter& p, pixel_point* first, pixel_point* second, pixel_point* inside);

// Paints from (x, y) in the drawing colour through the fill pattern, over the 4-connected region
// of pixels whose colour is not boundary. The region is found before anything is painted, so a
// fill colour equal to the boundary or a pattern with holes never cuts the region short.
// Nothing happens when the seed is off the bitmap or already has the boundary colour.
void raster_flood_fill(painter& p, int x, int y, int boundary);

// Paints the set bits of a glyph of row_count rows, bytes_per_row bytes a row (bit 7 the leftmost
// pixel), with its top-left pixel at x, y: solid in the drawing colour, clipped. The other pixels
// keep what they had.
void raster_glyph(painter& p, int x, int y, const uint8_t* rows, int bytes_per_row, int row_count);

// Clears the whole bitmap to colour 0.
void raster_clear(painter& p);
