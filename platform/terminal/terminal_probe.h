// The questions a terminal is asked once, when a session starts in it: how wide it draws an East
// Asian ambiguous sign and a half-width kana (by the cursor position it reports after each),
// whether it speaks a pixel protocol (the kitty graphics query, and sixels among the device
// attributes), and how many pixels its character cell has (XTWINOPS 16). The device attributes
// are asked last: every terminal answers them, and answers in order, so their answer says that
// nothing more will come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/terminal_frame.h"

struct probe_answers {
    column_width ambiguous;
    column_width half_kana;
    bool sixel;           // parameter 4 among the primary device attributes
    bool kitty_graphics;  // an OK to the graphics query
    int cell_width, cell_height;  // pixels of a character cell; 0 when not told
    bool finished;        // the device attributes came
    int positions;        // cursor positions reported so far
};

// The bytes that ask; they write at the top left of the screen, which is cleared after.
std::string probe_questions();

// Takes the answers from bytes read from the terminal. Bytes that are no answer (keys the user
// typed meanwhile) are appended to *rest; an answer cut off at the end is left in *pending for
// the next call, joined to what comes then.
void read_probe_answers(const uint8_t* bytes, size_t length, std::string* pending, probe_answers* answers,
                        std::string* rest);
