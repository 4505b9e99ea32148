// The keys that type the character a program waits for, on the keyboard of a picture: the key
// itself, the SHIFT to hold with it, and whether the kana lock must be turned first.
#pragma once

#include <cstdint>

#include "platform/keys/keyboard_layouts.h"

// No character expected: nothing is lit.
constexpr int nothing_expected = -1;

// Added to a Latin letter that the program takes in either case: its key is lit without SHIFT,
// however CAPS stands.
constexpr int expected_in_either_case = 0x100;

struct expected_keys {
    int key;           // index into layout_keys(layout); -1 when nothing is expected or no key types it
    int shift_key;     // the SHIFT to hold, the one of the other hand; -1 when none is needed
    bool toggle_kana;  // the kana lock stands wrong for the character: its key is lit too
    uint8_t state;     // the shift state that types the character (shift_held, kana_locked, caps_locked)
};

// The keys that type character (a byte, perhaps with expected_in_either_case, or
// nothing_expected) with the locks of shift_state as
// they stand: CAPS turns what SHIFT does to the letters; the kana lock is to be turned on for a
// kana and off for the other printable characters. The space, BS, TAB and RETURN type in every
// state.
expected_keys keys_for_character(picture_layout layout, int character, uint8_t shift_state);
