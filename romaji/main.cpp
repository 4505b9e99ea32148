// The romaji program: romaji typing of common Japanese words, started by the menu's ローマ字 item.
#include "romaji/command_line.h"
#include "romaji/romaji_main.h"
#include "screen/program_help.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    answer_help_words(argc, argv, "romaji", romaji_usage);
    open_screen(argc, argv);
    romaji_main(argc, argv);
}
