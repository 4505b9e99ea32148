// One menu page on the screen: its item boxes and title, the highlight moved over the items with
// the cursor keys, and the page taken off again.
#pragma once

#include <cstdint>

#include "menu/catalogue.h"

// What select_menu_item gives besides an item index.
constexpr int next_page_wanted = -1;
constexpr int previous_page_wanted = -2;
constexpr int quit_wanted = -3;
// f·1: the learner's history, the program rireki.
constexpr int history_wanted = -4;

// The highlighted item; it outlives a page so that the next page of a section keeps it.
extern int16_t selected_item;

// Draws the title, and with draw_items non-zero the item boxes and captions first.
void draw_menu_page(const menu_page& page, int draw_items);

// Runs the highlight until RETURN (the item's index), ROLL UP (-1), ROLL DOWN (-2), ESC (-3) or
// f·1 (-4).
// keep = 0 starts on item 0, keep = 1 on the item highlighted on the previous page.
int select_menu_item(const menu_page& page, int keep);

// The selection arithmetic of one key: the new highlighted index for a cursor key, or the index
// unchanged for any other key.
int move_selection(int selected, int key_code, int item_count, int columns);

// Removes the title, and with erase_items non-zero the item boxes and captions too.
void erase_menu_page(const menu_page& page, int erase_items);

// Prints every "→" of a caption printed at (row, column) again in cyan; keeps the text colour.
void draw_caption_arrows(const char* caption, int row, int column);
