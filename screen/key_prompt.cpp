/*
 * Prints the wait prompt and blanks it again from one shared text, one space for each of its
 * bytes.
 */
#include "screen/key_prompt.h"

#include "screen/screen.h"

const char key_prompt[] = "準備ができたらどれかキーを押してください。";
const size_t key_prompt_length = sizeof key_prompt - 1;

void prompt_for_a_key() {
    console_puts(key_prompt);
    read_char();
}

void blank_key_prompt(int row, int column) {
    set_text_position(row, column);
    for (size_t i = 0; i < key_prompt_length; ++i) console_putc(' ');
}
