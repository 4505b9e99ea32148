// DOS console input over the keyboard: one character without echo, a test for a waiting
// character, and a whole line with echo and editing on the text plane.
#pragma once

#include <cstddef>

#include "platform/machine/machine.h"

// Waits for one key and gives its character code (0 for keys that give none).
int console_read_char();

// Non-zero when a key is waiting; takes nothing.
int console_key_waiting();

// Reads a line into buffer (size bytes, so at most size - 1 characters and a NUL), echoing each
// character at the text position of the planes in its text colour and marking it in damage. BS
// removes the last character (a double-byte character whole); RETURN ends the line and is not
// stored; other control keys are ignored, and characters beyond the buffer are refused. Returns
// the length read.
size_t console_read_line(machine_planes& planes, damage_marks& damage, char* buffer, size_t size);
