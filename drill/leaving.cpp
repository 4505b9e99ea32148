// The ways out of the drill program that the history program takes too: the screen as DOS
// expects it, and back to the menu. Apart from the drill itself, so that the history program
// links no more of the drill than these.
#include "drill/drill_main.h"

#include <cstdlib>
#include <string>

#include "screen/localized.h"
#include "screen/menu_place.h"
#include "screen/program_screen.h"
#include "screen/screen.h"

namespace {

bool screen_restored = false;

}  // namespace

void start_menu(const char* program, bool keyboard_101) {
    return_to_menu(keyboard_101);
    // Only a failed start comes back; the interrupted run is over, so end cleanly.
    restore_screen();
    say_at_exit((std::string(program) + ": " + localized("cannot start rudo")).c_str());
    std::exit(session_exit_status());
}

void restore_screen() {
    if (screen_restored) return;
    screen_restored = true;
    restore_dos_screen();
}
