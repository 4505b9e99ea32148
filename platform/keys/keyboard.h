// The PC-98 keyboard: key codes by key position, the character each key gives in every shift
// state, and the shift-state byte. Back ends translate host keys to these once, at the edge.
#pragma once

#include <cstdint>

#include "platform/pc98_numbers.h"  // the key codes, shift bits and key_press

// The character code that key gives in the shift state (shift_held, caps_locked, kana_locked,
// ctrl_held), 0 for keys that give none. Special keys give their fixed codes in every state.
uint8_t pc98_key_character(uint8_t key_code, uint8_t shift_state);

// The full key press for a key in a shift state.
key_press pc98_key_press(uint8_t key_code, uint8_t shift_state);

// The key and shift state that type a character on the JIS keyboard: printable ASCII, the space,
// and the half-width kana 0xA1-0xDF (kana_locked set). False for characters no key types.
bool pc98_key_for_character(uint8_t character, uint8_t* key_code, uint8_t* shift_state);
