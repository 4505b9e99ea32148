// The keyboards the keyboard picture can show: the PC-98 keyboard, and the host's JIS (106/109)
// or US (101/104) keyboard as the window reads it. Each is a list of keys with their place in
// the picture, the finger that types them, and what they type in every shift state, so that the
// picture can print the legends and find the key that types a character.
#pragma once

#include <cstdint>
#include <span>

enum picture_layout : uint8_t { picture_pc98, picture_jis_host, picture_us_host };

// What a key does, for the keys that type no character of their own legends.
enum key_role : uint8_t {
    role_character,  // types the characters of its legends
    role_backspace, role_tab, role_return, role_space,
    role_shift_left, role_shift_right, role_ctrl, role_caps, role_kana, role_grph,
    role_other,      // shown for the shape of the keyboard only
};

// The finger that types a key in touch typing; thumb for the space bar and its neighbours.
enum typing_finger : uint8_t {
    no_finger, left_little, left_ring, left_middle, left_index,
    right_index, right_middle, right_ring, right_little, thumbs,
};

constexpr bool is_left_hand(typing_finger f) { return f >= left_little && f <= left_index; }

struct picture_key {
    int16_t x, y, width, height;  // in pixels of the picture at scale 1
    // The RETURN key of the JIS keyboards is L-shaped: it reaches down into the row below, from
    // lower_x to its right edge. 0 for every other key.
    int16_t lower_x, lower_height;
    key_role role;
    typing_finger finger;
    uint8_t pc98_code;    // the PC-98 key at this place: what it types (kana on the US keyboard)
    uint16_t host_usage;  // the host key's USB HID usage (host_keys.h); 0 on the PC-98 picture
    const char* label;    // the keycap's name, for keys that type no legends; may be null
};

// The keys of a layout, in rows from the top, left to right.
std::span<const picture_key> layout_keys(picture_layout layout);

// The character the key types in the shift state (shift_held, caps_locked, kana_locked of
// keyboard.h), as the key tables of the PC-98 keyboard and of the window's host keys give it; 0
// when it types none there. Special keys give their fixed codes (BS 08, TAB 09, RETURN 0D, SPACE).
uint8_t key_types(picture_layout layout, const picture_key& key, uint8_t shift_state);

// The geometry every layout shares: keys of 40 pixels a unit across, rows of 36 pixels.
constexpr int picture_width_px = 640;
constexpr int picture_height_px = 212;
constexpr int key_unit_px = 40;
constexpr int key_row_px = 36;
constexpr int keyboard_left_px = 20;
constexpr int keyboard_top_px = 6;
constexpr int keyboard_rows = 5;
// The strip under the keys: the finger colours, the host's kana-lock key and the LEDs.
constexpr int strip_top_px = keyboard_top_px + keyboard_rows * key_row_px + 4;
constexpr int strip_height_px = 20;
// The LEDs in the strip, round, of radius 5 about these centres.
constexpr int led_radius_px = 5;
constexpr int kana_led_centre_x = 517;
constexpr int caps_led_centre_x = 575;
constexpr int led_centre_y = strip_top_px + strip_height_px / 2;
// While a screen is named, its key hints stand in the strip in the finger names' place (the keys
// keep their finger colours), one line of the 16-dot font, 8 pixels a byte: left of the LEDs, or
// of the host keys drawn in the strip (F1 and F12) where the layout has them.
constexpr int hints_left_px = keyboard_left_px;
constexpr int most_hints_right_px = kana_led_centre_x - led_radius_px - 16;
constexpr int most_hints_columns = (most_hints_right_px - hints_left_px) / 8;
int hints_right_px(picture_layout layout);
inline int hints_columns(picture_layout layout) { return (hints_right_px(layout) - hints_left_px) / 8; }
