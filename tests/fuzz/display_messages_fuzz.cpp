// Any bytes as the messages a program sends the display program: each message is read, the
// bands it marks are composed at a scale of 1 to 3, and nothing reads or writes outside the
// planes or the window's pixels. A message that was ignored changed nothing of the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/display/display_screen.h"

namespace {

constexpr int largest_scale = 3;

display_screen screen;
// The window's pixels at the largest scale, made once: a run composes into the part it needs.
std::vector<uint32_t> window(size_t(screen_width_px) * largest_scale * screen_height_px * largest_scale);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int scale = 1 + data[0] % largest_scale;
    ++data;
    --size;
    reset_display_screen(screen);
    // Bands only the messages mark are composed: the reset's marks are taken first.
    band_run none[text_rows];
    take_changed_bands(screen, none);
    const screen_area area{window.data(), screen_width_px * scale, scale};
    // Each message: two bytes of length, then as many bytes as there are of it.
    while (size >= 2) {
        size_t length = (size_t{data[0]} << 8 | data[1]) % 8192;
        data += 2;
        size -= 2;
        if (length > size) length = size;
        static display_screen before;
        before = screen;
        program_message read;
        if (take_program_message(screen, data, length, &read) == outcome_ignored &&
            std::memcmp(&before, &screen, sizeof screen) != 0)
            std::abort();
        band_run runs[text_rows];
        compose_changed_bands(screen, length % 2 == 0, area, runs);
        data += length;
        size -= length;
    }
    return 0;
}
