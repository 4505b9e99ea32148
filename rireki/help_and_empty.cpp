// The box that lists the keys, and the screen shown when there is nothing to show yet.
#include <cstring>
#include <string>

#include "rireki/page_look.h"
#include "rireki/rireki_view.h"
#include "screen/boxes.h"
#include "screen/key_prompt.h"
#include "screen/screen.h"

namespace {

// Each key with what it does, the meaning in a column of its own.
struct help_line {
    const char* keys;
    const char* meaning;
};
const help_line help_lines[] = {
    {"ROLL UP / ROLL DOWN", "頁をめくる"},
    {"↑ ↓ ← →", "弱いキーの頁でキーを選ぶ"},
    {"SPACE", "選んだキーの推移"},
    {"RETURN", "弱いキーの頁では苦手の練習、"},
    {"", "ほかの頁ではメニューへ戻る"},
    {"ESC", "終わる"},
    {"HELP", "この説明"},
    {"", ""},
    {"キーの色は正答率の見込みの下限です：", ""},
    {"出題の少ない文字は低めに見積もられます。", ""},
};
constexpr int meaning_offset = 21;
// The columns that the box's margin and bands cover on each side of its text.
constexpr int margin_columns = 3;

constexpr box_look help_look = {8, 6, 4, colour_cyan, colour_blue, colour_black};
constexpr int help_top_row = 7;
constexpr int help_left_column = 17;
constexpr int help_width = 48;

}  // namespace

void show_help_box() {
    const int rows = static_cast<int>(std::size(help_lines)) + 2;
    const text_box box = {help_top_row, help_left_column, help_top_row + rows - 1,
                          help_left_column + help_width - 1, help_look};
    // The page's text under the box goes first, the cells under its margins and bands too, so
    // that only the box's own text shows in it.
    for (int r = box.top_row - 1; r <= box.bottom_row + 1; ++r)
        print_at(r, box.left_column - margin_columns, colour_white,
                 std::string(static_cast<size_t>(help_width + 2 * margin_columns), ' '));
    draw_box(box);
    int row = help_top_row;
    for (const help_line& line : help_lines) {
        print_at(row, help_left_column, colour_white, line.keys);
        print_at(row++, help_left_column + meaning_offset, colour_white, line.meaning);
    }
    ++row;
    // Any key closes the box, the keys that type no character too.
    print_at(row, help_left_column, colour_yellow, key_prompt);
    read_key();
}

void draw_no_history_page(const std::string lines[3]) {
    start_page("学習の記録", 0, 1, "RETURN：メニュー　ESC：終了");
    const text_box box = {9, 14, 14, 67, {8, 8, 4, colour_yellow, colour_magenta, colour_black}};
    draw_box(box);
    print_at(10, 16, colour_white, lines[0]);
    print_at(12, 16, colour_white, lines[1]);
    print_at(13, 16, colour_white, lines[2]);
}
