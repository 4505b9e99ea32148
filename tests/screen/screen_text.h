// The text plane of the screen machine read back as bytes, for the tests of what the programs
// show on it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/machine/machine.h"
#include "screen/screen_machine.h"

// n bytes of text row `row` from `column` (both counted from 1), fewer where the row ends first.
inline std::string text_at(int row, int column, size_t n) {
    const text_cell* cells = screen_machine().text[row - 1];
    std::string s;
    for (int c = column - 1; c < text_columns && s.size() < n; ++c) s += static_cast<char>(cells[c].byte);
    return s;
}

// The whole of text row `row`, blanks included.
inline std::string text_row(int row) { return text_at(row, 1, text_columns); }
