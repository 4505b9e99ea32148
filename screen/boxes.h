// Framed boxes: a black rectangle with a double outline, the band between the outlines filled in
// one colour and the inside in another, around text cells or at pixel coordinates. Each routine
// leaves the drawing colour and the fill pattern as the caller had them.
#pragma once

#include <cstdint>

void draw_text_box(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                   int v_margin, int band, int band_colour, int border_colour, int interior_colour);
// A box at pixel coordinates: the corners of its outer outline, the band between the outlines,
// and its three colours.
struct pixel_box {
    int x1, y1, x2, y2;
    int band;
    int band_colour, border_colour, interior_colour;
};

void draw_pixel_box(const pixel_box& box);
void draw_pixel_frame(int x1, int y1, int x2, int y2, int band, int band_colour, int border_colour);
void fill_text_panel(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                     int v_margin, int band, int colour, const uint8_t* pattern, int blank_text);

// How a box around text looks: the pixels between the text and the outer outline across and
// down, the band between the two outlines, and its three colours.
struct box_look {
    int h_margin, v_margin, band;
    int band_colour, border_colour, interior_colour;
};

// A box around the text cells from (top_row, left_column) to (bottom_row, right_column). A box is
// described once and both drawn and erased from that description, so the erasing covers exactly
// the pixels the drawing painted.
struct text_box {
    int top_row, left_column, bottom_row, right_column;
    box_look look;
};

// draw_text_box with the box's figures.
void draw_box(const text_box& box);
// fill_text_panel over the box's figures: its whole rectangle painted in colour through pattern,
// and its text cells blanked.
void erase_box(const text_box& box, int colour, const uint8_t* pattern);
