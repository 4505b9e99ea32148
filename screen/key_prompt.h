// The prompt that stands wherever a program waits for one key before it goes on.
#pragma once

#include <cstddef>

extern const char key_prompt[];
extern const size_t key_prompt_length;  // in bytes, which are text columns

// Prints the prompt at the text position, in the text colour, and waits for one character.
void prompt_for_a_key();

// Blanks the prompt where it was printed, at (row, column).
void blank_key_prompt(int row, int column);
