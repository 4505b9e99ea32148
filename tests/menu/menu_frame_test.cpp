#include "menu/menu_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "menu/fill_patterns.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"
#include "tests/platform/plain_search.h"

namespace {

machine_planes& machine = screen_machine();

bool pattern_bit(const uint8_t* pattern, int x, int y) { return (pattern[y % 8] >> (7 - x % 8)) & 1; }

// Every pixel of the columns x1-x2 of row y shows colour through the pattern on black.
void expect_pattern(int y, int x1, int x2, const uint8_t* pattern, int colour, const char* where) {
    for (int x = x1; x <= x2; ++x)
        ASSERT_EQ(machine.graphics[y][x], pattern_bit(pattern, x, y) ? colour : 0) << where << " at " << x << "," << y;
}

// A solid green ribbon: at least 4 green pixels side by side somewhere in x1-x2 of row y. No
// wave line and no pattern of the frame has more than 2 in a row.
void expect_ribbon(int y, int x1, int x2, const char* where) {
    int run = 0, longest = 0;
    for (int x = x1; x <= x2; ++x) {
        run = machine.graphics[y][x] == 2 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 4) << where << " in row " << y;
}

class MenuFrame : public ::testing::Test {
protected:
    void SetUp() override {
        use_scripted_keys_on_screen({});
        set_video_mode(0x51);
        draw_menu_frame();
    }
};

TEST_F(MenuFrame, EveryRibbonBandAndStripHoldsItsFillFromTopToBottom) {
    for (int y = 0; y < screen_height_px; ++y) {
        expect_pattern(y, 0, 6, diagonal_pattern, 2, "left strip");
        expect_ribbon(y, 8, 24, "left outer ribbon");
        expect_pattern(y, 23, 29, dotted_pattern, 6, "left band");
        expect_ribbon(y, 30, 44, "left inner ribbon");
        expect_ribbon(y, 596, 610, "right inner ribbon");
        expect_pattern(y, 611, 617, dotted_pattern, 6, "right band");
        expect_ribbon(y, 616, 632, "right outer ribbon");
        expect_pattern(y, 634, 639, diagonal_pattern, 2, "right strip");
        if (HasFatalFailure()) return;
    }
}

TEST_F(MenuFrame, TheMiddleIsGreenCrossesAndNothingLeakedIntoIt) {
    for (int y = 0; y < screen_height_px; ++y) {
        expect_pattern(y, 48, 592, cross_pattern, 2, "middle");
        if (HasFatalFailure()) return;
    }
    uint8_t pattern[8];
    ASSERT_NE(get_fill_mask(pattern), nullptr);
    EXPECT_EQ(std::memcmp(pattern, cross_pattern, 8), 0);
    EXPECT_EQ(get_draw_colour(), 2);
}

TEST(DrawWave, ArcsJoinAndTheStepIsOneArcDown) {
    use_scripted_keys_on_screen({});
    set_video_mode(0x51);
    set_draw_colour(7);
    screen_point step{}, centre{};
    draw_wave(bulge_left, 12, 1.5, 1, 6, {100, 50}, &step, &centre);
    EXPECT_EQ(machine.graphics[50][100], 7);  // the first arc's trailing end is the start
    EXPECT_GE(step.y, 15);
    EXPECT_LE(step.y, 18);
    EXPECT_NEAR(centre.x, 100 + 12 - 3, 3);
    // The chain is closed: every row it spans has a white pixel within 4 of the start column.
    for (int y = 50; y < 50 + 5 * step.y; ++y) {
        bool found = false;
        for (int x = 96; x <= 104; ++x) found = found || machine.graphics[y][x] == 7;
        EXPECT_TRUE(found) << "row " << y;
    }
    // Nothing is drawn for an empty wave.
    draw_wave(bulge_left, 12, 1.5, 1, 0, {100, 300}, nullptr, nullptr);
    draw_wave(bulge_left, 0, 1.5, 1, 5, {100, 300}, nullptr, nullptr);
    EXPECT_EQ(machine.graphics[300][100], 0);
}

std::string cell_text(int row, int column, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(machine.text[row - 1][column - 1 + i].byte);
    return s;
}

TEST_F(MenuFrame, PageTabsDrawAndEraseInBothOrientations) {
    struct {
        int page, row, column;
        int label_row, label_column;
        const char* first_cells;  // what the label's first cells hold
    } cases[] = {
        {0, 2, 10, 2, 10, " メニュー頁一 "},
        {9, 24, 58, 24, 58, " メニュー頁十 "},
        {10, 2, 58, 2, 58, "メニュー頁十一"},
        {15, 24, 10, 24, 10, "メニュー頁十六"},
        {12, 2, 10, 2, 10, "メ"},
        {13, 2, 58, 2, 70, "メ"},
        {14, 24, 58, 18, 70, "メ"},
    };
    for (const auto& c : cases) {
        draw_page_tab(c.page, c.row, c.column);
        const std::string want = c.first_cells;
        EXPECT_EQ(cell_text(c.label_row, c.label_column, static_cast<int>(want.size())), want) << "page " << c.page;
        EXPECT_EQ(machine.text[c.label_row - 1][c.label_column - 1].attribute, 6);
        const bool vertical = c.page >= 12 && c.page <= 14;
        if (vertical) {
            const char* numeral = c.page == 12 ? "三" : c.page == 13 ? "四" : "五";
            EXPECT_EQ(cell_text(c.label_row + 6, c.label_column, 2), numeral) << "page " << c.page;
        }
        // The ring's inside is black under the label.
        const int inside_x = vertical ? 8 * c.label_column : 8 * (c.column - 1) + 56;
        const int inside_y = vertical ? 16 * (c.label_row - 1) + 56 : 16 * c.row - 8;
        EXPECT_EQ(machine.graphics[inside_y][inside_x], 0) << "page " << c.page;

        // Erasing gives the ring's whole box back to the crosses and blanks the label. Page 0
        // has no negative number: it is never erased, only drawn over.
        if (c.page == 0) continue;
        draw_page_tab(-c.page, c.row, c.column);
        const int x1 = vertical ? 8 * (c.label_column - 1) - 17 : 8 * (c.column - 1) - 17;
        const int x2 = vertical ? 8 * (c.label_column + 1) + 17 : 8 * (c.column + 13) + 17;
        const int y1 = vertical ? 16 * (c.label_row - 1) - 11 : 16 * (c.row - 1) - 11;
        const int y2 = vertical ? 16 * (c.label_row + 6) + 11 : 16 * c.row + 11;
        for (int y = std::max(y1, 0); y <= std::min(y2, 399); ++y) {
            expect_pattern(y, x1, x2, cross_pattern, 2, vertical ? "erased upright tab" : "erased tab");
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(cell_text(c.label_row, c.label_column, 2), "  ") << "page " << c.page;
    }
}

// Every page's tab at every place, over the middle's crosses and over the tab of the page before
// (removed first where the page loop removes it), comes out as its ring's three ellipses and a
// plain search from inside the ring, painted black, would make it: the ring's inside is filled
// exactly, however the fill finds it.
TEST_F(MenuFrame, EveryTabFillsItsRingAsAPlainSearchWould) {
    using plane = uint8_t[screen_height_px][screen_width_px];
    const int places[4][2] = {{2, 10}, {2, 58}, {24, 10}, {24, 58}};
    const auto upright = [](int page) { return page >= 12 && page <= 14; };
    for (int page = 0; page < 16; ++page) {
        for (const auto& place : places) {
            for (const bool over_the_page_before : {false, true}) {
                SCOPED_TRACE(testing::Message() << "page " << page << " at " << place[0] << "," << place[1]
                                                << (over_the_page_before ? " over the page before" : ""));
                SetUp();
                const int before_page = (page + 15) % 16;
                if (over_the_page_before) draw_page_tab(before_page, place[0], place[1]);
                if (over_the_page_before && upright(before_page) != upright(page))
                    draw_page_tab(-before_page, place[0], place[1]);
                static plane before, drawn;
                std::memcpy(before, machine.graphics, sizeof before);
                draw_page_tab(page, place[0], place[1]);
                std::memcpy(drawn, machine.graphics, sizeof drawn);

                // The ring's box: that of its red outer ellipse, the only red on the screen.
                int x1 = screen_width_px, y1 = screen_height_px, x2 = -1, y2 = -1;
                for (int y = 0; y < screen_height_px; ++y)
                    for (int x = 0; x < screen_width_px; ++x)
                        if (drawn[y][x] == 4) {
                            x1 = std::min(x1, x), y1 = std::min(y1, y);
                            x2 = std::max(x2, x), y2 = std::max(y2, y);
                        }
                ASSERT_LT(x1, x2);
                std::memcpy(machine.graphics, before, sizeof before);
                const int ring_colours[] = {4, 7, 3};
                for (int i = 0; i < 3; ++i) {
                    set_draw_colour(ring_colours[i]);
                    draw_ellipse(shape_outline, x1 + i, y1 + i, x2 - i, y2 - i);
                }
                const std::vector<bool> inside = searched_region(bitmap_of(machine), (x1 + x2) / 2, (y1 + y2) / 2, 3);
                int wrong = 0;
                for (int y = 0; y < screen_height_px; ++y)
                    for (int x = 0; x < screen_width_px; ++x)
                        wrong += drawn[y][x] != (inside[y * screen_width_px + x] ? 0 : machine.graphics[y][x]);
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

}  // namespace
