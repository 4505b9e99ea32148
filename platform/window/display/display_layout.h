// Where the screen and the keyboard picture lie in a window. The screen takes the largest whole
// scale at which it fits with the picture under it at scale 1 or more; the picture takes the
// screen's scale when that fits too, else the largest whole scale that does, centred under the
// screen. On a 1920 x 1080 display the screen so stays at twice its size with the picture at its
// own: at one scale for both, the screen would fall to 1.65 times its size.
//
// Where a screen between two whole scales would be an eighth wider or more (1366 x 768: the
// screen at 1 fills less than half the width; the whole scale leaves a fifth of the room or more
// unused), the screen and the picture, as wide as each other, are shown smoothly scaled
// (display_smooth.h).
// A scale forced by the learner is always whole. Nothing here knows SDL.
#pragma once

#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"

// The largest scale the window takes, however large the display.
constexpr int largest_window_scale = 16;

// A smooth scale's width is a multiple of this, so that the screen's rows are whole (400 / 640
// of it) and a window of the layout's size gives the layout again.
constexpr int smooth_width_step = 8;

struct window_layout {
    // The whole scale of both, or 0 when they are scaled smoothly to the sizes below.
    int screen_scale, screen_left, screen_top;
    int picture_scale, picture_left, picture_top;  // picture_scale 0 when whole: no picture
    bool smooth;
    int screen_columns, screen_rows;    // in the window's pixels
    int picture_columns, picture_rows;  // 0 x 0: no keyboard picture
};

// The screen's and the picture's rows, and their width, in the window's pixels.
inline int screen_rows_shown(const window_layout& at) { return at.screen_rows; }
inline int picture_rows_shown(const window_layout& at) { return at.picture_rows; }
inline int screen_columns_shown(const window_layout& at) { return at.screen_columns; }
inline int picture_columns_shown(const window_layout& at) { return at.picture_columns; }
inline bool picture_in(const window_layout& at) { return at.picture_rows > 0; }

// The layout in a window of width x height, the two in its middle. forced_screen_scale > 0 sets
// the screen's scale whatever the room; the picture then still shrinks to fit, down to scale 1.
// Where nothing fits, both are at scale 1 from the top left corner and the window cuts them.
// Without smooth_allowed the scales are whole, as with a forced scale.
window_layout lay_out_window(int width, int height, bool picture_shown, int forced_screen_scale = 0,
                             bool smooth_allowed = true);

// The size of the window that holds a layout exactly.
inline int layout_width(const window_layout& at) { return screen_columns_shown(at); }
inline int layout_height(const window_layout& at) { return screen_rows_shown(at) + picture_rows_shown(at); }
