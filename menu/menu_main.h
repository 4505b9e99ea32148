// The menu program from start to end: catalogue, screen, arguments, welcome panel, frame, the
// page loop, and quitting or handing over to the chosen lesson.
#pragma once

#include <optional>

#include "menu/catalogue.h"
#include "screen/menu_place.h"

struct menu_arguments {
    bool show_welcome;
    bool keyboard_101;
};

// Reads the menu command line: "Do_Not_Display_Welcome_Panel" and "-101", exactly as written;
// anything else is ignored.
menu_arguments read_menu_arguments(int argc, char** argv);

// The place the menu opens at: the one handed back with the return of a program it started
// (return_to_menu) where that names an item of the catalogue, else the first item of page 0;
// the 101-key layout when the arguments or the handed place choose it.
menu_place opening_place(const menu_catalogue& catalogue, const menu_arguments& arguments,
                         const std::optional<menu_place>& handed);

// Gives the exit status: 0 after ESC, or 1 when a drill of the session lost its record; 255 when
// the drill program (or, after f·1, the history program rireki) could not be started.
int run_menu(int argc, char** argv);
