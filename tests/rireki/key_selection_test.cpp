// The keyboard pages: which characters each key stands for, and how the cursor keys move.
#include <gtest/gtest.h>

#include "rireki/rireki_view.h"
#include "screen/keyboard_keys.h"
#include "screen/screen.h"

namespace {

int key_typing(uint8_t plain) {
    for (int k = 0; k < keyboard_key_count(); ++k)
        if (keyboard_key_at(k).types[plain_state] == plain) return k;
    ADD_FAILURE() << "no key types " << plain;
    return 0;
}

std::string u8_text(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(KeySelection, ArrowsMoveAlongARowAndToTheNearestKeyAbove) {
    struct case_row {
        uint8_t from;
        int key_code;
        bool kana;
        uint8_t to;
    };
    const case_row cases[] = {
        {'a', key_right_code, false, 's'},
        {'s', key_left_code, false, 'a'},
        {'a', key_left_code, false, 'a'},   // CTRL types nothing: the cursor stays
        {'a', key_up_code, false, 'q'},
        {'a', key_down_code, false, 'z'},
        {'q', key_up_code, false, '1'},
        {'1', key_up_code, false, '1'},     // no row above
        {'g', key_help_code, false, 'g'},   // not a cursor key
        {'z', key_down_code, true, ' '},    // the space bar under Z, on the kana page too
    };
    for (const case_row& c : cases)
        EXPECT_EQ(move_key_selection(key_typing(c.from), c.key_code, c.kana), key_typing(c.to))
            << c.from << " " << c.key_code;
}

TEST(KeyCharacters, AKeyStandsForItsTwoCharactersOfThePage) {
    rireki_view view{};
    run_record run{};
    run.seconds = 60;
    for (const char8_t* form : {u8"ツ", u8"ッ", u8"ｚ", u8"Ｚ", u8"カ"})
        run.characters.push_back({u8_text(form), 4, 3, 1000, {}});
    add_run(view.data, run);
    finish_figures(view.data);
    prepare_view(view);
    const auto forms_of = [&](const std::vector<int>& indices) {
        std::vector<std::string> forms;
        for (int i : indices) forms.push_back(view.data.characters[static_cast<size_t>(i)].character);
        return forms;
    };
    const int z_key = key_typing('z');
    EXPECT_EQ(forms_of(characters_of_key(view, z_key, true)), (std::vector<std::string>{u8_text(u8"ツ"), u8_text(u8"ッ")}));
    EXPECT_EQ(forms_of(characters_of_key(view, z_key, false)), (std::vector<std::string>{u8_text(u8"ｚ"), u8_text(u8"Ｚ")}));
    EXPECT_TRUE(characters_of_key(view, key_typing('x'), false).empty());
    // The Latin page starts on the key of its weakest character: Z, the only one asked.
    EXPECT_EQ(view.selected_key[1], z_key);
}

}  // namespace
