/*
 * Two tables check how the menu's start is settled: command-line words become two flags, then
 * those flags and a place that may have been handed back become the page, item and layout to open
 * on. Each row is independent, and the expectations don't stop the loop, so one run reports every
 * failing row.
 */
#include "menu/menu_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MenuArguments, OnlyTheTwoWordsExactlyAsWritten) {
    struct {
        std::vector<const char*> words;
        // With no words the welcome shows and the 101 layout is off; "-1010" and "101" leave that
        // so, since a word must match whole.
        bool show_welcome, keyboard_101;
    } cases[] = {
        {{}, true, false},
        {{"Do_Not_Display_Welcome_Panel"}, false, false},
        {{"do_not_display_welcome_panel"}, true, false},
        {{"-101", "x", "Do_Not_Display_Welcome_Panel", "-101"}, false, true},
        {{"-1010", "101", "-time"}, true, false},
    };
    for (const auto& c : cases) {
        // The program name takes argv[0], so the row without words passes a count of 1.
        std::vector<char*> argv{const_cast<char*>("rudo")};
        for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
        const menu_arguments a = read_menu_arguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(a.show_welcome, c.show_welcome) << c.words.size();
        EXPECT_EQ(a.keyboard_101, c.keyboard_101) << c.words.size();
    }
}

// A place handed back is taken only where the catalogue has it; the layout of one not taken is
// not taken either.
TEST(MenuArguments, OpeningPlaceFitsTheCatalogue) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_arguments plain{false, false}, with_101{false, true};
    struct {
        std::optional<menu_place> handed;
        menu_arguments arguments;
        // Either source can turn the layout on: {13, 6, false} with the 101 argument opens as {13,
        // 6, true}.
        menu_place opening;
    } cases[] = {
        {std::nullopt, plain, {0, 0, false}},
        {std::nullopt, with_101, {0, 0, true}},
        {menu_place{12, 3, false}, plain, {12, 3, false}},
        {menu_place{12, 3, true}, plain, {12, 3, true}},
        {menu_place{13, 6, false}, with_101, {13, 6, true}},
        {menu_place{15, 3, true}, plain, {15, 3, true}},
        {menu_place{15, 4, true}, plain, {0, 0, false}},   // page 15 has four items
        {menu_place{16, 0, true}, plain, {0, 0, false}},   // there are 16 pages
        {menu_place{999, 999, true}, with_101, {0, 0, true}},
    };
    for (const auto& c : cases) {
        const menu_place p = opening_place(catalogue, c.arguments, c.handed);
        const std::string shown = c.handed ? menu_place_text(*c.handed) : "none";
        EXPECT_EQ(p.page, c.opening.page) << shown;
        EXPECT_EQ(p.item, c.opening.item) << shown;
        EXPECT_EQ(p.keyboard_101, c.opening.keyboard_101) << shown;
    }
}

}  // namespace
