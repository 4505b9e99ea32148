// The history program rireki: the learner's runs, read back and shown as pages.
#include "rireki/rireki_main.h"
#include "screen/program_help.h"
#include "screen/screen.h"

namespace {

// The words answer_shell_words acts on; answer_help_words leaves them to it.
const char* const plain_words[] = {"--csv", "--json", nullptr};
const char* const words_taking_value[] = {"--import", nullptr};

}  // namespace

int main(int argc, char** argv) {
    answer_help_words(argc, argv, "rireki", rireki_usage, {plain_words, words_taking_value});
    answer_shell_words(argc, argv);
    open_screen(argc, argv);
    rireki_main(argc, argv);
}
