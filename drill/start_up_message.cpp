/*
 * Holds a message on the screen until a key, then returns or exits.
 */
#include "drill/start_up_message.h"

#include <cstdlib>

#include "screen/key_prompt.h"
#include "screen/screen.h"

void hold_message() {
    console_puts("\n");
    prompt_for_a_key();
}

void stop_with_message() {
    hold_message();
    std::exit(0);
}
