// The keyboard picture shown under the screen: the keyboard of the key map in use, each key with
// its Latin and kana legends and coloured by the finger that types it, the home keys marked, the
// held SHIFT, CTRL and GRPH pressed, the kana and CAPS LEDs, and lit in red the keys that type
// the character the program waits for (with the SHIFT to hold, and the kana lock when it stands
// wrong), and in the strip under the keys the key hints of the screen in force (screen_hints.h).
// It is painted, as the screen is, in colour numbers by a painter (painter.h) on a bitmap of its
// own, 640 pixels wide at scale 1, and then turned into the pixels asked for, so that every back
// end that shows it (the window, the page, the terminal's pixels, the headless snapshots) shows
// the same picture.
#pragma once

#include <cstdint>

#include "platform/keys/expected_key.h"
#include "platform/keys/keyboard_layouts.h"
#include "platform/keys/screen_hints.h"

struct keyboard_view {
    picture_layout layout;
    int expected_character;  // as keys_for_character takes it (expected_key.h)
    uint8_t shift_state;     // the held keys and the locks as they stand (keyboard.h)
    uint8_t hints = 0;       // the screen in force and the marks of its lesson (screen_hints.h)

    bool operator==(const keyboard_view&) const = default;
};

// The fill of the keys to press, and the colour of a lit LED (0xRRGGBB).
constexpr uint32_t lit_key_colour = 0xE0302A;
constexpr uint32_t led_on_colour = 0x3DFF6E;
// The ink of the key hints, and of the marks' meanings after them.
constexpr uint32_t hint_ink_colour = 0xD8DADF;
constexpr uint32_t mark_ink_colour = 0xFFEE4A;

constexpr int keyboard_picture_width = picture_width_px;
constexpr int keyboard_picture_height = picture_height_px;

// keyboard_picture_width x keyboard_picture_height pixels, one 0x00RRGGBB word each, row by row.
void draw_keyboard_picture(const keyboard_view& view, uint32_t* pixels);

// The same picture as 8-bit RGB, three bytes a pixel, for PNG files.
void draw_keyboard_picture_rgb(const keyboard_view& view, uint8_t* rgb);

// The same picture with four bytes a pixel in memory, R, G, B and 255, as a canvas takes it.
void draw_keyboard_picture_rgba(const keyboard_view& view, uint8_t* rgba);
