// The prompts the menu shows before it hands a lesson over: a practice time (SHIFT held), a
// statistics file name (CTRL held) and a whole free command line ("special_option"). Each works
// on the command buffer of the launch.
#pragma once

#include <cstddef>

#include "screen/screen.h"

// The command buffer, and the most its text may hold: the text goes to the started program as
// the whole command tail after its leading blank, and a longer one would make the start fail.
constexpr size_t command_buffer_size = 128;
constexpr size_t command_text_limit = command_tail_most - 1;
static_assert(command_text_limit < command_buffer_size);

// " -101", which the launch appends when the 101-key layout is in force.
constexpr size_t keyboard_101_option_length = 5;

// Asks until the typed line has no option word but "-file" and "-time"; leaves it in buffer.
// reserve is what the launch appends afterwards, so the line is kept to command_text_limit -
// reserve characters.
void ask_free_options(char* buffer, size_t reserve);

// Lets the user set HH:MM and appends " -time HH:MM" (12 characters) to buffer.
void ask_practice_time(char* buffer);

// Reads a file name and appends " -file " and the name to buffer; the name is kept short enough
// that reserve more characters still fit behind it.
void ask_statistics_file(char* buffer, size_t reserve);

// The first word of a free option line that starts with "-" and is neither "-file" nor "-time"
// (only five characters are compared), or null when the line is accepted.
const char* refused_option(const char* line);

// The first word of the lesson on a free option line (the words before its first option) that is
// neither a group code nor "+", or null when there is none.
const char* unknown_code(const char* line);

// How many bytes of an unknown code the complaint names: the word to its blank, at most
// shown_code_most bytes and never half of a double-byte character.
constexpr size_t shown_code_most = 20;
size_t unknown_code_length(const char* word);

// How many bytes of a refused word the complaint names: its first five characters at most, the
// word ending at a blank, and never half of a double-byte character.
size_t refused_word_length(const char* word);

// The practice time editor: digits holds "HH:MM" (5 characters), position is 0, 1, 3 or 4.
// Applies one key (key code high, character code low) and gives 1 for RETURN, else 0; RETURN
// on "00:00" gives 0 too, as that time would end the drill at its first key.
int edit_practice_time(char* digits, int* position, int key);
