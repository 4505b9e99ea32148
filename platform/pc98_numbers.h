// The numbers of the machine that the platform and the programs share, and nothing else: the
// key codes and shift bits of the keyboard, a key press, the colour numbers and the drawing
// controls of the shapes. The screen library gives the programs the same numbers under its own
// names, tied to these at build time (screen/same_numbers.cpp).
#pragma once

#include <cstdint>

// Key codes, by key position (the high byte of a key press).
enum pc98_key_code : uint8_t {
    key_esc = 0x00, key_1 = 0x01, key_0 = 0x0A, key_minus = 0x0B, key_caret = 0x0C,
    key_yen = 0x0D, key_bs = 0x0E, key_tab = 0x0F,
    key_q = 0x10, key_p = 0x19, key_at = 0x1A, key_open_bracket = 0x1B, key_return = 0x1C,
    key_a = 0x1D, key_l = 0x25, key_semicolon = 0x26, key_colon = 0x27, key_close_bracket = 0x28,
    key_z = 0x29, key_m = 0x2F, key_comma = 0x30, key_period = 0x31, key_slash = 0x32,
    key_underscore = 0x33, key_space = 0x34, key_xfer = 0x35, key_roll_up = 0x36,
    key_roll_down = 0x37, key_ins = 0x38, key_del = 0x39, key_up = 0x3A, key_left = 0x3B,
    key_right = 0x3C, key_down = 0x3D, key_home = 0x3E, key_help = 0x3F,
    key_nfer = 0x51, key_stop = 0x60, key_copy = 0x61, key_f1 = 0x62, key_f10 = 0x6B,
    key_shift = 0x70, key_caps = 0x71, key_kana = 0x72, key_grph = 0x73, key_ctrl = 0x74,
};

// Shift-state byte, as the keyboard BIOS reports it.
enum pc98_shift_bit : uint8_t {
    shift_held = 0x01, caps_locked = 0x02, kana_locked = 0x04, grph_held = 0x08, ctrl_held = 0x10,
};

// One key press: key code in the high byte, character code in the low byte, and the shift state
// that read_shift_state reports from the moment the press is read.
struct key_press {
    uint16_t code;
    uint8_t shift_state;
};

constexpr uint8_t key_code_of(key_press press) { return static_cast<uint8_t>(press.code >> 8); }
constexpr uint8_t character_of(key_press press) { return static_cast<uint8_t>(press.code & 0xFF); }

// Colour numbers: blue in bit 0, green in bit 1, red in bit 2.
enum colour_number : uint8_t { black, blue, green, cyan, red, magenta, yellow, white };

// The drawing control of the shapes: the outline alone, or filled through the fill pattern.
enum draw_control : int { draw_outline = 2, draw_filled = 3 };
