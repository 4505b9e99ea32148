// The decoration of the menu screen: wavy ribbons and bands down both sides, the green cross
// pattern over the middle, and the four page tabs near the corners of the middle.
#pragma once

#include "screen/screen.h"

// Arc kinds: the direction the arc bulges. 0 and 1 alternate in a horizontal wave, 2 and 3 in
// a vertical one.
enum wave_kind : int { bulge_up = 0, bulge_down = 1, bulge_right = 2, bulge_left = 3 };

// Draws a chain of count arcs in the drawing colour, each beginning on the last pixel of the one
// before, the first one's trailing end on start. forward runs it right (kinds 0, 1) or down
// (kinds 2, 3). step_out receives the move from one arc's square to the next, centre_out the
// centre of the first arc's circle; either may be null.
void draw_wave(int kind, int radius, double arc_angle, int forward, int count, screen_point start,
               screen_point* step_out, screen_point* centre_out);

// The whole frame, drawn once on a cleared screen. Leaves the cross pattern and colour 2 set.
void draw_menu_frame();

// page >= 0 draws that page's tab with its label at (row, column); page < 0 erases the tab of
// page -page there, which must have the orientation of the last tab drawn.
void draw_page_tab(int page, int row, int column);
