// Where the screen and the keyboard picture lie in a window. The screen takes the largest whole
// scale at which it fits with the picture under it at scale 1 or more; the picture takes the
// screen's scale when that fits too, else the largest whole scale that does, centred under the
// screen. On a 1920 x 1080 display the screen so stays at twice its size with the picture at its
// own: at one scale for both, the screen would fall to its own size. Nothing here knows SDL.
#pragma once

#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"

// The largest scale the window takes, however large the display.
constexpr int largest_window_scale = 16;

struct window_layout {
    int screen_scale, screen_left, screen_top;
    int picture_scale, picture_left, picture_top;  // picture_scale 0: no keyboard picture
};

// The screen's and the picture's rows, and their width, in the window's pixels.
inline int screen_rows_shown(const window_layout& at) { return screen_height_px * at.screen_scale; }
inline int picture_rows_shown(const window_layout& at) { return keyboard_picture_height * at.picture_scale; }
inline int screen_columns_shown(const window_layout& at) { return screen_width_px * at.screen_scale; }
inline int picture_columns_shown(const window_layout& at) { return keyboard_picture_width * at.picture_scale; }

// The layout in a window of width x height, the two in its middle. forced_screen_scale > 0 sets
// the screen's scale whatever the room; the picture then still shrinks to fit, down to scale 1.
// Where nothing fits, both are at scale 1 from the top left corner and the window cuts them.
window_layout lay_out_window(int width, int height, bool picture_shown, int forced_screen_scale = 0);

// The size of the window that holds a layout exactly.
inline int layout_width(const window_layout& at) { return screen_columns_shown(at); }
inline int layout_height(const window_layout& at) { return screen_rows_shown(at) + picture_rows_shown(at); }
