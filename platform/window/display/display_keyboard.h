// The keyboard picture under the window's screen: drawn again only when what it shows changed
// (the awaited character, a held key, a lock), and sent to the window only in the strips of rows
// that came out different. Nothing here knows SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keys/keyboard_picture.h"

// The picture goes to the window in strips of rows, as the screen goes in bands.
constexpr int keyboard_strip_rows = 16;
constexpr int keyboard_strips = (keyboard_picture_height + keyboard_strip_rows - 1) / keyboard_strip_rows;

struct display_keyboard {
    std::vector<uint32_t> pixels;  // the picture at scale 1, 0x00RRGGBB words
    // The picture drawn before pixels, against which the strips to send are found: comparing
    // them costs a few microseconds, where a digest of each strip costs more than the drawing.
    std::vector<uint32_t> drawn_before;
    keyboard_view view;            // what pixels show
    bool drawn;                    // pixels hold view
    bool strip_changed[keyboard_strips];  // to be sent to the window
};

// Nothing drawn yet: every strip to be sent once the picture is drawn.
void reset_display_keyboard(display_keyboard& k);

// Draws the picture of view unless pixels already show it, and marks the strips that differ from
// the picture drawn before. Gives whether any strip is to be sent.
bool update_display_keyboard(display_keyboard& k, const keyboard_view& view);

// The window was uncovered or changed size: every strip goes again.
void resend_display_keyboard(display_keyboard& k);

// The rows of a strip: first row and count.
inline int strip_first_row(int strip) { return strip * keyboard_strip_rows; }
inline int strip_row_count(int strip) {
    const int left = keyboard_picture_height - strip_first_row(strip);
    return left < keyboard_strip_rows ? left : keyboard_strip_rows;
}
