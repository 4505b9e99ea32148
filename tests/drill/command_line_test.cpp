// The launch guard's name test and the options of the drill command line.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/key_groups.h"
#include "drill/lesson.h"

namespace {

// The name is what follows the last slash or backslash, less its extension, and case counts. Only
// the last dot starts an extension: ruda.tar.gz leaves ruda.tar and is refused, "ruda." leaves
// ruda and passes, .ruda leaves nothing. Dots in a folder's name don't matter, and a null word is
// refused.
TEST(LaunchGuard, OnlyRudaInLowerCase) {
    struct {
        const char* word0;
        bool runs;
    } cases[] = {
        {"ruda", true},          {"/usr/local/bin/ruda", true}, {"./ruda", true},
        {"ruda.exe", true},      {"C:\\KBD\\RUDA.EXE", false},  {"C:\\KBD\\ruda.exe", true},
        {"bin.d/ruda", true},    {"/opt/ruda.d/rudo", false},   {"/opt/x.y/ruda", true},
        {"ruda.tar.gz", false},  {"RUDA", false},                {"rudo", false},
        {"ruda2", false},        {"xruda", false},               {"", false},
        {"/", false},            {".ruda", false},               {"ruda.", true},
        {nullptr, false},
    };
    // The null case needs a text of its own here, since a null pointer can't be printed as a
    // string.
    for (const auto& c : cases) EXPECT_EQ(started_as_ruda(c.word0), c.runs) << (c.word0 ? c.word0 : "(null)");
}

// The names note_file was given, in order. It is shared by all the tests, so it is emptied before
// each one.
std::vector<std::string> opened;
// Takes the place of opening the statistics file: it notes the name, touches no disk and returns 0
// or an errno value. The name "locked" plays a file that can't be opened.
int note_file(const char* name) {
    opened.push_back(name);
    return std::string(name) == "locked" ? EACCES : 0;
}

// A command line with all it must leave behind: the failure, the options and the files opened.
struct options_case {
    std::vector<std::string> words;
    option_failure_kind failure;
    std::string failure_text;
    int16_t statistics_wanted;
    std::string file_name;
    int16_t time_limited;
    int32_t limit;
    std::vector<std::string> files_opened;
};

class Options : public ::testing::Test {
  protected:
    void SetUp() override { opened.clear(); }
};

// A bare number is minutes, so 5 gives 300 seconds; with a colon it is hours and minutes, so 00:10
// gives 600. The word after -time is always its value, even -101, whereas -file followed by
// another option or by nothing takes STATISTC.KBD. When an option is repeated the last one holds,
// though both files are opened. Words are handled left to right, and a failure stops the walk but
// keeps what was set before it.
TEST_F(Options, Walk) {
    const options_case cases[] = {
        {{"ruda", "lhj", "+", "rhj"}, options_read, "", 0, "", 0, 0, {}},
        {{"ruda", "lhj", "-time", "00:10"}, options_read, "", 0, "", 1, 600, {}},
        {{"ruda", "lhj", "-file"}, options_read, "", 1, "STATISTC.KBD", 0, 0, {"STATISTC.KBD"}},
        {{"ruda", "lhj", "-file", "-time", "5"}, options_read, "", 1, "STATISTC.KBD", 1, 300, {"STATISTC.KBD"}},
        {{"ruda", "lhj", "-file", "-101"}, options_read, "", 1, "STATISTC.KBD", 0, 0, {"STATISTC.KBD"}},
        {{"ruda", "lhj", "-file", "a.txt", "-file", "b.txt"}, options_read, "", 1, "b.txt", 0, 0, {"a.txt", "b.txt"}},
        {{"ruda", "lhj", "-time", "5", "-time", "1:00"}, options_read, "", 0, "", 1, 3600, {}},
        {{"ruda", "lhj", "-time"}, practice_time_missing_value, "", 0, "", 0, 0, {}},
        {{"ruda", "lhj", "-time", "-101"}, practice_time_bad_value, "-101", 0, "", 0, 0, {}},
        {{"ruda", "lhj", "-time", "1h30"}, practice_time_bad_value, "1h30", 0, "", 0, 0, {}},
        // The file named first is made before the practice time fails, and not after.
        {{"ruda", "lhj", "-file", "s.kbd", "-time"}, practice_time_missing_value, "", 1, "s.kbd", 0, 0, {"s.kbd"}},
        {{"ruda", "lhj", "-time", "x", "-file", "s.kbd"}, practice_time_bad_value, "x", 0, "", 0, 0, {}},
        {{"ruda", "lhj", "-file", "locked", "-time", "5"}, file_cannot_open, "locked", 0, "locked", 0, 0, {"locked"}},
        // A word after an option is no part of the lesson and no option either.
        {{"ruda", "lhj", "-time", "5", "stray", "30"}, options_read, "", 0, "", 1, 300, {}},
        {{"ruda", "-time", "5"}, options_read, "", 0, "", 1, 300, {}},
        {{"ruda"}, options_read, "", 0, "", 0, 0, {}},
    };
    for (const options_case& c : cases) {
        // SetUp runs once for the whole table, so the list must be emptied for each case too.
        opened.clear();
        // Starts from zeros, which the expected values rely on for options not given.
        drill_options options{};
        option_failure failure = read_options(c.words, &options, note_file);
        std::string shown;
        for (const std::string& w : c.words) shown += w + " ";
        EXPECT_EQ(failure.kind, c.failure) << shown;
        EXPECT_EQ(failure.text, c.failure_text) << shown;
        EXPECT_EQ(options.statistics_wanted, c.statistics_wanted) << shown;
        EXPECT_EQ(options.file_name, c.file_name) << shown;
        EXPECT_EQ(options.time_limited, c.time_limited) << shown;
        EXPECT_EQ(options.limit, c.limit) << shown;
        EXPECT_EQ(opened, c.files_opened) << shown;
    }
}

// A name of 300 characters reaches both the options and the opener uncut.
TEST_F(Options, LongFileNamesAreKept) {
    std::string name(300, 'n');
    drill_options options{};
    read_options({"ruda", "a", "-file", name}, &options, note_file);
    EXPECT_EQ(options.file_name, name);
    EXPECT_EQ(opened.back(), name);
}

// The layout decides which characters d4 stands for, so -101 must act on the lesson even when it
// comes after other options.
TEST_F(Options, The101KeyLayoutCoversTheWholeLineWhereverItStands) {
    char* us_d4 = group_characters("d4", keyboard_101);
    for (std::vector<std::string> words : {std::vector<std::string>{"ruda", "d4", "-101", "-file", "f"},
                                           std::vector<std::string>{"ruda", "d4", "-file", "f", "-101"}}) {
        drill_options options{};
        read_options(words, &options, note_file);
        EXPECT_EQ(options.keyboard, keyboard_101);
        // The whole line is read for options first; the lesson is built after that, with the
        // layout found.
        lesson built = build_lesson(words, options.keyboard);
        EXPECT_EQ(built.sections[0], us_d4);
        EXPECT_EQ(options.file_name, "f");
    }
    // group_characters hands over memory that the caller frees.
    free(us_d4);
}

}  // namespace
