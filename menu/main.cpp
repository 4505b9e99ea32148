#include "menu/menu_main.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    open_screen(argc, argv);
    return run_menu(argc, argv);
}
