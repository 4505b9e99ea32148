#include "drill/start_up_message.h"

#include <cstdlib>

#include "screen/key_prompt.h"
#include "screen/screen.h"

void stop_with_message() {
    console_puts("\n");
    prompt_for_a_key();
    std::exit(0);
}
