// The lesson catalogue: the menu pages of items, each a caption on the screen and a command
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

// How a page's four tabs name it: lying, with the page's own numeral (一 to 十 for pages 0 to
// 9); lying, with 十 and the numeral of the page less ten; or upright, the same in a column.
enum tab_style : uint8_t { tab_units, tab_tens, tab_upright };

// One page as the catalogue writes it. Pages of one section share their caption list.
struct page_row {
    int columns;                   // items per line, 1-4
    const char* title;             // null on pages without a title
    const char* const* captions;   // Shift-JIS, ended by null
    const char* const* commands;   // one per caption, ended by null
    tab_style tab;
};

struct menu_catalogue {
    menu_page* pages;
    int16_t page_count;
    const menu_section* sections;  // in page order
    int16_t section_count;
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

// All pages and their sections, from the catalogue's rows. Builds them on the first call; later
// calls give the same.
const menu_catalogue& build_catalogue();

// The section page belongs to, or null for a page of no section (pages 0 and 15).
const menu_section* section_of_page(const menu_catalogue& catalogue, int page);

// The style of page's tabs, and the numeral they show it by (0 for 一).
tab_style page_tab_style(int page);
int page_tab_numeral(int page);
