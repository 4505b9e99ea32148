// The menu's place as it travels between the programs in the environment.
#include "screen/menu_place.h"

#include <cstdlib>
#include <cstring>

#include "platform/system/hand_over.h"
#include "screen/screen.h"

const char menu_place_field[] = "MENU_PLACE";

namespace {

const char layout_101_word[] = "101";
const char layout_jis_word[] = "jis";

// A number of one to three digits, no sign, no blank, ending at a blank or the text's end. Moves
// text past it.
bool read_number(const char** text, int* number) {
    const char* p = *text;
    int value = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        // A fourth digit refuses the text before it is added, so value stays at most 999 and
        // cannot overflow: "1000" fails at its last 0.
        if (digits == 3) return false;
        value = 10 * value + (*p - '0');
    }
    // An empty text, a sign or a second blank ends here, as none of them is a digit. Neither text
    // nor number has been changed then.
    if (digits == 0) return false;
    *number = value;
    *text = p;
    return true;
}

bool skip_blank(const char** text) {
    if (**text != ' ') return false;
    ++*text;
    return true;
}

}  // namespace

std::optional<menu_place> read_menu_place(const char* text) {
    if (!text) return std::nullopt;
    menu_place place{};
    if (!read_number(&text, &place.page) || !skip_blank(&text) || !read_number(&text, &place.item) ||
        !skip_blank(&text))
        return std::nullopt;
    // Compares all that is left, so anything after the layout word, even a blank, refuses the
    // whole text. For "jis" keyboard_101 keeps the false it was initialised with.
    if (std::strcmp(text, layout_101_word) == 0) place.keyboard_101 = true;
    else if (std::strcmp(text, layout_jis_word) != 0) return std::nullopt;
    static_assert(menu_place_number_limit == 1000, "three digits hold every number read");
    return place;
}

std::string menu_place_text(const menu_place& place) {
    return std::to_string(place.page) + " " + std::to_string(place.item) + " " +
           (place.keyboard_101 ? layout_101_word : layout_jis_word);
}

std::optional<menu_place> handed_menu_place() {
    const std::optional<std::string> text = handed_text(menu_place_field);
    return read_menu_place(text ? text->c_str() : nullptr);
}

void hand_on_menu_place(const menu_place& place) {
    hand_on_text(menu_place_field, menu_place_text(place));
}

int return_to_menu(bool keyboard_101) {
    // The handed place is read before the same field is written again below. Page and item are
    // kept and only the layout is replaced: handed "12 3 jis" with keyboard_101 true, the menu
    // gets "12 3 101".
    menu_place place = handed_menu_place().value_or(menu_first_place);
    place.keyboard_101 = keyboard_101;
    hand_on_menu_place(place);
    const char* const args[] = {"Do_Not_Display_Welcome_Panel"};
    return start_program("rudo", args, 1);
}
