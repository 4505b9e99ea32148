// The lesson catalogue: 16 menu pages of items, each a caption on the screen and a command
// string, laid out once at start-up and never changed afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

struct menu_item {
    int16_t row;       // text row of the caption, 1-25
    int16_t column;    // text column of its first character, 1-80
    int16_t x;         // seed of the highlight fill: centre of the first caption cell
    int16_t y;
    char* caption;     // Shift-JIS, full-width characters only
    char* command;     // ASCII: a lesson, "romaji_typing" or "special_option"
};

struct menu_page {
    menu_item* items;
    char* title;       // null on pages without a title
    int16_t title_row;
    int16_t title_column;
    int16_t item_count;
    int16_t columns;   // items per line, 1-4
};

// A run of pages that share captions and layout and differ only in commands and titles.
struct menu_section {
    int16_t first;
    int16_t last;
};

constexpr int menu_page_count = 16;
constexpr int menu_section_count = 5;

struct menu_catalogue {
    menu_page* pages;
    int16_t page_count;
    menu_section sections[menu_section_count];
};

// One (caption, command) pair of a page as written in the catalogue; a list of them ends with
// an empty caption.
struct menu_pair {
    const char* caption;
    const char* command;
};

// A newly allocated copy of text; on a failed allocation a message on the console and null.
char* LoadString(const char* text);

// Lays out and fills one page from its columns, its title (or null) and its pairs. A page whose
// item array cannot be allocated has no items, and its title stands where it would have stood.
void add_menu_page(int columns, const char* title, menu_page* page, const menu_pair* pairs);

// How add_menu_page allocates a page's item array, zeroed: calloc, or a stand-in that fails.
extern void* (*allocate_menu_items)(size_t count, size_t size);

// All 16 pages and the five sections. Builds them on the first call; later calls give the same.
const menu_catalogue& build_catalogue();

// The section page belongs to, or null for pages 0 and 15.
const menu_section* section_of_page(const menu_catalogue& catalogue, int page);
