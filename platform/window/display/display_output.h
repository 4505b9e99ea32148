// How the composed screen reaches the window. On X11 the bands that changed are composed one at a
// time into a buffer of one band and sent with the X server's own image request into a picture
// of the screen that the X server keeps (a pixmap), and the window takes the frame from there in
// one copy. The display itself keeps no picture of the whole window, which at twice the screen's
// size would be 4 MB. Under another video driver the bands go through SDL's window surface.
//
// The window may hold more than the screen (a window manager may make it larger): the screen is
// shown at the largest scale that fits (display_layout.h), in the window's middle, black around
// it. At a smooth scale the changed bands are composed at the screen's own size and only the
// window's rows they touch are made again from it and sent (display_smooth.h). The keyboard
// picture, when it is shown, lies under the screen.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/window/display/display_keyboard.h"
#include "platform/window/display/display_layout.h"
#include "platform/window/display/display_screen.h"

// Prepares the window's output, with the keyboard picture under the screen or without, at whole
// scales alone when the learner forced one (forced_screen_scale above 0); false with the reason
// when SDL gives it no way to show pixels.
bool open_output(SDL_Window* window, bool keyboard_picture_shown, int forced_screen_scale, std::string* why);

// The descriptor to wait on for the window's events, -1 when the video driver has none to give.
int output_event_descriptor();

// The window changed size or was uncovered: every band of the screen is shown again, with the
// black around it, on the next show_changes.
void output_window_changed(display_screen& screen);

// Composes the bands marked changed and sends them to the window, all of one frame together.
void show_changes(display_screen& screen, bool blink_visible);

// Sends the strips of the keyboard picture marked changed to the window, under the screen; clears
// the marks.
void show_keyboard(display_keyboard& keyboard);
