/*
 * Deals with help words before the screen opens, then returns the menu's status.
 */
#include "menu/menu_help.h"
#include "menu/menu_main.h"
#include "screen/program_help.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    answer_help_words(argc, argv, "rudo", menu_usage);
    open_screen(argc, argv);
    return run_menu(argc, argv);
}
