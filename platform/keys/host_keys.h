// The host keyboard as a PC-98 keyboard: host key positions, as the USB HID usages of the
// keyboard page name them, to PC-98 key codes and character codes. The window's display program
// (whose SDL scancodes are these usages) and the page (which names keys by KeyboardEvent.code,
// web_keys.cpp) both translate through these tables.
//
// On a JIS (106/109) host every key gives what the PC-98 key at the same place gives. On a US
// (101/104) host the keys give the characters printed on them (shifted 2 is @, ' is '), with
// the key code of the PC-98 key at the same place; in kana mode every key gives the kana of the
// PC-98 key at its place. The US keyboard lacks three of the JIS kana keys, so in kana mode the
// backslash key stands for the ム key (SHIFT: 」) and the grave key for the ロ key (SHIFT: ー).
//
// KANA is a lock, toggled by the host's カタカナ/ひらがな key and by F12 (for keyboards that
// have no kana key). CAPS follows the host's Caps Lock; SHIFT, CTRL and GRPH (Alt) are held.
#pragma once

#include <cstdint>

#include "platform/keys/host_layout.h"
#include "platform/keys/keyboard.h"

// The USB HID usages (keyboard page 0x07) of the host keys the tables name.
enum usb_usage : uint16_t {
    usage_none = 0,
    usage_a = 4, usage_b, usage_c, usage_d, usage_e, usage_f, usage_g, usage_h, usage_i, usage_j, usage_k, usage_l,
    usage_m, usage_n, usage_o, usage_p, usage_q, usage_r, usage_s, usage_t, usage_u, usage_v, usage_w, usage_x,
    usage_y, usage_z,
    usage_1 = 30, usage_2, usage_3, usage_4, usage_5, usage_6, usage_7, usage_8, usage_9, usage_0,
    usage_return = 40, usage_escape, usage_backspace, usage_tab, usage_space, usage_minus, usage_equals,
    usage_left_bracket, usage_right_bracket, usage_backslash, usage_non_us_hash, usage_semicolon, usage_apostrophe,
    usage_grave, usage_comma, usage_period, usage_slash, usage_caps_lock,
    usage_f1 = 58, usage_f2, usage_f3, usage_f4, usage_f5, usage_f6, usage_f7, usage_f8, usage_f9, usage_f10,
    usage_f11, usage_f12,
    usage_print_screen = 70, usage_scroll_lock, usage_pause, usage_insert, usage_home, usage_page_up, usage_delete,
    usage_end, usage_page_down, usage_right, usage_left, usage_down, usage_up, usage_num_lock,
    usage_keypad_divide = 84, usage_keypad_multiply, usage_keypad_minus, usage_keypad_plus, usage_keypad_enter,
    usage_keypad_1, usage_keypad_2, usage_keypad_3, usage_keypad_4, usage_keypad_5, usage_keypad_6, usage_keypad_7,
    usage_keypad_8, usage_keypad_9, usage_keypad_0, usage_keypad_period,
    usage_keypad_equals = 103,
    usage_keypad_comma = 133,
    usage_international1 = 135, usage_international2, usage_international3, usage_international4,
    usage_international5,
    usage_lang1 = 144, usage_lang2, usage_lang3, usage_lang4,
    usage_left_ctrl = 224, usage_left_shift, usage_left_alt, usage_left_gui, usage_right_ctrl, usage_right_shift,
    usage_right_alt, usage_right_gui,
};

// Every usage of the keyboard page is below this.
constexpr int usage_limit = 0x100;

// The key press for the host key in the shift state (shift-state bits of keyboard.h). False for
// keys that give no PC-98 key press: modifiers, locks and keys the PC-98 keyboard lacks.
bool translate_host_key(host_layout layout, int usage, uint8_t shift_state, key_press* press);

// True for the keys that toggle the kana lock.
bool is_kana_lock_key(int usage);
