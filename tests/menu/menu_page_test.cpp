#include "menu/menu_page.h"

#include <gtest/gtest.h>

#include "menu/catalogue.h"
#include "menu/fill_patterns.h"
#include "menu/menu_frame.h"
#include "menu_keys.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

TEST(MoveSelection, CursorKeysWrapAround) {
    struct {
        int selected, key, count, columns, want;
    } cases[] = {
        {7, key_right, 8, 4, 0},   // → on the last item
        {0, key_left, 8, 4, 7},    // ← on the first
        {5, key_down, 8, 4, 1},    // ↓ on the last line: same column, first line
        {2, key_up, 8, 4, 6},      // ↑ on the first line: same column, last line
        {1, key_down, 12, 3, 4},
        {10, key_down, 12, 3, 1},
        {3, key_down, 7, 1, 4},    // one column: ↓ and → both go on, ↑ and ← both go back
        {3, key_right, 7, 1, 4},
        {0, key_up, 7, 1, 6},
        {0, key_left, 7, 1, 6},
        {3, key_space, 8, 4, 3},   // keys outside the table leave it
        {3, key_home, 8, 4, 3},
        {3, key_return, 8, 4, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(move_selection(c.selected, c.key, c.count, c.columns), c.want)
            << "from " << c.selected << " key " << c.key;
}

TEST(SelectMenuItem, KeysEndTheSelection) {
    const menu_catalogue& catalogue = build_catalogue();
    struct {
        int page, keep, start;
        std::vector<key_press> keys;
        int want_result, want_selected;
    } cases[] = {
        {0, 0, 5, {special_key(key_right), special_key(key_down), return_key()}, 5, 5},
        {6, 0, 0, {special_key(key_down), special_key(key_down), return_key()}, 4, 4},
        {6, 1, 7, {special_key(key_right), return_key()}, 0, 0},
        {6, 1, 3, typed("a ") + std::vector{return_key()}, 3, 3},
        {3, 1, 4, {special_key(key_roll_up)}, next_page_wanted, 4},
        {3, 1, 4, {special_key(key_roll_down)}, previous_page_wanted, 4},
        {15, 0, 2, {special_key(key_up), special_key(key_esc)}, quit_wanted, 3},
        {5, 1, 2, {special_key(key_down), special_key(key_f1)}, history_wanted, 5},
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(c.keys);
        selected_item = static_cast<int16_t>(c.start);
        EXPECT_EQ(select_menu_item(catalogue.pages[c.page], c.keep), c.want_result) << "page " << c.page;
        EXPECT_EQ(selected_item, c.want_selected) << "page " << c.page;
        EXPECT_EQ(scripted_keys_left(), 0u);
    }
}

int attribute_at(int row, int column) { return machine.text[row - 1][column - 1].attribute; }

TEST(SelectMenuItem, HighlightIsCyanDotsAndYellowTextUntilItMoves) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_page& page = catalogue.pages[6];
    use_scripted_keys_on_screen({special_key(key_right), special_key(key_esc)});
    set_video_mode(0x51);
    draw_menu_frame();
    draw_menu_page(page, 1);
    EXPECT_EQ(select_menu_item(page, 0), quit_wanted);

    // Item 1 was highlighted last and keeps it; item 0 was drawn back in magenta, arrows cyan.
    const menu_item& first = page.items[0];
    const menu_item& second = page.items[1];
    EXPECT_EQ(attribute_at(second.row, second.column), 6);
    EXPECT_EQ(attribute_at(second.row, second.column + 6), 6);
    EXPECT_EQ(attribute_at(first.row, first.column), 5);
    EXPECT_EQ(attribute_at(first.row, first.column + 6), 3);

    // The seed cell of the highlighted box holds cyan dots on black, the other box plain black.
    int cyan = 0, other = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -4; dx <= 3; ++dx) {
            const int c = machine.graphics[second.y + dy][second.x + dx];
            if (c == 3) ++cyan;
            else if (c != 0) ++other;
            EXPECT_EQ(machine.graphics[first.y + dy][first.x + dx], 0);
        }
    EXPECT_GT(cyan, 0);
    EXPECT_EQ(other, 0);
}

TEST(DrawCaptionArrows, EveryArrowTurnsCyanAndTheColourIsKept) {
    use_scripted_keys_on_screen({});
    set_video_mode(0x51);
    set_text_colour(5);
    set_text_position(18, 17);
    console_puts("左手→右手→左手→右手");
    draw_caption_arrows("左手→右手→左手→右手", 18, 17);
    EXPECT_EQ(get_text_colour(), 5);
    for (int offset = 0; offset < 22; ++offset) {
        const bool arrow = offset == 4 || offset == 5 || offset == 10 || offset == 11 || offset == 16 || offset == 17;
        EXPECT_EQ(attribute_at(18, 17 + offset), arrow ? 3 : 5) << "offset " << offset;
    }
}

TEST(EraseMenuPage, BoxesBecomeTheCrossBackgroundAndCaptionsGo) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_page& page = catalogue.pages[1];
    use_scripted_keys_on_screen({});
    set_video_mode(0x51);
    draw_menu_frame();
    draw_menu_page(page, 1);
    const menu_item& item = page.items[0];
    EXPECT_NE(machine.text[item.row - 1][item.column - 1].byte, ' ');

    // Only the title goes when the items stay for the next page of the section.
    erase_menu_page(page, 0);
    EXPECT_NE(machine.text[item.row - 1][item.column - 1].byte, ' ');
    EXPECT_EQ(machine.text[page.title_row - 1][page.title_column - 1].byte, ' ');

    erase_menu_page(page, 1);
    EXPECT_EQ(machine.text[item.row - 1][item.column - 1].byte, ' ');
    // The box's rectangle holds nothing but the green crosses: it matches the pattern exactly.
    for (int y = item.y - 12; y <= item.y + 12; ++y)
        for (int x = item.x - 16; x <= item.x + 40; ++x) {
            const bool bit = (cross_pattern[y % 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(machine.graphics[y][x], bit ? 2 : 0) << x << "," << y;
        }
}

}  // namespace
