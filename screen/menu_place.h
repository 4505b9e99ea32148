// Where the learner left the menu, and the keyboard the drills are on. The menu hands the place
// to the program it starts (the drill, romaji, the history) in the environment, and that program
// hands it back when it starts the menu again, so that both command lines stay as written
// ("rudo Do_Not_Display_Welcome_Panel") and the menu opens where it was left, on the same layout.
#pragma once

#include <optional>
#include <string>

struct menu_place {
    int page;
    int item;           // the item lit on that page
    bool keyboard_101;  // every drill on the 101-key layout, as after "rudo -101"
};

// The menu's own start: the first page, its first item, the JIS layout.
constexpr menu_place menu_first_place = {0, 0, false};

// The hand-over field the place travels in (RUDATYPE_HANDOVER_MENU_PLACE). Its text is the
// page, the item and the layout, one blank between them: "12 3 101" or "0 0 jis".
extern const char menu_place_field[];

// Page and item numbers read are below this; the menu checks them against its catalogue.
constexpr int menu_place_number_limit = 1000;

// The place a text gives, or nothing unless it has exactly the form above.
std::optional<menu_place> read_menu_place(const char* text);
std::string menu_place_text(const menu_place& place);

// The place handed to this program, or nothing where none was (or one that cannot be read: the
// environment comes from outside and may hold anything).
std::optional<menu_place> handed_menu_place();

// Hands place to the program started next.
void hand_on_menu_place(const menu_place& place);

// The way back from a program the menu started: the menu, without its welcome panel, in place of
// this program, on the page and item this program was handed (the first page where none was) and
// on layout keyboard_101. Gives -1 only when the menu could not be started.
int return_to_menu(bool keyboard_101);
