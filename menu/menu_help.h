// The menu program's usage text for the shell.
#pragma once

#include <string>

// The text of "rudo --help": the menu's words, the keys and the settings.
std::string menu_usage(int argc, char** argv);
