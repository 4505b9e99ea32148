// The menu program from start to end: catalogue, screen, arguments, welcome panel, frame, the
// page loop, and quitting or handing over to the chosen lesson.
#pragma once

struct menu_arguments {
    bool show_welcome;
    bool keyboard_101;
};

// Reads the menu command line: "Do_Not_Display_Welcome_Panel" and "-101", exactly as written;
// anything else is ignored.
menu_arguments read_menu_arguments(int argc, char** argv);

// Gives the exit status: 0 after ESC, 255 when the drill program could not be started.
int run_menu(int argc, char** argv);
