// The host keyboard as a PC-98 keyboard: host key positions (SDL scancodes, which are the USB
// HID usage numbers) to PC-98 key codes and character codes. Kept apart from the window so that
// it can be tested without a display.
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

// The key press for the host key in the shift state (shift-state bits of keyboard.h). False for
// keys that give no PC-98 key press: modifiers, locks and keys the PC-98 keyboard lacks.
bool translate_host_key(host_layout layout, int scancode, uint8_t shift_state, key_press* press);

// True for the keys that toggle the kana lock.
bool is_kana_lock_key(int scancode);
