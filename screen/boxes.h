// Framed boxes: a black rectangle with a double outline, the band between the outlines filled in
// one colour and the inside in another, around text cells or at pixel coordinates. Each routine
// leaves the drawing colour and the fill pattern as the caller had them.
#pragma once

#include <cstdint>

void draw_text_box(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                   int v_margin, int band, int band_colour, int border_colour, int interior_colour);
void draw_pixel_box(int x1, int y1, int x2, int y2, int band, int band_colour, int border_colour,
                    int interior_colour);
void draw_pixel_frame(int x1, int y1, int x2, int y2, int band, int band_colour, int border_colour);
void fill_text_panel(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                     int v_margin, int band, int colour, const uint8_t* pattern, int blank_text);
