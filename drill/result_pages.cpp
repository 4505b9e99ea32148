// Drawing and turning the result pages.
#include "drill/result_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "screen/boxes.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

const char* const labels[] = {"文字", "質問回数", "正答率"};
constexpr int cell_columns = 5;
constexpr int grid_right_column = 76;

// In text rows: a block is the characters, the times asked and the rate, each with a row under
// it; the last block's last row is the screen's last.
constexpr int block_rows = 6;
constexpr int bottom_row = 25;
constexpr int asked_row_offset = 2, rate_row_offset = 4;

constexpr int cell_w = text_cell_width_px, cell_h = text_cell_height_px;
// The frame's outline stands this many pixels out from the grid's text: left of the labels'
// column, above the first block's row, right of the last cell and below the last block.
constexpr int frame_left_px = 18, frame_top_px = 25, frame_right_px = 2, frame_bottom_px = 23;
constexpr int frame_band = 5;
// The rules run inside the band; a label or block rule is three pixels thick, through the middle
// of its column or row; a cell rule through the middle of the cell's first column.
constexpr int rule_thickness = 3;
constexpr int half_cell_w = cell_w / 2, half_cell_h = cell_h / 2;
// The page name's box stands on the grid's frame, two rows high, as wide as the name.
constexpr int page_name_height_px = 2 * cell_h;
constexpr int page_name_band = 4;
const char blank_cell[] = "     ";

// Counts bytes, which equal screen columns here because a double-byte character is two columns
// wide: the four characters of 質問回数 give 8.
int label_width() {
    int widest = 0;
    for (const char* label : labels) {
        int n = static_cast<int>(std::strlen(label));
        if (n > widest) widest = n;
    }
    return widest;
}

struct grid_box {
    int x1, y1, x2, y2;
};

grid_box grid_rectangle(int left, int top, int w, int cols, int blocks) {
    return {cell_w * left - frame_left_px, cell_h * top - frame_top_px,
            cell_w * (left + w + cell_columns * cols) + frame_right_px, cell_h * (top + block_rows * blocks) - frame_bottom_px};
}

// Every second pixel from the start to the end inclusive, in the drawing colour.
void dotted_horizontal(int x1, int x2, int y) {
    move_to(x1, y);
    screen_point start = get_pen_position();
    for (int x = start.x; x <= x2; x += 2) set_pixel(x, start.y);
}

void dotted_vertical(int x, int y1, int y2) {
    move_to(x, y1);
    screen_point start = get_pen_position();
    for (int y = start.y; y <= y2; y += 2) set_pixel(start.x, y);
}

void blank_row(int row, int column, int cells) {
    set_text_position(row, column);
    for (int i = 0; i < cells; ++i) console_puts(blank_cell);
}

}  // namespace

result_geometry result_geometry_for(int n, int most_blocks) {
    result_geometry g{};
    g.label_width = label_width();
    if (n <= 0) return g;
    if (cell_columns * n + g.label_width <= grid_right_column) {
        g.cols = n;
        g.blocks = 1;
    } else {
        g.cols = (grid_right_column - g.label_width) / cell_columns;
        int rows_needed = (n + g.cols - 1) / g.cols;
        g.blocks = rows_needed < most_blocks ? rows_needed : most_blocks;
    }
    g.top = bottom_row - block_rows * g.blocks;
    g.left = centred_column(cell_columns * g.cols + g.label_width);
    int page_size = g.blocks * g.cols;
    g.pages = (n + page_size - 1) / page_size;
    return g;
}

// Writes five columns and the closing null, hence the six bytes copied: 7 becomes two blanks, " 7"
// and a blank, 250 is padded on the left to five, and larger counts stop at 9999.
void format_asked_cell(int32_t asked, char out[6]) {
    char cell[16];
    if (asked <= 99)
        std::snprintf(cell, sizeof cell, "  %2d ", asked < 0 ? 0 : asked);
    else if (asked <= 9999)
        std::snprintf(cell, sizeof cell, " %4d", asked);
    else
        std::snprintf(cell, sizeof cell, " 9999");
    std::memcpy(out, cell, 6);
}

// Rounds down, so 2 right out of 3 gives 66, and 100 appears only when no answer was wrong. 100LL
// keeps the product from overflowing 32 bits. A character not yet asked gets an empty cell, which
// tells it apart from a rate of 0.
void format_rate_cell(int32_t correct, int32_t asked, char out[6]) {
    char cell[16];
    long long share = asked > 0 ? 100LL * correct / asked : 0;
    int rate = share < 0 ? 0 : share > 100 ? 100 : static_cast<int>(share);
    if (asked <= 0)
        std::snprintf(cell, sizeof cell, "     ");
    else if (rate >= 10)
        std::snprintf(cell, sizeof cell, "  %-3d", rate);
    else
        std::snprintf(cell, sizeof cell, "   %d ", rate);
    std::memcpy(out, cell, 6);
}

void draw_result_frame(int left, int top, int w, int cols, int blocks) {
    grid_box box = grid_rectangle(left, top, w, cols, blocks);
    draw_pixel_box({box.x1, box.y1, box.x2, box.y2, frame_band, colour_yellow, colour_magenta, colour_black});
    const int inner_x1 = box.x1 + frame_band, inner_x2 = box.x2 - frame_band;
    const int inner_y1 = box.y1 + frame_band, inner_y2 = box.y2 - frame_band;
    // The label rule through the middle of the column between the labels and the first cell.
    const int label_rule_x = cell_w * (left + w) - half_cell_w - rule_thickness / 2;
    set_draw_colour(colour_magenta);
    draw_rectangle(shape_filled, label_rule_x, inner_y1, label_rule_x + rule_thickness - 1, inner_y2);
    set_text_colour(colour_cyan);
    for (int k = 0; k < blocks; ++k) {
        int r = top + block_rows * k;
        // The block rule through the middle of the empty row above the block.
        const int block_rule_y = cell_h * (r - 2) + half_cell_h - rule_thickness / 2;
        if (k > 0) draw_rectangle(shape_filled, inner_x1, block_rule_y, inner_x2, block_rule_y + rule_thickness - 1);
        set_text_position(r, left);
        console_puts(labels[0]);
        dotted_horizontal(inner_x1, inner_x2, cell_h * r + half_cell_h);
        set_text_position(r + asked_row_offset, left);
        console_puts(labels[1]);
        dotted_horizontal(inner_x1, inner_x2, cell_h * (r + asked_row_offset) + half_cell_h);
        set_text_position(r + rate_row_offset, left);
        console_puts(labels[2]);
    }
    for (int i = 1; i < cols; ++i)
        dotted_vertical(cell_w * (left + w + cell_columns * i) - half_cell_w, inner_y1, inner_y2);
}

void show_result_page_of_forms(const char* forms, int remaining, const tally* tallies_from_first, int left,
                               int top, int w, int cols, int blocks) {
    int column = left + w;
    int k = 0;
    for (; k < blocks; ++k) {
        int r = top + block_rows * k;
        int from = k * cols;
        int in_row = remaining - from;
        if (in_row > cols) in_row = cols;
        if (in_row < 0) in_row = 0;

        set_text_position(r, column);
        set_text_colour(colour_cyan);
        for (int i = 0; i < in_row; ++i) {
            const char* form = forms + 2 * (from + i);
            console_printf("  %c%c ", form[0], form[1]);
        }
        for (int i = in_row; i < cols; ++i) console_puts(blank_cell);

        set_text_colour(colour_white);
        set_text_position(r + asked_row_offset, column);
        for (int i = 0; i < in_row; ++i) {
            const tally& t = tallies_from_first[from + i];
            char cell[6];
            format_asked_cell(t.correct + t.wrong, cell);
            console_puts(cell);
        }
        for (int i = in_row; i < cols; ++i) console_puts(blank_cell);

        set_text_position(r + rate_row_offset, column);
        for (int i = 0; i < in_row; ++i) {
            const tally& t = tallies_from_first[from + i];
            char cell[6];
            format_rate_cell(t.correct, t.correct + t.wrong, cell);
            console_puts(cell);
        }
        for (int i = in_row; i < cols; ++i) console_puts(blank_cell);

        if ((k + 1) * cols >= remaining) {
            ++k;
            break;
        }
    }
    // A fuller page before this one may have left blocks that this one does not reach.
    for (; k < blocks; ++k) {
        int r = top + block_rows * k;
        blank_row(r, column, cols);
        blank_row(r + asked_row_offset, column, cols);
        blank_row(r + rate_row_offset, column, cols);
    }
}

int show_result_pages(const char* pool, const tally* tallies) {
    std::string forms = display_forms(pool);
    constexpr int drill_most_blocks = 3;
    return show_result_pages_of_forms(forms.c_str(), static_cast<int>(forms.size() / 2), tallies, drill_most_blocks);
}

int show_result_pages_of_forms(const char* forms, int n, const tally* tallies, int most_blocks) {
    result_geometry g = result_geometry_for(n, most_blocks);
    // The last page in use is renamed "最終頁".
    const char* names[] = {"先頭頁", "第二頁", "第三頁", "第四頁", "第五頁", "第六頁", "第七頁", "第八頁", "最終頁"};
    constexpr int most_pages = sizeof names / sizeof names[0];
    if (g.pages > most_pages) g.pages = most_pages;

    if (g.pages > 0) {
        draw_result_frame(g.left, g.top, g.label_width, g.cols, g.blocks);
        if (g.pages < most_pages) names[g.pages - 1] = "最終頁";
        if (g.pages > 1)
            draw_pixel_box({cell_w * g.left - frame_left_px, cell_h * g.top - frame_top_px - page_name_height_px,
                            cell_w * (g.left + static_cast<int>(std::strlen(names[0]))) + frame_right_px,
                            cell_h * g.top - frame_top_px, page_name_band, colour_yellow, colour_magenta,
                            colour_black});
    }

    int page = 0;
    bool redraw = true;
    name_screen(results_screen);
    for (;;) {
        if (redraw && g.pages > 0) {
            if (g.pages > 1) {
                set_text_position(g.top - 2, g.left);
                set_text_colour(colour_green);
                console_puts(names[page]);
            }
            int first = page * g.blocks * g.cols;
            show_result_page_of_forms(forms + 2 * first, n - first, tallies + first, g.left, g.top, g.label_width,
                                      g.cols, g.blocks);
        }
        redraw = false;
        int key = read_key();
        if (character_of(key) == esc_character) return -2;
        int key_code = key_code_of(key);
        if (key_code == key_return_code) return -1;
        if (key_code == key_roll_up_code && page + 1 < g.pages) {
            ++page;
            redraw = true;
        } else if (key_code == key_roll_down_code && page > 0) {
            --page;
            redraw = true;
        }
    }
}
