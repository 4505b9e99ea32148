// The drill run, driven one key at a time: judging, repeating, feedback, tallies, the marker,
// the lesson-characters screen and the practice time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/drill_run.h"
#include "drill/key_groups.h"
#include "drill/lesson.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/strings.h"
#include "screen/screen_machine.h"
#include "tests/screen/screen_text.h"

namespace {

machine_planes& machine = screen_machine();

constexpr int64_t start_clock = 741880980;

// The key press that types character c, as the keyboard gives it.
int typing(char c) {
    switch (c) {
        case '\b': return 0x0E08;
        case '\t': return 0x0F09;
        case '\r': return 0x1C0D;
        default: return 0x2000 | static_cast<uint8_t>(c);  // the key code does not matter here
    }
}

struct drill_fixture : public ::testing::Test {
    void SetUp() override {
        use_scripted_keys_on_screen({}, start_clock);
    }
    void start(std::vector<std::string> words, drill_options with = {}) {
        words.insert(words.begin(), "ruda");
        options = with;
        drill_lesson = build_lesson(words, options.keyboard);
        start_run(&run, &drill_lesson, &options);
        start_question(&run);
    }
    // Types text at the question, one key a position, the marker drawn before each key.
    void type(const std::string& text) {
        for (char c : text) {
            mark_position(&run);
            ASSERT_EQ(take_key(&run, typing(c)), key_taken);
        }
    }
    const tally& tally_of(char c) { return drill_lesson.tallies[pool_index(drill_lesson, static_cast<uint8_t>(c))]; }

    drill_options options{};
    lesson drill_lesson;
    drill_run run;
};

TEST(ClassifyKey, ByCharacterAndKeyCode) {
    struct {
        int key;
        key_meaning_kind kind;
        uint8_t character;
    } cases[] = {
        {0x1E61, answer_key, 'a'},  {0x3420, answer_key, ' '},  {0x00B1, answer_key, 0xB1},
        {0x1C0D, answer_key, 13},   {0x0E08, answer_key, 8},    {0x0F09, answer_key, 9},
        {0x3A00, answer_key, 1},    {0x3B00, answer_key, 2},    {0x3C00, answer_key, 3},
        {0x3D00, answer_key, 4},    {0x3F00, help_key, 0},      {0x001B, end_key, 0},
        {0x621B, end_key, 0},       {0x3600, ignored_key, 0},   {0x6200, ignored_key, 0},
        {0x1E01, ignored_key, 0},   {0x007F, ignored_key, 0},   {0x1C1B, answer_key, 0x1B},
        {0x00FF, answer_key, 0xFF},
    };
    for (const auto& c : cases) {
        key_meaning m = classify_key(c.key);
        EXPECT_EQ(m.kind, c.kind) << std::hex << c.key;
        if (c.kind == answer_key) {
            EXPECT_EQ(m.character, c.character) << std::hex << c.key;
        }
    }
}

TEST_F(drill_fixture, AWrongQuestionComesBackUntilTypedRight) {
    start({"got1", "+", "got2"});
    const std::string question = run.question;
    ASSERT_EQ(question.size(), 2u);
    char first[3], second[3];
    display_form(static_cast<uint8_t>(question[0]), first);
    display_form(static_cast<uint8_t>(question[1]), second);
    EXPECT_EQ(text_at(2, 39, 4), std::string(first) + second);
    EXPECT_EQ(machine.text[1][38].attribute, 6);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        type(std::string(1, question[0]) + "x");
        EXPECT_EQ(run.count, attempt);
        EXPECT_EQ(run.question, question);
        EXPECT_EQ(run.reproach_shown, 1);
        EXPECT_EQ(run.praise_shown, 0);
        EXPECT_EQ(tally_of(question[0]).correct, attempt);
        EXPECT_EQ(tally_of(question[1]).wrong, attempt);
    }
    // The reproach box at 38 - length: the word, then the answer in display form.
    std::string row12 = text_at(12, 36, 14);
    EXPECT_EQ(row12.substr(0, 6), run.reproach_word);
    EXPECT_EQ(row12.substr(8, 2), "ｘ");

    type(question);
    EXPECT_EQ(run.count, 3);
    EXPECT_EQ(run.reproach_shown, 0);
    EXPECT_EQ(run.praise_shown, 1);
    EXPECT_EQ(text_at(12, 36, 10), run.praise_word);
    EXPECT_EQ(machine.text[11][35].attribute, 2);
    EXPECT_EQ(tally_of(question[1]).correct, 1);
    EXPECT_EQ(tally_of(question[1]).wrong, 2);
}

TEST_F(drill_fixture, PraiseAndReproachKeepTheirWordWhileTheyLast) {
    start({"kbrd"});
    std::vector<const char*> praise_seen, reproach_seen;
    for (int i = 0; i < 6; ++i) {
        type(run.question);
        praise_seen.push_back(run.praise_word);
    }
    for (int i = 0; i < 4; ++i) {
        mark_position(&run);
        take_key(&run, 0x3A00);  // the up arrow: always wrong
        reproach_seen.push_back(run.reproach_word);
    }
    for (const char* w : praise_seen) EXPECT_EQ(w, praise_seen[0]);
    for (const char* w : reproach_seen) EXPECT_EQ(w, reproach_seen[0]);
    EXPECT_EQ(run.count, 10);
}

TEST_F(drill_fixture, ArrowKeysShowAsArrowsInTheReproach) {
    start({"a", "+", "a", "+", "a", "+", "a"});
    for (int key : {0x3A00, 0x3B00, 0x3C00, 0x3D00}) {
        mark_position(&run);
        take_key(&run, key);
    }
    // Left column 38 - 4 = 34: the word (6 bytes), then the four arrows.
    EXPECT_EQ(text_at(12, 34 + 6, 8), "↑←→↓");
    EXPECT_EQ(machine.text[11][33].attribute, 4);
}

TEST_F(drill_fixture, OtherControlAnswersPrintNothingInTheReproach) {
    // The RETURN, BS and TAB key codes pass their character on whatever it is; only 8, 9 and 13
    // have signs, so DEL and NUL leave the reproach line as it was after the word.
    start({"a", "+", "a", "+", "a"});
    for (int key : {0x1C7F, 0x0E00, 0x0F09}) {
        mark_position(&run);
        ASSERT_EQ(take_key(&run, key), key_taken);
    }
    // Left column 38 - 3 = 35: the word (6 bytes), then only the TAB's sign.
    EXPECT_EQ(text_at(12, 35 + 6, 4), "★  ");
}

TEST_F(drill_fixture, IgnoredKeysKeepThePosition) {
    start({"a", "+", "c"});
    mark_position(&run);
    for (int key : {0x3600, 0x3700, 0x6200, 0x1E01, 0x007F, 0x3800}) EXPECT_EQ(take_key(&run, key), key_taken);
    EXPECT_EQ(run.position, 0);
    EXPECT_EQ(run.count, 0);
    type(run.question);
    EXPECT_EQ(run.count, 1);
}

TEST_F(drill_fixture, EscAtTheSecondPositionDropsTheQuestion) {
    start({"a", "+", "c", "+", "k"});
    type(std::string(1, run.question[0]));
    mark_position(&run);
    EXPECT_EQ(take_key(&run, 0x001B), key_ends_run);
    EXPECT_EQ(run.count, 0);
    for (const tally& t : drill_lesson.tallies) EXPECT_EQ(t.correct + t.wrong, 0);
}

TEST_F(drill_fixture, TheMarkerFollowsThePosition) {
    start({"got1", "+", "got2"});
    // Column 39 for position 0: x from 303 to 320; the dotted pattern paints x mod 8 = 1, 3, 5, 7
    // on rows y mod 8 = 0, 2, 4, 6.
    mark_position(&run);
    EXPECT_EQ(machine.graphics[16][305], cyan);
    EXPECT_EQ(machine.graphics[16][304], black);
    EXPECT_EQ(machine.graphics[17][305], black);
    EXPECT_EQ(machine.graphics[16][337], black);
    take_key(&run, typing(run.question[0]));
    mark_position(&run);
    EXPECT_EQ(machine.graphics[16][305], black);
    EXPECT_EQ(machine.graphics[16][321], cyan);
    take_key(&run, typing(run.question[1]));
    mark_position(&run);  // position 0 again: the last position's marker goes
    EXPECT_EQ(machine.graphics[16][321], black);
    EXPECT_EQ(machine.graphics[16][305], cyan);
}

TEST_F(drill_fixture, OneCharacterQuestionsHaveNoMarker) {
    start({"a"});
    mark_position(&run);
    for (int x = 307; x <= 323; ++x) EXPECT_EQ(machine.graphics[16][x], black) << x;
}

TEST_F(drill_fixture, LeastAskedCharacterAtItsTurn) {
    start({"got1"});  // L = 5: count mod 20 of 15 or 16 brings the least-asked character
    const std::string section = drill_lesson.sections[0];
    auto set_asked = [&](std::vector<int> asked) {
        for (size_t i = 0; i < section.size(); ++i) {
            tally& t = drill_lesson.tallies[pool_index(drill_lesson, static_cast<uint8_t>(section[i]))];
            t = {asked[i], 0};
        }
    };
    set_asked({20, 20, 20, 3, 3});
    for (int count : {15, 16, 35, 36}) {
        run.count = count;
        choose_question(&run);
        EXPECT_EQ(run.question[0], section[3]) << count;
    }
    // Nothing asked fewer times than count: the first character.
    set_asked({40, 40, 40, 40, 40});
    run.count = 35;
    choose_question(&run);
    EXPECT_EQ(run.question[0], section[0]);
}

TEST_F(drill_fixture, LessonCharactersScreen) {
    // 95 characters over the sections: 20 wide and 5 rows, rows 14 to 18, columns 21 to 60.
    start({"kbrd", "-101"});
    EXPECT_EQ(drill_lesson.sections[0].size(), 161u);
    std::vector<std::string> sections = {std::string(drill_lesson.sections[0], 4, 94), "q"};
    add_scripted_keys({{0x2061, 0}});
    show_lesson_characters(sections, 2);
    EXPECT_EQ(scripted_keys_left(), 0u);
    // The box's band, at (8 * 21 - 17 + 1, 16 * 13 - 6 + 1), is erased with it.
    EXPECT_EQ(machine.graphics[203][152], black);
    // The prompt went at ((18 + 25) / 2, 20) and was blanked again, and so was the box.
    EXPECT_EQ(text_at(21, 20, 42), std::string(42, ' '));
    for (int row = 14; row <= 18; ++row) EXPECT_EQ(text_at(row, 21, 40), std::string(40, ' ')) << row;
}

TEST_F(drill_fixture, HelpRestartsTheQuestionAndKeepsARepeatPending) {
    start({"got1", "+", "got2"});
    type(std::string(1, run.question[0]) + "x");
    const std::string question = run.question;
    type(std::string(1, question[0]));
    mark_position(&run);
    EXPECT_EQ(take_key(&run, 0x3F00), key_opens_help);
    add_scripted_keys({{0x2061, 0}});
    run_lesson_characters_screen(&run);
    EXPECT_EQ(run.boxes_erased, 1);
    EXPECT_EQ(run.position, 0);
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(run.question, question);
    EXPECT_EQ(text_at(12, 36, 14), std::string(14, ' '));  // the reproach went with the screen

    type(question);
    EXPECT_EQ(run.praise_shown, 1);
    EXPECT_EQ(run.boxes_erased, 0);
}

TEST_F(drill_fixture, PracticeTimeEndsAtTheFirstKeyAfterTheLimit) {
    drill_options limited{};
    limited.time_limited = 1;
    limited.limit = 0;
    start({"a"}, limited);
    type(run.question);  // still the second the run started in
    EXPECT_EQ(run.count, 1);
    set_scripted_clock(start_clock + 1);
    mark_position(&run);
    EXPECT_EQ(take_key(&run, typing(run.question[0])), key_ends_run);
    EXPECT_EQ(run.count, 1);
    end_run(&run);
    EXPECT_EQ(run.elapsed, 1.0);
}

TEST_F(drill_fixture, ElapsedLeavesOutTheLessonCharactersScreen) {
    start({"a"});
    run.paused = 30;
    set_scripted_clock(start_clock + 100);
    EXPECT_EQ(drill_seconds(&run), 70.0);
    run.help_open = true;
    run.help_opened = start_clock + 90;
    EXPECT_EQ(drill_seconds(&run), 60.0);
}

TEST_F(drill_fixture, ClearDrillBoxes) {
    start({"a"});
    EXPECT_EQ(clear_drill_boxes(1, run.box, 0, 0), 0);
    EXPECT_EQ(clear_drill_boxes(1, {12, 36, 12, 45}, 1, 0), 1);
    EXPECT_EQ(clear_drill_boxes(1, {12, 36, 12, 45}, 0, 1), 1);
    EXPECT_EQ(text_at(2, 40, 2), "  ");
}

TEST_F(drill_fixture, AnyKeysAtAll) {
    start({"lhj", "+", "rhj", "+", "kbrd"});
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        int key = static_cast<int>((state >> 8) & 0xFFFF);
        mark_position(&run);
        key_outcome outcome = take_key(&run, key);
        if (outcome == key_opens_help) {
            add_scripted_keys({{0x2061, 0}});
            run_lesson_characters_screen(&run);
        }
        ASSERT_GE(run.position, 0);
        ASSERT_LT(run.position, 3);
    }
    int64_t asked = 0;
    for (const tally& t : drill_lesson.tallies) asked += t.correct + t.wrong;
    EXPECT_EQ(asked, 3 * static_cast<int64_t>(run.count));
}

}  // namespace
