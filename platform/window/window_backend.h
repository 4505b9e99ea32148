// The window back end as seen by its benchmarks and tests: the program side of the connection
// to the display process (window_display.h).
#pragma once

// Sends the frame if it changed and waits until the display has it on the screen.
void window_show_frame_now();

// Makes the display act as if the host key of this scancode was pressed.
void window_inject_key(int scancode);
