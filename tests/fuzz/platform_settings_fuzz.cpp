// Any value of any setting: its refusal, the one every reader says, holds no control byte and
// stays short, however long and hostile the value; a value set to nothing reads as unset.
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
    const std::string error = setting_refusal(variable, "what to give");
    const bool read_as_unset = setting_text(variable) == nullptr;
    unsetenv(variable);
    if (error.size() > 300 || !is_shown_text(error)) std::abort();
    if (read_as_unset != (size == 1 || data[1] == 0)) std::abort();
    return 0;
}
