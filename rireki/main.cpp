// The history program rireki: the learner's runs, read back and shown as pages.
#include "rireki/rireki_main.h"
#include "screen/program_help.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    answer_help_words(argc, argv, "rireki", rireki_usage);
    answer_shell_words(argc, argv);
    open_screen(argc, argv);
    rireki_main(argc, argv);
}
