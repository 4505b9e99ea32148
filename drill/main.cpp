// The drill program ruda.
#include "drill/drill_help.h"
#include "drill/drill_main.h"
#include "screen/program_help.h"
#include "screen/screen.h"

// Help words are dealt with before open_screen, ahead of any drill set-up.
int main(int argc, char** argv) {
    answer_help_words(argc, argv, "ruda", drill_usage);
    open_screen(argc, argv);
    drill_main(argc, argv);
}
