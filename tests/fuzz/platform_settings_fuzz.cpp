// Any value of any setting: it is taken within its bounds or refused with a message that holds
// no control byte and stays short, however long and hostile the value.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/settings.h"
#include "platform/text/shown_text.h"

namespace {

const char* const variables[] = {"RUDATYPE_DISPLAY", "RUDATYPE_CLOCK", "RUDATYPE_SCALE", "RUDATYPE_KEYBOARD",
                                 "RUDATYPE_KEYBOARD_PICTURE", "RUDATYPE_TERMINAL_GRAPHICS"};
constexpr size_t variable_count = sizeof variables / sizeof variables[0];

// setenv keeps every value it was ever given; putenv of one buffer per variable keeps none.
constexpr size_t longest_entry = 1 << 16;
char entries[variable_count][longest_entry];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t which = data[0] % variable_count;
    const char* variable = variables[which];
    // The environment holds no NUL: a value ends at the first.
    const std::string entry = std::string(variable) + "=" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    if (entry.size() >= longest_entry) return 0;
    std::memcpy(entries[which], entry.c_str(), entry.size() + 1);
    putenv(entries[which]);
    platform_settings settings{};
    std::string error;
    const bool taken = read_platform_settings(&settings, &error);
    unsetenv(variable);
    if (!taken && (error.empty() || error.size() > 300 || !is_shown_text(error))) std::abort();
    if (taken && (settings.scale < 0 || settings.scale > largest_scale || settings.clock_start < 0 ||
                  settings.clock_start > clock_limit))
        std::abort();
    return 0;
}
