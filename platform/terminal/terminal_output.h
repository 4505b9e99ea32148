// The cells of a terminal frame and how they are written: the UTF-8 and colours of a cell, the
// shortest cursor move, the colour changes, and the cell written where the frame's cursor
// stands. The frame (terminal_frame.cpp) and the picture modes (picture_mode.h) write through
// these, so that the frame's idea of the cursor and colours stays right.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/terminal/terminal_frame.h"

inline uint64_t as_word(const screen_cell& c) {
    uint64_t w;
    std::memcpy(&w, &c, sizeof w);
    return w;
}

inline bool same(const screen_cell& a, const screen_cell& b) { return as_word(a) == as_word(b); }

constexpr screen_cell unknown_cell = {0, 0, 0, 0, look_unknown};

screen_cell cell_of_utf8(const char* bytes, uint8_t length, uint8_t foreground, uint8_t background, uint8_t look);

// The UTF-8 bytes of a code point, first byte lowest, as a screen cell holds them; a blank shows
// no text colour.
screen_cell cell_of_code_point(uint32_t cp, uint8_t foreground, uint8_t background);

// Moves the terminal's cursor to (row, column) of the screen, 0-based, as the frame places it.
void move_cursor(terminal_frame* f, std::string* out, int row, int column);

// After output that leaves the cursor where the terminal pleases (an image): not known.
inline void forget_cursor(terminal_frame* f) { f->cursor_row = f->cursor_column = -1; }

// Writes the cell wanted at (row, column) of the terminal, both halves of a pair, and notes it
// as sent and where the cursor is.
void send_cell(terminal_frame* f, std::string* out, int row, int column, const screen_cell* wanted);
