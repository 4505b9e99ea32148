// The 80 x 25 text plane and console output onto it, as the DOS console does it:
// bytes go to the text position in the text colour and move it on; a line end goes to column 1 of
// the next row, and output past the bottom row scrolls the text plane up (the graphics plane
// stays).
//
// A Shift-JIS double-byte character takes two cells. One that would start in column 80 goes to
// the next row instead. Writing over either half of a double-byte character blanks its other
// half, so no half character is ever left behind. A lead byte without a valid trail byte, and
// any byte that is no character, shows as a blank cell; control bytes other than CR and LF
// print nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/machine.h"

// Empties every cell (a blank in attribute 7); the text position goes to row 1, column 1.
void text_clear(machine_planes& planes, damage_marks& damage);

// Moves the text position, clamped to rows 1-25 and columns 1-80.
void text_set_position(machine_planes& planes, damage_marks& damage, int row, int column);

// Sets the attribute of following output; anything outside 0-31 gives 7. Returns the previous one.
int text_set_attribute(machine_planes& planes, damage_marks& damage, int attribute);

// Console output of n bytes at the text position.
void text_write(machine_planes& planes, damage_marks& damage, const char* bytes, size_t n);
