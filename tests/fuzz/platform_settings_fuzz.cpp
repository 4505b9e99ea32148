// Any value of any setting: it is taken within its bounds or refused with a message that holds
// no control byte and stays short, however long and hostile the value.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/settings.h"
#include "platform/text/shown_text.h"

namespace {

const char* const variables[] = {"RUDATYPE_DISPLAY", "RUDATYPE_CLOCK", "RUDATYPE_SCALE", "RUDATYPE_KEYBOARD",
                                 "RUDATYPE_KEYBOARD_PICTURE", "RUDATYPE_TERMINAL_GRAPHICS"};
constexpr size_t variable_count = sizeof variables / sizeof variables[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* variable = variables[data[0] % variable_count];
    // The environment holds no NUL: a value ends at the first.
    const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    setenv(variable, value.c_str(), 1);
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
