#include "menu/menu_main.h"

#include <cstring>

#include "menu/catalogue.h"
#include "menu/launch.h"
#include "menu/menu_frame.h"
#include "menu/menu_page.h"
#include "menu/page_loop.h"
#include "menu/welcome_panel.h"
#include "screen/localized.h"
#include "screen/program_screen.h"
#include "screen/screen.h"

menu_arguments read_menu_arguments(int argc, char** argv) {
    menu_arguments arguments{true, false};
    // Starts at 1 to pass over the program name; the words may come in either order.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "Do_Not_Display_Welcome_Panel") == 0) arguments.show_welcome = false;
        if (std::strcmp(argv[i], "-101") == 0) arguments.keyboard_101 = true;
    }
    return arguments;
}

menu_place opening_place(const menu_catalogue& catalogue, const menu_arguments& arguments,
                         const std::optional<menu_place>& handed) {
    menu_place place = menu_first_place;
    // The environment comes from outside: a place the catalogue does not have is not taken.
    if (handed && handed->page < catalogue.page_count && handed->item < catalogue.pages[handed->page].item_count)
        place = *handed;
    place.keyboard_101 = arguments.keyboard_101 || place.keyboard_101;
    return place;
}

int run_menu(int argc, char** argv) {
    const menu_catalogue& catalogue = build_catalogue();
    set_up_program_screen();
    const menu_arguments arguments = read_menu_arguments(argc, argv);
    const menu_place opening = opening_place(catalogue, arguments, handed_menu_place());
    if (arguments.show_welcome) show_welcome_panel();
    draw_menu_frame();

    const menu_choice choice = run_page_loop(catalogue, opening.page, opening.item);
    if (choice.item == quit_wanted) {
        restore_dos_screen();
        // A drill of this session that lost its record came back here: the session failed.
        return session_exit_status();
    }
    if (choice.item == history_wanted) {
        // The history hands the place back too: the menu opens on the item lit when f·1 came.
        hand_on_menu_place({choice.page, selected_item, opening.keyboard_101});
        start_program("rireki", nullptr, 0);
        // Only a history program that could not be started comes back here.
        restore_dos_screen();
        say_at_exit((std::string("rudo: ") + localized("cannot start rireki")).c_str());
        return 255;
    }
    // Whatever the launch starts hands the place back with its return.
    hand_on_menu_place({choice.page, choice.item, opening.keyboard_101});
    launch_menu_item(catalogue.pages[choice.page].items[choice.item], opening.keyboard_101, start_program);
    // Only a drill program that could not be started comes back here.
    restore_dos_screen();
    say_at_exit((std::string("rudo: ") + localized("cannot start ruda")).c_str());
    return 255;
}
