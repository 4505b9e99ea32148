// The hand-over of a chosen item: the prompts its modifiers ask for, the command text, and the
// start of the drill program or of the outside program romaji in place of the menu.
#pragma once

#include "menu/catalogue.h"

// Starts a program in place of the menu; gives -1 when the start failed. The arguments are those
// after argument 0.
using program_starter = int (*)(const char* name, const char* const* args, int nargs);

// Runs the launch of item. Comes back only when every start it tried failed, the last one that
// of the drill program; gives -1 then.
int launch_menu_item(const menu_item& item, bool keyboard_101, program_starter start);
