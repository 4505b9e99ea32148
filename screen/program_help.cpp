/*
 * Answers the help and version words of a command line and refuses unknown long options. The scan
 * only classifies the words; answer_help_words then prints and ends the program, or returns when
 * there is nothing to answer. Answers on standard output leave through one exit that checks the
 * writing, while a refusal goes to standard error with its own status.
 */
#include "screen/program_help.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/shown_text.h"

#include "screen/localized.h"

#ifndef RUDATYPE_VERSION
#error "the build defines RUDATYPE_VERSION from the project's version"
#endif

const char rudatype_version[] = RUDATYPE_VERSION;

namespace {

bool is_word(const char* text, const char* word) { return text && std::strcmp(text, word) == 0; }

bool is_one_of(const char* text, const char* const* words) {
    for (; words && *words; ++words)
        if (is_word(text, *words)) return true;
    return false;
}

// Standard output may be a full disk or a closed pipe: say so rather than end as if all was said.
[[noreturn]] void finish_output(const char* program) {
    // Output may still sit in the buffer, so it is flushed here, while a failure can still change
    // the exit status.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Kept at once, since the calls that build the message may change errno.
        int cause = errno;
        std::string why = localized_format("cannot write to standard output: %s", std::strerror(cause));
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

help_word find_help_word(int argc, char** argv, const own_long_words& own) {
    static const char* const taking_value[] = {"-file", "-time", nullptr};
    help_word unknown = {no_help_word, 0};
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!word) continue;
        if (is_one_of(word, taking_value) || is_one_of(word, own.taking_value)) {
            // Steps over the value, so "-file --help" asks for nothing. When the option is the
            // last word, the loop simply ends.
            ++i;
            continue;
        }
        if (is_word(word, "--help") || is_word(word, "-h")) return {help_wanted, i};
        if (is_word(word, "--version")) return {version_wanted, i};
        // Only remembered, not returned, because a later help word wins: "--foo --help" gives
        // help_wanted with index 2. The first unknown word is the one kept.
        if (unknown.kind == no_help_word && std::strncmp(word, "--", 2) == 0 && !is_one_of(word, own.plain))
            unknown = {unknown_long_option, i};
    }
    return unknown;
}

void answer_help_words(int argc, char** argv, const char* program, std::string (*usage)(int argc, char** argv),
                       const own_long_words& own) {
    const help_word found = find_help_word(argc, argv, own);
    if (found.kind == no_help_word) return;
    if (found.kind == unknown_long_option) {
        std::string text = usage(argc, argv);
        std::string why = localized_format("unknown option %s", quoted_word(argv[found.index]).c_str());
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::exit(usage_refused_status);
    }
    if (found.kind == help_wanted) {
        std::string text = usage(argc, argv);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        std::printf("%s (Rudatype) %s\n", program, rudatype_version);
    }
    finish_output(program);
}
