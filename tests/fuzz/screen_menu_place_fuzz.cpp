// Any text where the menu's place is handed in the environment: read as a place or refused, and
// a place read is written back as the same text (the form has one spelling per place, leading
// zeros aside) and read again as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screen/menu_place.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<menu_place> place = read_menu_place(text.c_str());
    if (!place) return 0;
    if (place->page < 0 || place->page >= menu_place_number_limit || place->item < 0 ||
        place->item >= menu_place_number_limit)
        std::abort();
    const std::optional<menu_place> again = read_menu_place(menu_place_text(*place).c_str());
    if (!again || again->page != place->page || again->item != place->item ||
        again->keyboard_101 != place->keyboard_101)
        std::abort();
    return 0;
}
