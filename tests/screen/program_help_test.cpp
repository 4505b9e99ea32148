// Which word of a command line asks for the usage, the version, or is an unknown long option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/program_help.h"

namespace {

TEST(ProgramHelp, HelpWordsAnywhereButInOptionValues) {
    // The index counts as in argv, where 0 is the program's own name. In the case with -file, -h
    // and --help, word 3 is taken as the file name, so the answer is word 4.
    struct {
        std::vector<std::string> words;
        help_word_kind kind;
        int index;
    } cases[] = {
        {{"ruda", "--help"}, help_wanted, 1},
        {{"ruda", "lhj", "--help"}, help_wanted, 2},
        {{"ruda", "-time", "0", "-h"}, help_wanted, 3},
        {{"rudo", "-101", "--version"}, version_wanted, 2},
        {{"romaji", "--bogus"}, unknown_long_option, 1},
        // Help is answered even after an unknown word; an unknown word is named only without it.
        {{"ruda", "--bogus", "--help"}, help_wanted, 2},
        {{"ruda", "--x", "--y"}, unknown_long_option, 1},
        {{"ruda", "--"}, unknown_long_option, 1},
        // The values of -file and -time are a file name and a time, whatever they read.
        {{"ruda", "lhj", "-file", "--help"}, no_help_word, 0},
        {{"ruda", "lhj", "-file", "-h", "--help"}, help_wanted, 4},
        {{"ruda", "-time", "--version"}, no_help_word, 0},
        {{"ruda", "lhj", "-101", "-x", "-help", "---"}, unknown_long_option, 5},
        {{"ruda", "lhj", "-101", "-x", "-help", "help"}, no_help_word, 0},
        {{"ruda"}, no_help_word, 0},
        {{"ruda", "-file"}, no_help_word, 0},
    };
    // Not const, because argv needs pointers to writable characters. They point into the words of
    // the case, which outlive the call.
    for (auto& c : cases) {
        std::vector<char*> argv;
        std::string shown;
        for (std::string& word : c.words) {
            argv.push_back(word.data());
            shown += word + " ";
        }
        // No null pointer ends this argv, unlike the one main receives, so the search has to keep
        // to the count.
        const help_word found = find_help_word(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(found.kind, c.kind) << shown;
        // The index means something only when a word was found.
        if (c.kind != no_help_word) {
            EXPECT_EQ(found.index, c.index) << shown;
        }
    }
}

TEST(ProgramHelp, AProgramsOwnLongWordsAreNotUnknown) {
    // Each list ends with a null pointer, which marks its length.
    static const char* const plain[] = {"--csv", "--json", nullptr};
    // A word in this list also claims the word after it, so --odd-name.kbd passes as the value of
    // --import and is not reported as unknown. Own words must match whole: --csvx is still unknown
    // although it begins with --csv.
    static const char* const taking_value[] = {"--import", nullptr};
    const own_long_words own = {plain, taking_value};
    struct {
        std::vector<std::string> words;
        help_word_kind kind;
        int index;
    } cases[] = {
        {{"rireki", "--csv"}, no_help_word, 0},
        {{"rireki", "--import", "--odd-name.kbd"}, no_help_word, 0},
        {{"rireki", "--import", "a.kbd", "--help"}, help_wanted, 3},
        {{"rireki", "--json", "--xml"}, unknown_long_option, 2},
        {{"rireki", "--csvx"}, unknown_long_option, 1},
    };
    for (auto& c : cases) {
        std::vector<char*> argv;
        for (std::string& word : c.words) argv.push_back(word.data());
        // The third argument adds the program's own words to the search; the test above calls
        // without it.
        const help_word found = find_help_word(static_cast<int>(argv.size()), argv.data(), own);
        EXPECT_EQ(found.kind, c.kind) << c.words.back();
        if (c.kind != no_help_word) {
            EXPECT_EQ(found.index, c.index) << c.words.back();
        }
    }
}

}  // namespace
