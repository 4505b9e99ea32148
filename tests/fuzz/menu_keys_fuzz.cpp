// Random key sequences through the menu's page loop, the launch of whatever item they choose
// and its prompts. The programs are never started: every start is recorded as failed, so the
// launch runs through all its fallbacks, and the command text handed over is checked each time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "menu/catalogue.h"
#include "menu/launch.h"
#include "menu/menu_frame.h"
#include "menu/menu_page.h"
#include "menu/option_prompts.h"
#include "menu/page_loop.h"
#include "platform/keys/keyboard.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

// Keys the menu reacts to, and some it must ignore.
const uint16_t interesting_keys[] = {
    0x3D00, 0x3A00, 0x3B00, 0x3C00, 0x1C0D, 0x3600, 0x3700, 0x001B, 0x0E08, 0x0F09, 0x3420, 0x3E00,
    0x3F00, 0x0A30, 0x0131, 0x0232, 0x0939, 0x0B2D, 0x1474, 0x1769, 0x2166, 0x1265, 0x2F6D, 0x2B76,
};

int checked_start(const char*, const char* const* args, int nargs) {
    for (int i = 0; i < nargs; ++i)
        if (std::strlen(args[i]) > command_text_limit) std::abort();
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<key_press> keys;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t modifiers = data[i + 1] & (shift_held | ctrl_held);
        if (data[i] & 0x80) {
            // Any byte as a character, on a letter key.
            keys.push_back({static_cast<uint16_t>(0x2000 | data[i + 1]), 0});
        } else {
            const size_t k = data[i] % (sizeof interesting_keys / sizeof interesting_keys[0]);
            keys.push_back({interesting_keys[k], modifiers});
        }
    }
    use_scripted_keys_on_screen(keys);
    set_video_mode(0x51);
    draw_menu_frame();
    const menu_catalogue& catalogue = build_catalogue();
    const menu_choice choice = run_page_loop(catalogue);
    if (choice.item >= 0) {
        if (choice.page < 0 || choice.page >= catalogue.page_count) std::abort();
        if (choice.item >= catalogue.pages[choice.page].item_count) std::abort();
        launch_menu_item(catalogue.pages[choice.page].items[choice.item], size % 2 != 0, checked_start);
    }
    // The prompts on their own, on a buffer already holding the longest lesson.
    char buffer[command_buffer_size];
    std::strcpy(buffer, catalogue.pages[14].items[0].command);
    ask_practice_time(buffer);
    ask_statistics_file(buffer, keyboard_101_option_length);
    if (std::strlen(buffer) > command_text_limit - keyboard_101_option_length) std::abort();
    ask_free_options(buffer, keyboard_101_option_length);
    if (std::strlen(buffer) > command_text_limit - keyboard_101_option_length) std::abort();
    return 0;
}
