/*
 * Builds the settings struct anew on each call and returns it by value, from three sources: a
 * choice looked up by name, yes-or-no answers drawn from what the environment says, and two fields
 * copied from the keyboard settings. The terminal itself is asked nothing here.
 */
#include "platform/terminal/terminal_settings.h"

#include <cstring>

#include "platform/system/keyboard_settings.h"
#include "platform/system/settings.h"

namespace {

// The terminals known to draw the block characters themselves, sextants among them, whatever
// the font holds.
bool names_sextant_terminal() {
    return setting_starts_with("TERM", "xterm-kitty") || setting_starts_with("TERM", "foot") ||
           setting_starts_with("TERM", "contour") || setting_starts_with("TERM_PROGRAM", "WezTerm");
}

// The whole value has to match, case included: "truecolor" counts, "TrueColor" does not. A null
// text means no, and is tested first because strcmp cannot take null.
bool says_true_colour() {
    const char* colour_term = setting_text("COLORTERM");
    return colour_term && (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
}

}  // namespace

terminal_settings read_terminal_settings() {
    static const named_choice<terminal_graphics_choice> choices[] = {{"auto", terminal_graphics_auto},
                                                                     {"cells", terminal_graphics_cells},
                                                                     {"sixel", terminal_graphics_sixel},
                                                                     {"kitty", terminal_graphics_kitty}};
    terminal_settings s;
    s.graphics = setting_choice("RUDATYPE_TERMINAL_GRAPHICS", choices,
                                "unknown terminal graphics; give auto, cells, sixel or kitty");
    s.true_colour = says_true_colour();
    s.sextants = names_sextant_terminal();
    const keyboard_settings keyboard = read_keyboard_settings();
    s.layout = keyboard.layout;
    s.keyboard_picture = keyboard.picture;
    return s;
}
