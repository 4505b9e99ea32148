// The result pages: grid geometry, cell formats, and the pages as they stand on the text plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/lesson.h"
#include "drill/result_pages.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen_machine.h"
#include "tests/screen/screen_text.h"

namespace {

machine_planes& machine = screen_machine();

key_press key(uint16_t code) { return {code, 0}; }
const key_press esc = key(0x001B), return_key = key(0x1C0D), roll_up = key(0x3600), roll_down = key(0x3700);

TEST(ResultGeometry, ByPoolSize) {
    struct {
        int n, cols, blocks, top, left, pages;
    } cases[] = {
        {1, 1, 1, 19, 35, 1},   {10, 10, 1, 19, 12, 1},  {13, 13, 1, 19, 5, 1},  {14, 13, 2, 13, 5, 1},
        {26, 13, 2, 13, 5, 1},  {27, 13, 3, 7, 5, 1},    {39, 13, 3, 7, 5, 1},   {40, 13, 3, 7, 5, 2},
        {78, 13, 3, 7, 5, 2},   {79, 13, 3, 7, 5, 3},    {117, 13, 3, 7, 5, 3},  {118, 13, 3, 7, 5, 4},
        {156, 13, 3, 7, 5, 4},  {157, 13, 3, 7, 5, 5},   {161, 13, 3, 7, 5, 5},
    };
    for (const auto& c : cases) {
        result_geometry g = result_geometry_for(c.n);
        EXPECT_EQ(g.label_width, 8) << c.n;
        EXPECT_EQ(g.cols, c.cols) << c.n;
        EXPECT_EQ(g.blocks, c.blocks) << c.n;
        EXPECT_EQ(g.top, c.top) << c.n;
        EXPECT_EQ(g.left, c.left) << c.n;
        EXPECT_EQ(g.pages, c.pages) << c.n;
    }
    EXPECT_EQ(result_geometry_for(0).pages, 0);
}

TEST(ResultCells, Formats) {
    struct {
        int32_t correct, wrong;
        const char* asked;
        const char* rate;
    } cases[] = {
        {0, 0, "   0 ", "     "},    {10, 2, "  12 ", "  83 "},    {105, 0, "  105", "  100"},
        {0, 3, "   3 ", "   0 "},    {1, 19, "  20 ", "   5 "},    {5, 5, "  10 ", "  50 "},
        {400, 0, "  400", "  100"},  {9999, 0, " 9999", "  100"},  {10000, 0, " 9999", "  100"},
        {99, 0, "  99 ", "  100"},   {70000, 70000, " 9999", "  50 "},
    };
    for (const auto& c : cases) {
        char asked[6], rate[6];
        format_asked_cell(c.correct + c.wrong, asked);
        format_rate_cell(c.correct, c.correct + c.wrong, rate);
        EXPECT_STREQ(asked, c.asked) << c.correct << "/" << c.wrong;
        EXPECT_STREQ(rate, c.rate) << c.correct << "/" << c.wrong;
    }
}

TEST(ResultPages, ABlockRowOfThreeCells) {
    use_scripted_keys_on_screen({return_key});
    const char pool[] = " ab";
    const tally tallies[] = {{0, 3}, {10, 2}, {105, 0}};
    EXPECT_EQ(show_result_pages(pool, tallies), -1);
    // Three cells: left = 41 - (15 + 8) / 2 = 30, the cells from column 38.
    EXPECT_EQ(text_at(19, 30, 4), "文字");
    EXPECT_EQ(text_at(19, 38, 15), "  ■   ａ   ｂ ");
    EXPECT_EQ(text_at(21, 30, 8), "質問回数");
    EXPECT_EQ(text_at(21, 38, 15), "   3   12   105");
    EXPECT_EQ(text_at(23, 30, 6), "正答率");
    EXPECT_EQ(text_at(23, 38, 15), "   0   83   100");
    EXPECT_EQ(machine.text[18][37 + 2].attribute, 3);
    EXPECT_EQ(machine.text[20][37 + 3].attribute, 7);
    EXPECT_EQ(text_row(17).find("先頭頁"), std::string::npos);  // a single page has no name
    // The grid box: magenta outline at (8 * 30 - 18, 16 * 19 - 25), then the yellow band.
    EXPECT_EQ(machine.graphics[279][222], magenta);
    EXPECT_EQ(machine.graphics[281][224], yellow);
    EXPECT_EQ(machine.graphics[16 * 19 - 25 - 10][222], black);  // no page-name box above it
}

TEST(ResultPages, KeysThatEndThePages) {
    const char pool[] = "a";
    const tally tallies[] = {{1, 0}};
    struct {
        std::vector<key_press> keys;
        int result;
    } cases[] = {
        {{esc}, -2},
        {{return_key}, -1},
        {{key(0x001B | 0x6200)}, -2},                           // character code 0x1B, any key code
        {{roll_up, roll_down, key(0x3F00), key(0x1E61), esc}, -2},  // ignored keys first
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(c.keys);
        EXPECT_EQ(show_result_pages(pool, tallies), c.result);
        EXPECT_EQ(scripted_keys_left(), 0u);
    }
}

TEST(ResultPages, TurningToAShorterPageBlanksWhatItDoesNotReach) {
    // 40 characters: the second page holds one.
    std::string pool;
    for (int i = 0; i < 40; ++i) pool += static_cast<char>('!' + i);
    std::vector<tally> tallies(40, tally{1, 1});
    use_scripted_keys_on_screen({roll_down, roll_up, roll_up, esc});
    // Look at the screen when the last key is read: the second page.
    EXPECT_EQ(show_result_pages(pool.c_str(), tallies.data()), -2);
    EXPECT_EQ(text_at(5, 5, 6), "最終頁");
    EXPECT_EQ(machine.text[4][4].attribute, 2);
    EXPECT_EQ(text_at(7, 13, 10), "  Ｈ      ");
    EXPECT_EQ(text_at(9, 13, 10), "   2      ");
    EXPECT_EQ(text_at(11, 13, 10), "  50      ");
    for (int row : {13, 15, 17, 19, 21, 23}) EXPECT_EQ(text_at(row, 13, 65), std::string(65, ' ')) << row;
    EXPECT_EQ(text_at(13, 5, 4), "文字");  // the frame's labels stay
    EXPECT_EQ(machine.graphics[16 * 7 - 57][8 * 5 - 18], magenta);  // the page-name box
}

// Pages of two blocks, as the romaji program shows its kana: every character is on one page,
// in order, and none is skipped between one page and the next.
TEST(ResultPages, PagesOfTwoBlocksShowEveryCharacter) {
    constexpr int n = 67;  // two full pages of 26 and a third of 15
    EXPECT_EQ(result_geometry_for(n, 2).pages, 3);
    std::string forms;
    for (int i = 0; i < n; ++i) forms += {'\x82', static_cast<char>(0x9F + i)};  // ぁ, あ, ぃ, ...
    std::vector<tally> tallies(n, tally{1, 0});
    std::string shown;
    for (int page = 0; page < 3; ++page) {
        std::vector<key_press> keys(static_cast<size_t>(page), roll_up);
        keys.push_back(esc);
        use_scripted_keys_on_screen(keys);
        EXPECT_EQ(show_result_pages_of_forms(forms.c_str(), n, tallies.data(), 2), -2);
        for (int row : {13, 19}) {
            const std::string text = text_row(row);
            for (size_t c = 0; c + 1 < text.size(); ++c)
                if (text[c] == '\x82') shown += text.substr(c++, 2);
        }
    }
    EXPECT_EQ(shown, forms);
}

TEST(ResultPages, FivePagesKeepTheirNames) {
    std::string pool;
    for (int b = 0x21; b <= 0x7E; ++b) pool += static_cast<char>(b);
    for (int b = 0xA1; b <= 0xDF; ++b) pool += static_cast<char>(b);
    pool += "\b\t\r ";
    std::vector<tally> tallies(pool.size(), tally{0, 0});
    const char* names[] = {"先頭頁", "第二頁", "第三頁", "第四頁", "最終頁"};
    for (int page = 0; page < 5; ++page) {
        // On the last page a further ROLL UP changes nothing.
        std::vector<key_press> keys(static_cast<size_t>(page == 4 ? 5 : page), roll_up);
        keys.push_back(esc);
        use_scripted_keys_on_screen(keys);
        show_result_pages(pool.c_str(), tallies.data());
        EXPECT_EQ(text_at(5, 5, 6), names[page]) << page;
    }
}

}  // namespace
