/*
 * Feeds word lists to read_menu_arguments and checks both flags: the welcome panel is on and the
 * 101-key layout off until the exact word appears, in any position, repeated or among unknown
 * words.
 */
#include "menu/menu_main.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MenuArguments, OnlyTheTwoWordsExactlyAsWritten) {
    struct {
        std::vector<const char*> words;
        bool show_welcome, keyboard_101;
    } cases[] = {
        {{}, true, false},
        {{"Do_Not_Display_Welcome_Panel"}, false, false},
        {{"do_not_display_welcome_panel"}, true, false},
        {{"-101", "x", "Do_Not_Display_Welcome_Panel", "-101"}, false, true},
        {{"-1010", "101", "-time"}, true, false},
    };
    for (const auto& c : cases) {
        // argv[0] is the program name, so an empty list still gives argc 1.
        std::vector<char*> argv{const_cast<char*>("rudo")};
        for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
        const menu_arguments a = read_menu_arguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(a.show_welcome, c.show_welcome) << c.words.size();
        EXPECT_EQ(a.keyboard_101, c.keyboard_101) << c.words.size();
    }
}

}  // namespace
