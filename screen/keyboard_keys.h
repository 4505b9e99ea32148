// The keys of the PC-98 keyboard where the keyboard picture places them, with what each types,
// for a program that draws a keyboard of its own on the graphics plane (the history program
// colours each key by how well it is typed).
#pragma once

#include <cstdint>

// The shift states a key is asked about, in the order of keyboard_key::types.
enum keyboard_key_state : int { plain_state, shifted_state, kana_state, kana_shifted_state, key_state_count };

struct keyboard_key {
    // Across in pixels of the picture, 640 wide with keys 40 pixels a unit; down by row, counted
    // from 0 at the top (five rows), so that a program spaces the rows as it likes.
    int x, width, row;
    // The L-shaped RETURN reaches into the next row from lower_x to its right edge; 0 otherwise.
    int lower_x;
    uint8_t key_code;                  // the PC-98 key code, 0 for keys that send none here
    uint8_t types[key_state_count];    // the character typed in each state; 0 for none
    const char* label;                 // the keycap's name for keys without legends, or null
};

// How many keys the keyboard has, and each of them, row by row from the top, left to right.
int keyboard_key_count();
keyboard_key keyboard_key_at(int index);
