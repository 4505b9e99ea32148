/*
 * Answers the help words from argv[1] alone: a match prints to standard output and leaves through
 * finish_output, which picks the exit status; without one, control returns to the caller.
 */
#include "screen/program_help.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef RUDATYPE_VERSION
#error "the build defines RUDATYPE_VERSION from the project's version"
#endif

const char rudatype_version[] = RUDATYPE_VERSION;

namespace {

// A null text matches nothing, so strcmp never sees it.
bool is_word(const char* text, const char* word) { return text && std::strcmp(text, word) == 0; }

// Standard output may be a full disk or a closed pipe: say so rather than end as if all was said.
[[noreturn]] void finish_output(const char* program) {
    // Buffered text may fail only when flushed, while ferror catches a write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Saved before fprintf, which may change errno.
        int cause = errno;
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(cause));
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

void answer_help_words(int argc, char** argv, const char* program, std::string (*usage)(int argc, char** argv)) {
    if (argc < 2) return;
    const char* word = argv[1];
    bool help = is_word(word, "--help") || is_word(word, "-h");
    bool version = is_word(word, "--version");
    if (!help && !version) return;
    if (help) {
        std::string text = usage(argc, argv);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        std::printf("%s (Rudatype) %s\n", program, rudatype_version);
    }
    finish_output(program);
}
