// The menu's page loop: one page at a time with its tabs, until an item is chosen or ESC.
#pragma once

#include "menu/catalogue.h"

struct menu_choice {
    int page;
    int item;  // the chosen item's index, or quit_wanted (-3) for ESC
};

// Runs the pages from page 0 on a screen that shows the frame. Leaves the chosen page on it.
menu_choice run_page_loop(const menu_catalogue& catalogue);
