/*
 * Maps codes 1 to 4 to arrows and sends the others through display_form, turning either result
 * from code page 932 into UTF-8.
 */
#include "drill/typed_form.h"

#include "history/cp932_text.h"
#include "screen/strings.h"

std::string typed_form(uint8_t character) {
    // The answer characters 1 to 4 are the arrow keys (classify_key).
    static const char* const arrows[] = {"↑", "←", "→", "↓"};
    if (character >= 1 && character <= 4) return utf8_of_cp932(arrows[character - 1]);
    // Codes 8, 9 and 13 go on to display_form; the other control codes and 0x7F give an empty
    // string.
    if ((character < 0x20 || character == 0x7F) && character != 8 && character != 9 && character != 13) return "";
    char form[3];
    display_form(character, form);
    return utf8_of_cp932(form);
}
