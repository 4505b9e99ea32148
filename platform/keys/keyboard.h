// The PC-98 keyboard: key codes by key position, the character each key gives in every shift
// state, and the shift-state byte. Back ends translate host keys to these once, at the edge.
#pragma once

#include <cstdint>

// Key codes (high byte of a key press).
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

// The character code that key gives in the shift state (shift_held, caps_locked, kana_locked,
// ctrl_held), 0 for keys that give none. Special keys give their fixed codes in every state.
uint8_t pc98_key_character(uint8_t key_code, uint8_t shift_state);

// The full key press for a key in a shift state.
key_press pc98_key_press(uint8_t key_code, uint8_t shift_state);

// The key and shift state that type a character on the JIS keyboard: printable ASCII, the space,
// and the half-width kana 0xA1-0xDF (kana_locked set). False for characters no key types.
bool pc98_key_for_character(uint8_t character, uint8_t* key_code, uint8_t* shift_state);
