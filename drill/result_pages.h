// The result pages: every lesson character with the times it was asked and the rate of correct
// answers, in a grid of up to 13 cells by three blocks, turned with ROLL UP and ROLL DOWN.
#pragma once

#include <cstdint>

#include "drill/lesson.h"

struct result_geometry {
    int label_width;  // W: columns of the longest label
    int cols;         // cells per block row
    int blocks;       // blocks of three rows on a page
    int top;          // text row of the first block's characters
    int left;         // text column of the labels
    int pages;
};

// The grid for a pool of n characters in at most most_blocks blocks a page; n = 0 gives no pages.
result_geometry result_geometry_for(int n, int most_blocks = 3);

// The five columns of one cell in the times-asked row and in the rate row.
void format_asked_cell(int32_t asked, char out[6]);
void format_rate_cell(int32_t correct, int32_t asked, char out[6]);

void draw_result_frame(int left, int top, int label_width, int cols, int blocks);

// Shows the pages until RETURN (-1) or ESC (-2).
int show_result_pages(const char* pool, const tally* tallies);

// The same for characters given by their display forms, two bytes each (forms holds 2 * n
// bytes), in pages of at most most_blocks blocks and at most nine pages; the romaji program shows
// its kana this way.
void show_result_page_of_forms(const char* forms, int n, const tally* tallies_from_first, int left, int top,
                               int label_width, int cols, int blocks);
int show_result_pages_of_forms(const char* forms, int n, const tally* tallies, int most_blocks);
