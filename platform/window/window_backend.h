// The window back end as seen by its benchmarks and tests: the program side of the connection
// to the display process (window_display.h).
#pragma once

#include <cstdint>

// Sends the frame if it changed and waits until the display has it on the screen. Gives the
// microseconds that SDL took to show it, to tell the display's own work from SDL's.
uint32_t window_show_frame_now();

// Makes the display act as if the host key of this scancode was pressed.
void window_inject_key(int scancode);
