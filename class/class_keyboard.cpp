#include "class/class_keyboard.h"

#include <set>

#include "history/cp932_text.h"
#include "screen/keyboard_keys.h"
#include "screen/strings.h"

namespace {

// Code page 932's half-width kana and kana signs start here.
constexpr uint8_t first_kana_byte = 0xA1;

// The history's name of a character a key types: its display form, in UTF-8.
std::string form_of(uint8_t character) {
    char form[3];
    display_form(character, form);
    return utf8_of_cp932(form);
}

}  // namespace

std::vector<keyboard_key_figures> class_keyboard(const std::map<std::string, key_figure>& keys) {
    std::vector<keyboard_key_figures> out;
    for (int k = 0; k < keyboard_key_count(); ++k) {
        const keyboard_key key = keyboard_key_at(k);
        keyboard_key_figures figures{key.x, key.width, key.row, key.lower_x, "", "", 0, 0};
        uint8_t plain = key.types[plain_state];
        if (plain >= 'a' && plain <= 'z') plain = static_cast<uint8_t>(plain - 'a' + 'A');
        if (plain > ' ' && plain < 0x7F) figures.latin = form_of(plain);
        else if (key.label) figures.latin = utf8_of_cp932(key.label);  // the keycaps' names are code page 932
        // A kana legend on the kana keys alone: BS and the like type no kana of their own.
        if (key.types[kana_state] >= first_kana_byte) figures.kana = form_of(key.types[kana_state]);
        std::set<std::string> forms;
        for (uint8_t typed : key.types)
            if (typed) forms.insert(form_of(typed));
        for (const std::string& form : forms) {
            auto at = keys.find(form);
            if (at == keys.end()) continue;
            figures.asked += at->second.asked;
            figures.right += at->second.right;
        }
        out.push_back(std::move(figures));
    }
    return out;
}
