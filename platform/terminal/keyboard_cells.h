// The keyboard picture as a terminal shows it in characters, under the screen: each key a block
// of cells in its finger's colour (the keys to press in red, the keys held in blue), with its
// legends, Latin left and kana right, shifted above; under the keys the finger colours and the
// kana and CAPS lights. Written as text cells of the machine's kind (Shift-JIS bytes and
// attributes), so that the frame draws them as it draws the screen's text.
#pragma once

#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"

// Two rows a row of keys, then the strip.
constexpr int keyboard_cell_rows = 2 * keyboard_rows + 1;

void keyboard_as_text(const keyboard_view& view, text_cell (*rows)[text_columns]);
