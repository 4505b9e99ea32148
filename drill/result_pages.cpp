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
constexpr int cell_width = 5;
constexpr int grid_right_column = 76;
const char blank_cell[] = "     ";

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
    return {8 * left - 18, 16 * top - 25, 8 * (left + w + cell_width * cols) + 2, 16 * (top + 6 * blocks) - 23};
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
    if (cell_width * n + g.label_width <= grid_right_column) {
        g.cols = n;
        g.blocks = 1;
    } else {
        g.cols = (grid_right_column - g.label_width) / cell_width;
        int rows_needed = (n + g.cols - 1) / g.cols;
        g.blocks = rows_needed < most_blocks ? rows_needed : most_blocks;
    }
    g.top = 25 - 6 * g.blocks;
    g.left = centred_column(cell_width * g.cols + g.label_width);
    int page_size = g.blocks * g.cols;
    g.pages = (n + page_size - 1) / page_size;
    return g;
}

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
    draw_pixel_box(box.x1, box.y1, box.x2, box.y2, 5, colour_yellow, colour_magenta, colour_black);
    set_draw_colour(colour_magenta);
    draw_rectangle(shape_filled, 8 * (left + w) - 5, box.y1 + 5, 8 * (left + w) - 3, box.y2 - 5);
    set_text_colour(colour_cyan);
    for (int k = 0; k < blocks; ++k) {
        int r = top + 6 * k;
        if (k > 0) draw_rectangle(shape_filled, box.x1 + 5, 16 * (r - 2) + 7, box.x2 - 5, 16 * (r - 2) + 9);
        set_text_position(r, left);
        console_puts(labels[0]);
        dotted_horizontal(box.x1 + 5, box.x2 - 5, 16 * r + 8);
        set_text_position(r + 2, left);
        console_puts(labels[1]);
        dotted_horizontal(box.x1 + 5, box.x2 - 5, 16 * (r + 2) + 8);
        set_text_position(r + 4, left);
        console_puts(labels[2]);
    }
    for (int i = 1; i < cols; ++i) dotted_vertical(8 * (left + w + cell_width * i) - 4, box.y1 + 5, box.y2 - 5);
}

void show_result_page_of_forms(const char* forms, int remaining, const tally* tallies_from_first, int left,
                               int top, int w, int cols, int blocks) {
    int column = left + w;
    int k = 0;
    for (; k < blocks; ++k) {
        int r = top + 6 * k;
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
        set_text_position(r + 2, column);
        for (int i = 0; i < in_row; ++i) {
            const tally& t = tallies_from_first[from + i];
            char cell[6];
            format_asked_cell(t.correct + t.wrong, cell);
            console_puts(cell);
        }
        for (int i = in_row; i < cols; ++i) console_puts(blank_cell);

        set_text_position(r + 4, column);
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
        int r = top + 6 * k;
        blank_row(r, column, cols);
        blank_row(r + 2, column, cols);
        blank_row(r + 4, column, cols);
    }
}

int show_result_pages(const char* pool, const tally* tallies) {
    std::string forms = display_forms(pool);
    return show_result_pages_of_forms(forms.c_str(), static_cast<int>(forms.size() / 2), tallies, 3);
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
            draw_pixel_box(8 * g.left - 18, 16 * g.top - 57, 8 * (g.left + static_cast<int>(std::strlen(names[0]))) + 2,
                           16 * g.top - 25, 4, colour_yellow, colour_magenta, colour_black);
    }

    int page = 0;
    bool redraw = true;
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
        if ((key & 0xFF) == esc_character) return -2;
        int key_code = (key >> 8) & 0xFF;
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
