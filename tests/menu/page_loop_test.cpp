/*
 * Plays scripted keys through run_page_loop and checks the page and item it returns, or the text
 * cells it leaves behind. The tests go through run_with, which loads the keys and draws the frame
 * before the loop starts. Each key list ends with Return, f1 or ESC, the keys on which the loop
 * hands back its choice. The screen tests end on ESC and then read the shared machine, so what
 * they see is the result of the latest run.
 */
#include "menu/page_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "menu/menu_frame.h"
#include "menu/menu_page.h"
#include "menu_keys.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

std::vector<key_press> repeat(uint8_t key_code, int times) {
    return std::vector<key_press>(static_cast<size_t>(times), special_key(key_code));
}

menu_choice run_with(const std::vector<key_press>& keys, int first_page = 0, int first_item = 0) {
    // The keys must be loaded before the loop asks for one, and the mode set before the frame is
    // drawn in it.
    use_scripted_keys_on_screen(keys);
    set_video_mode(0x51);
    draw_menu_frame();
    return run_page_loop(build_catalogue(), first_page, first_item);
}

TEST(PageLoop, PagesTurnAndTheHighlightStaysWithinASection) {
    struct {
        const char* what;
        std::vector<key_press> keys;
        // item is an item number or one of the special values quit_wanted and history_wanted; page
        // is the page shown when the ending key was pressed.
        int page, item;
    } cases[] = {
        {"ESC on page 0", {special_key(key_esc)}, 0, quit_wanted},
        {"f1 on page 2 asks for the history", repeat(key_roll_up, 2) + repeat(key_f1, 1), 2, history_wanted},
        {"ROLL DOWN on page 0 gives page 15 from item 0", repeat(key_roll_down, 1) + std::vector{return_key()}, 15, 0},
        {"ROLL UP on page 15 gives page 0", repeat(key_roll_down, 1) + repeat(key_roll_up, 1) + std::vector{return_key()},
         0, 0},
        {"page 3 to 4 keeps the item", repeat(key_roll_up, 3) + repeat(key_right, 1) + repeat(key_roll_up, 1) +
         std::vector{return_key()}, 4, 1},
        {"page 4 back to 3 keeps it too", repeat(key_roll_up, 4) + repeat(key_down, 1) + repeat(key_roll_down, 1) +
         std::vector{return_key()}, 3, 3},
        {"page 2 to 3 starts on item 0", repeat(key_roll_up, 2) + repeat(key_right, 2) + repeat(key_roll_up, 1) +
         std::vector{return_key()}, 3, 0},
        {"the road to 左手→右手", repeat(key_roll_up, 6) + repeat(key_down, 2) + std::vector{return_key(shift_held)}, 6, 4},
    };
    for (const auto& c : cases) {
        const menu_choice choice = run_with(c.keys);
        EXPECT_EQ(choice.page, c.page) << c.what;
        EXPECT_EQ(choice.item, c.item) << c.what;
        // No key left over means that the loop did not return before the last one.
        EXPECT_EQ(scripted_keys_left(), 0u) << c.what;
    }
}

// The menu handed back its place opens there: the page drawn whole, wherever it stands in its
// section, with the item lit, as if the learner had gone there from page 0.
TEST(PageLoop, OpensOnThePlaceGiven) {
    struct {
        const char* what;
        int first_page, first_item;
        std::vector<key_press> keys;
        int page, item;
    } cases[] = {
        {"page 13, item 6", 13, 6, {return_key()}, 13, 6},
        {"the section goes on with the item", 13, 6, repeat(key_roll_up, 1) + std::vector{return_key()}, 14, 6},
        {"and back past its first page", 13, 6, repeat(key_roll_down, 2) + std::vector{return_key()}, 11, 0},
        {"page 15 wraps to page 0", 15, 3, repeat(key_roll_up, 1) + std::vector{return_key()}, 0, 0},
        {"the highlight moves from the item", 4, 11, repeat(key_right, 1) + std::vector{return_key()}, 4, 0},
    };
    for (const auto& c : cases) {
        const menu_choice choice = run_with(c.keys, c.first_page, c.first_item);
        EXPECT_EQ(choice.page, c.page) << c.what;
        EXPECT_EQ(choice.item, c.item) << c.what;
    }

    // The walk ends on the place the second run opens: four ROLL UPs reach page 4, two steps right
    // reach item 2, and two steps down of 3 items each reach item 8.
    run_with(repeat(key_roll_up, 4) + repeat(key_right, 2) + repeat(key_down, 2) + repeat(key_esc, 1));
    // A copy, since the next run draws on the same text plane.
    std::vector<text_cell> walked(&machine.text[0][0], &machine.text[0][0] + text_rows * text_columns);
    run_with(repeat(key_esc, 1), 4, 8);
    std::vector<text_cell> opened(&machine.text[0][0], &machine.text[0][0] + text_rows * text_columns);
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(opened[i].byte, walked[i].byte) << "row " << i / text_columns + 1 << ", column " << i % text_columns + 1;
        // A blank's colour does not show; erased pages leave theirs behind.
        if (walked[i].byte != ' ') {
            EXPECT_EQ(opened[i].attribute, walked[i].attribute) << "row " << i / text_columns + 1;
        }
    }
}

TEST(PageLoop, UprightTabsReplaceTheLyingOnes) {
    // Page 11 to 12: the horizontal labels go before the upright ones come.
    run_with(repeat(key_roll_up, 12) + repeat(key_esc, 1));
    // Columns count from 1 and the array from 0, so this reads row 2, columns 12 to 23.
    for (int column = 12; column <= 23; ++column) EXPECT_EQ(machine.text[1][column - 1].byte, ' ') << column;
    EXPECT_NE(machine.text[1][9].byte, ' ');   // the upright label's first character at column 10
    EXPECT_NE(machine.text[7][69].byte, ' ');  // and its numeral at row 8, column 70

    // Page 12 back to 11: the upright labels go.
    run_with(repeat(key_roll_up, 12) + repeat(key_roll_down, 1) + repeat(key_esc, 1));
    // Column 70 held the numeral checked above; it must be blank again from row 3 to row 8.
    for (int row = 3; row <= 8; ++row) EXPECT_EQ(machine.text[row - 1][69].byte, ' ') << row;
}

}  // namespace
