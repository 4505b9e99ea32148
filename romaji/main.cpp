// The romaji program: romaji typing of common Japanese words, started by the menu's ローマ字 item.
#include <cstdio>
#include <string>
#include <vector>

#include "romaji/command_line.h"
#include "romaji/romaji_main.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    // The usage goes to the shell before any screen is opened.
    std::vector<std::string> words(argv, argv + argc);
    if (read_romaji_arguments(words).kind == romaji_arguments_usage) {
        std::fputs(romaji_usage, stdout);
        return 0;
    }
    open_screen(argc, argv);
    romaji_main(argc, argv);
}
