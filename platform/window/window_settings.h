// The window's settings, read at start-up (settings.h) and passed to the display program on its
// command line.
#pragma once

#include "platform/system/keyboard_settings.h"

constexpr int largest_scale = 16;

struct window_settings {
    int scale;                // RUDATYPE_SCALE, 1 to largest_scale; 0 when unset
    bool video_driver_named;  // SDL_VIDEODRIVER names SDL's video driver by hand
    bool display_available;   // DISPLAY or WAYLAND_DISPLAY is set, or a video driver is named
    keyboard_settings keyboard;
};

// Reads them; a bad one ends the program.
window_settings read_window_settings();
