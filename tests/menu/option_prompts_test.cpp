#include "menu/option_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu_keys.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

TEST(RefusedOption, OnlyFileAndTimeOnFiveCharactersPass) {
    struct {
        const char* line;
        const char* refused;  // null: accepted
    } cases[] = {
        {"", nullptr},
        {"lhj + rhj", nullptr},
        {"lhj + rhj -time 00:10 -file x.txt", nullptr},
        {"lhj -timeout", nullptr},
        {"lhj -file -verbose", "-verbose"},  // the search goes on after each option word
        {"lhj -101", "-101"},
        {"lhj -t", "-t"},
        {"lhj -verbose -x", "-verbose -x"},
        {"-time 1 -file a -q", "-q"},
    };
    for (const auto& c : cases) {
        const char* got = refused_option(c.line);
        if (!c.refused) EXPECT_EQ(got, nullptr) << c.line;
        else EXPECT_STREQ(got, c.refused) << c.line;
    }
}

TEST(RefusedOption, TheComplaintNamesAtMostFiveCharactersOfTheWord) {
    struct {
        const char* word;  // as refused_option gives it: from the "-" to the end of the line
        const char* named;
    } cases[] = {
        {"-verbose", "-verb"},
        {"-t", "-t"},
        {"-t foo", "-t"},
        {"-ab\tc", "-ab"},
        {"-101", "-101"},
        {"-あいう", "-あい"},
        {"-aあい", "-aあ"},  // five bytes would split い
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.word, refused_word_length(c.word)), c.named) << c.word;
}

int key_digit(char c) { return (c == '0' ? key_0 : key_1 + (c - '1')) << 8 | c; }

TEST(PracticeTimeEditor, DigitsAreClampedToElevenFiftyNine) {
    struct {
        const char* start;
        int position;
        int key;
        const char* want;
        int want_position;
    } cases[] = {
        {"00:00", 0, key_digit('2'), "10:00", 1},   // 2 on the first hour digit, second 0: 1
        {"00:00", 3, key_digit('9'), "00:50", 4},   // 9 on the first minute digit: 5
        {"05:00", 0, key_digit('1'), "05:00", 1},   // 1 on the first hour digit, second 5: 0
        {"01:00", 0, key_digit('1'), "11:00", 1},
        {"10:00", 1, key_digit('7'), "11:00", 3},   // with 1x, the second hour digit stops at 1
        {"00:00", 1, key_digit('7'), "07:00", 3},
        {"00:00", 4, key_digit('9'), "00:09", 0},   // the last position wraps to the first
        {"00:00", 0, key_up << 8, "10:00", 0},      // ↑ switches 0 and 1 while the second is 0-1
        {"10:00", 0, key_up << 8, "00:00", 0},
        {"03:00", 0, key_up << 8, "03:00", 0},      // and leaves it 0 while the second is 2 or more
        {"03:00", 0, key_down << 8, "03:00", 0},
        {"00:00", 1, key_down << 8, "09:00", 1},
        {"10:00", 1, key_up << 8, "11:00", 1},
        {"11:00", 1, key_up << 8, "10:00", 1},
        {"00:50", 3, key_up << 8, "00:00", 3},
        {"00:00", 3, key_down << 8, "00:50", 3},
        {"00:09", 4, key_up << 8, "00:00", 4},
        {"00:00", 4, key_right << 8, "00:00", 0},   // → on the last digit wraps to the first
        {"00:00", 0, key_left << 8, "00:00", 4},    // ← on the first wraps to the last
        {"00:00", 1, key_right << 8, "00:00", 3},   // the colon is stepped over both ways
        {"00:00", 3, key_left << 8, "00:00", 1},
        {"00:00", 1, key_space << 8 | ' ', "00:00", 1},
    };
    for (const auto& c : cases) {
        char digits[6];
        std::strcpy(digits, c.start);
        int position = c.position;
        EXPECT_EQ(edit_practice_time(digits, &position, c.key), 0);
        EXPECT_STREQ(digits, c.want) << c.start << " at " << c.position;
        EXPECT_EQ(position, c.want_position) << c.start << " at " << c.position;
    }
    // RETURN takes any time but the time of nothing.
    for (const char* time : {"00:01", "00:10", "01:00", "11:59"}) {
        char digits[6];
        std::strcpy(digits, time);
        int position = 0;
        EXPECT_EQ(edit_practice_time(digits, &position, 0x1C0D), 1) << time;
    }
    char digits[] = "00:00";
    int position = 3;
    EXPECT_EQ(edit_practice_time(digits, &position, 0x1C0D), 0);
    EXPECT_STREQ(digits, "00:00");
    EXPECT_EQ(position, 3);
}

TEST(AskPracticeTime, AppendsTheTimeAndClearsItsBox) {
    struct {
        std::vector<key_press> keys;
        const char* want;
    } cases[] = {
        {std::vector{return_key()} + typed("0001") + std::vector{return_key()}, "lhj + rhj -time 00:01"},
        {typed("0010") + std::vector{return_key()}, "lhj + rhj -time 00:10"},
        {typed("2999") + std::vector{return_key()}, "lhj + rhj -time 11:59"},
        {{special_key(key_left), special_key(key_up), special_key(key_up), return_key()}, "lhj + rhj -time 00:02"},
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(c.keys);
        set_video_mode(0x51);
        char buffer[command_buffer_size] = "lhj + rhj";
        ask_practice_time(buffer);
        EXPECT_STREQ(buffer, c.want);
        EXPECT_EQ(scripted_keys_left(), 0u);
        for (int column = 35; column <= 45; ++column) EXPECT_EQ(machine.text[11][column - 1].byte, ' ');
        for (const auto& cell : machine.text[14]) EXPECT_EQ(cell.byte, ' ');  // no refusal left
    }
}

TEST(AskFreeOptions, RefusesUntilTheLinePassesAndKeepsRoomForTheLayout) {
    // An option word and an unknown group code are each refused until the line holds neither.
    use_scripted_keys_on_screen(typed("lhj -101") + std::vector{return_key()} + typed("x") + typed("lhjj + rhj") +
                      std::vector{return_key()} + typed("x") + typed("lhj -time 5") + std::vector{return_key()});
    char buffer[command_buffer_size];
    ask_free_options(buffer, keyboard_101_option_length);
    EXPECT_STREQ(buffer, "lhj -time 5");
    EXPECT_EQ(scripted_keys_left(), 0u);
    // The complaint and its key prompt were blanked again.
    EXPECT_EQ(machine.text[12][0].byte, ' ');
    EXPECT_EQ(machine.text[14][0].byte, ' ');

    // An over-long line stops at the room left for " -101".
    use_scripted_keys_on_screen(typed("a" + std::string(199, ' ')) + std::vector{return_key()});
    ask_free_options(buffer, keyboard_101_option_length);
    EXPECT_EQ(std::strlen(buffer), command_text_limit - keyboard_101_option_length);
}

TEST(FreeOptions, UnknownCodesOfTheLessonAreFound) {
    struct {
        const char* line;
        int at;  // offset of the word found, -1 for none
    } cases[] = {
        {"lhj + rhj", -1},          {"kbrd", -1},           {"d4rs d1 + k1", -1},  {"", -1},
        {"  lhj  ", -1},            {"-time 5", -1},        {"+", -1},             {"lhjj", 0},
        {"lhj lhjj", 4},            {"lhj +rhj", 4},        {"q", 0},              {"LHJ", 0},
        // Past the first option the words are the options' values, not codes.
        {"lhj -file stat.txt", -1}, {"lhj -time 5 x", -1},  {"x -time 5", 0},      {"\xB6\xC5", 0},
        // The weak drills are codes too, for the 特別 item's line.
        {"nigate + lhj -time 5", -1}, {"nigatea", -1},    {"nigateb", 0},
    };
    for (const auto& c : cases) {
        const char* found = unknown_code(c.line);
        EXPECT_EQ(found ? found - c.line : -1, c.at) << c.line;
    }
    // The complaint names the word to its blank, cut short before half of a double-byte character.
    EXPECT_EQ(unknown_code_length("lhjj + rhj"), 4u);
    EXPECT_EQ(unknown_code_length(std::string(30, 'q').c_str()), shown_code_most);
    EXPECT_EQ(unknown_code_length((std::string(19, 'q') + "\x82\xA0").c_str()), 19u);
}

TEST(AskStatisticsFile, AppendsTheNameWithinTheRoomLeft) {
    struct {
        const char* start;
        std::string typed_name;
        size_t reserve;
        std::string want;
    } cases[] = {
        {"lhj", "stat.txt", 0, "lhj -file stat.txt"},
        {"lhj", "", 0, "lhj -file "},
        {"lhj", std::string(200, 'n'), 5, "lhj -file " + std::string(124 - 3 - 7 - 5, 'n')},
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(typed(c.typed_name) + std::vector{return_key()});
        char buffer[command_buffer_size];
        std::strcpy(buffer, c.start);
        ask_statistics_file(buffer, c.reserve);
        EXPECT_EQ(std::string(buffer), c.want);
        EXPECT_EQ(scripted_keys_left(), 0u);
    }
}

}  // namespace
