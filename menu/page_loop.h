// The menu's page loop: one page at a time with its tabs, until an item is chosen or ESC.
#pragma once

#include "menu/catalogue.h"

struct menu_choice {
    int page;
    int item;  // the chosen item's index, quit_wanted (-3) for ESC or history_wanted (-4) for f·1
};

// Runs the pages on a screen that shows the frame, from page first_page drawn whole with item
// first_item lit (an index the page has). Leaves the chosen page on the screen.
menu_choice run_page_loop(const menu_catalogue& catalogue, int first_page = 0, int first_item = 0);
