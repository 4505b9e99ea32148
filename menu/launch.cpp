#include "menu/launch.h"

#include <cstring>

#include "menu/option_prompts.h"
#include "screen/screen.h"

namespace {

int start_with_buffer(program_starter start, const char* name, const char* buffer) {
    const char* args[] = {buffer};
    return start(name, args, 1);
}

void append(char* buffer, const char* text) {
    const size_t length = std::strlen(buffer);
    if (length < command_text_limit) std::strncat(buffer, text, command_text_limit - length);
}

}  // namespace

int launch_menu_item(const menu_item& item, bool keyboard_101, program_starter start) {
    // SHIFT and CTRL count as held when they are down right after RETURN chose the item.
    const bool shift = (read_shift_state() & shift_key_bit) != 0;
    const bool ctrl = (read_shift_state() & ctrl_key_bit) != 0;
    const char* command = item.command ? item.command : "";
    const size_t reserve = keyboard_101 ? keyboard_101_option_length : 0;
    char buffer[command_buffer_size] = {};

    if (std::strcmp(command, "romaji_typing") == 0) {
        if (shift) {
            clear_screen(0);
            ask_practice_time(buffer);
            start_with_buffer(start, "romaji", buffer);
        }
        start("romaji", nullptr, 0);
        // Without romaji the item is drilled as an ordinary lesson below.
    } else if (std::strcmp(command, "special_option") == 0) {
        ask_free_options(buffer, reserve);
        if (keyboard_101) append(buffer, " -101");
        start_with_buffer(start, "ruda", buffer);
        // The typed line is dropped: "special_option" goes on as a lesson.
    }

    buffer[0] = 0;
    append(buffer, command);
    if (shift) {
        clear_screen(0);
        ask_practice_time(buffer);
    }
    if (ctrl) {
        clear_screen(0);
        ask_statistics_file(buffer, reserve);
    }
    if (keyboard_101) append(buffer, " -101");
    start_with_buffer(start, "ruda", buffer);
    return -1;
}
