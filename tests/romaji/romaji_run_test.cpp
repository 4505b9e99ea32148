// The romaji run driven one key at a time, the course screen, the closing screens' texts and the
// statistics record, on the headless machine of the scripted-keys back end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drill/statistics_file.h"
#include "history/cp932_text.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "romaji/command_line.h"
#include "romaji/course_screen.h"
#include "romaji/courses.h"
#include "romaji/romaji_history.h"
#include "romaji/romaji_results.h"
#include "romaji/romaji_run.h"
#include "romaji/word_table.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"
#include "tests/screen/screen_text.h"
#include "tests/temporary_folder.h"

namespace {

// The tests feed key codes to a run, then read back what it drew from these planes and what it
// counted from its own fields. Screen, scripted keys and clock belong to the whole process, so a
// test that draws first resets them with use_scripted_keys_on_screen. The planes are indexed from
// 0 while row_text and text_at count from 1: machine.text[1][39] is row 2, column 40.
machine_planes& machine = screen_machine();

constexpr int64_t start_clock = 741880980;  // 1993-07-05 14:03:00 UTC, a Monday

// Strips only half-width spaces, so a full-width space at either end would still count. Stripping
// byte by byte cannot split a Shift-JIS character, because no trail byte is 0x20. A blank row
// gives "".
std::string row_text(int row) {
    std::string s = text_at(row, 1, text_columns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

// The word of that reading; a null headword takes whichever the table holds for it.
int word_index(const char* headword, const char* reading) {
    // The scan stops at the first match, so with a null headword the order of the table decides
    // between words of one reading.
    for (int w = 0; w < word_table_size; ++w)
        if ((!headword || std::strcmp(word_table[w].headword, headword) == 0) &&
            std::strcmp(word_table[w].reading, reading) == 0)
            return w;
    return -1;
}

// The character sits in the low byte, so 'i' gives 0x2069. The high byte is the same for all
// characters, which means the run has to tell letters apart by the low byte alone. The cast to
// uint8_t keeps a negative char from spilling into the high byte.
key_press typing(char c) { return {static_cast<uint16_t>(0x2000 | static_cast<uint8_t>(c)), 0}; }
const key_press esc = {0x001B, 0};

// The word list, the options and the run are members because start() hands their addresses to
// start_romaji_run and returns before the first key is typed. Calling start() again begins afresh
// on the same run.
struct romaji_fixture : public ::testing::Test {
    // The key script stays empty because the tests pass their keys straight to take_romaji_key;
    // the clock stands still until a test sets it.
    void SetUp() override { use_scripted_keys_on_screen({}, start_clock); }
    // A run whose every word is headword (reading). A test that cannot start ends at once.
    void start(const char* headword, const char* reading, romaji_options with = {}) {
        int w = word_index(headword, reading);
        ASSERT_GE(w, 0) << "no such word in the table";
        // With a single word in the list, the word after the first is that same word again, so a
        // test knows what follows without depending on how words are picked.
        words = {w};
        options = with;
        // The 0 is the course index; the history test below expects the name of courses[0] as the
        // lesson.
        start_romaji_run(&run, 0, &words, &options);
    }
    void type(const std::string& keys) {
        // A missed key also returns romaji_key_handled, so strings with deliberate misses pass
        // here; only a key that ends the run fails.
        for (char c : keys) ASSERT_EQ(take_romaji_key(&run, typing(c).code), romaji_key_handled);
    }
    const kana_score& score_of(const char* kana) {
        // Scores are indexed by the distance of the kana's code from first_kana_code. Only the
        // first kana of the argument is looked at.
        return run.scores[static_cast<size_t>(kana_of_shift_jis(kana)[0] - first_kana_code)];
    }
    std::vector<int> words;
    romaji_options options{};
    romaji_run run;
};

TEST_F(romaji_fixture, TheQuestionShowsTheWordInKanjiKanaAndEnglish) {
    start("家", "いえ");
    EXPECT_EQ(row_text(2), "家");
    EXPECT_EQ(row_text(4), "いえ");
    EXPECT_EQ(row_text(6), word_table[words[0]].gloss);
    EXPECT_EQ(row_text(9), "ie");
    EXPECT_EQ(machine.text[1][39].attribute, 6);  // the headword in yellow
    // Two full-width kana take four columns, centred as columns 39 to 42, so index 38 is い and
    // index 40 is え.
    EXPECT_EQ(machine.text[3][38].attribute, 6);  // the kana being typed in yellow, the rest white
    EXPECT_EQ(machine.text[3][40].attribute, 7);
    // The guide, centred from column 40, and its marker: dotted cyan under the next key.
    auto marker_pixels = [](int column) {
        int n = 0;
        // Cells are 8 by 16 pixels, so row 9 covers y 128 to 143; the range adds two lines above
        // and below. In x the outermost pixel on each side is left out: column 40 is counted from
        // 313 to 318, which keeps a neighbour's marker out of the sum.
        for (int y = 16 * 8 - 2; y <= 16 * 9 + 1; ++y)
            for (int x = 8 * (column - 1) + 1; x <= 8 * column - 2; ++x) n += machine.graphics[y][x] == 3;
        return n;
    };
    // The area counted is 6 by 20, or 120 pixels. A dotted marker fills only part of it, hence a
    // threshold instead of an exact number.
    EXPECT_GT(marker_pixels(40), 20);
    EXPECT_EQ(marker_pixels(41), 0);

    type("i");
    EXPECT_EQ(machine.text[3][38].attribute, 2);  // typed: green
    EXPECT_EQ(machine.text[8][39].attribute, 2);
    EXPECT_EQ(machine.text[8][40].attribute, 7);
    EXPECT_EQ(marker_pixels(40), 0);
    EXPECT_GT(marker_pixels(41), 20);
}

TEST_F(romaji_fixture, AWordTypedToItsEndIsPraisedAndCounted) {
    start("家", "いえ");
    type("ie");
    EXPECT_EQ(run.words_typed, 1);
    EXPECT_EQ(run.praise_shown, 1);
    EXPECT_EQ(text_at(12, run.box.left, 10), run.praise_word);
    EXPECT_EQ(score_of("い").typed.correct, 1);
    EXPECT_EQ(score_of("え").typed.correct, 1);
    EXPECT_EQ(run.kana_typed, 2);
    EXPECT_EQ(run.keys_taken, 2);
    EXPECT_EQ(row_text(9), "ie");  // the next word, the same one here, is under way
    EXPECT_EQ(run.judge.done, 0u);
}

TEST_F(romaji_fixture, AMissIsReproachedWithTheKeyAndCountedAgainstItsKana) {
    start("家", "いえ");
    type("iq");
    EXPECT_EQ(run.reproach_shown, 1);
    EXPECT_EQ(run.keys_missed, 1);
    std::string row12 = text_at(12, run.box.left, 8);
    // The reproach takes six columns and the missed key follows as a full-width letter in the next
    // two.
    EXPECT_EQ(row12.substr(0, 6), run.reproach_word);
    EXPECT_EQ(row12.substr(6, 2), "ｑ");
    EXPECT_EQ(score_of("え").typed.wrong, 1);
    EXPECT_EQ(score_of("え").instead['q' - first_key_counted], 1);
    EXPECT_EQ(run.judge.typed, "i");  // the key was not taken
    // The right key after a miss still completes the word and earns praise, which replaces the
    // reproach. The miss stays counted beside the correct answer.
    type("e");
    EXPECT_EQ(run.praise_shown, 1);
    EXPECT_EQ(run.reproach_shown, 0);
    EXPECT_EQ(score_of("え").typed.correct, 1);
}

TEST_F(romaji_fixture, AKanaSaysTheKanaLockIsOnAndCountsNothing) {
    start("家", "いえ");
    const std::string guide = row_text(9);
    ASSERT_EQ(take_romaji_key(&run, 0x1DC1), romaji_key_handled);  // ﾁ: the A key in kana mode
    EXPECT_TRUE(run.lock_notice_shown);
    // The notice names the host's key, not the PC-98's (a terminal's Ctrl-K is tested end to end).
    EXPECT_NE(row_text(15).find("F12 を押してください"), std::string::npos);
    EXPECT_EQ(run.keys_missed, 0);
    EXPECT_EQ(row_text(9), guide);
    type("i");
    EXPECT_FALSE(run.lock_notice_shown);
    EXPECT_EQ(row_text(15), "");
}

TEST_F(romaji_fixture, HelpShowsTheSpellingsOfTheKanaBeingTyped) {
    start(nullptr, "きょう");
    EXPECT_NE(row_text(24).find("HELP"), std::string::npos);
    ASSERT_EQ(take_romaji_key(&run, 0x3F00), romaji_key_handled);
    // Both きょ as one unit and き alone can start here, so help lists the pair first and then the
    // single kana.
    EXPECT_EQ(row_text(18), "きょ：kyo　き：ki");
    type("k");
    EXPECT_EQ(row_text(18), "きょ：kyo　き：ki");  // still the same kana
    // Finishing the kana clears the help, and HELP must be pressed again for the next one.
    type("yo");
    EXPECT_EQ(row_text(18), "");
    take_romaji_key(&run, 0x3F00);
    EXPECT_EQ(row_text(18), "う：u wu whu");
}

TEST_F(romaji_fixture, EscOrThePracticeTimeEndsTheRun) {
    start("家", "いえ");
    EXPECT_EQ(take_romaji_key(&run, esc.code), romaji_key_ends_run);

    romaji_options ten_minutes{1, 600};
    start("家", "いえ", ten_minutes);
    // The limit is compared when a key arrives: 600 seconds elapsed is still within it, 601 is
    // past it.
    set_scripted_clock(start_clock + 600);
    type("i");  // at the limit the run goes on
    set_scripted_clock(start_clock + 601);
    EXPECT_EQ(take_romaji_key(&run, typing('e').code), romaji_key_ends_run);
    // The final e would have completed the word, but a key that comes after the limit is not
    // judged.
    EXPECT_EQ(run.words_typed, 0);
    end_romaji_run(&run);
    EXPECT_EQ(run.elapsed, 601.0);
    for (int row : {2, 4, 6, 9, 12, 22, 24}) EXPECT_EQ(row_text(row), "") << row;
}

TEST_F(romaji_fixture, ThePoolHoldsTheKanaOfTheRunInShiftJisOrder) {
    start("ゲーム", "ゲーム");
    type("ge-mu");
    kana_pool pool = pool_of_run(&run);
    EXPECT_EQ(pool.forms, "ーゲム");  // 815B, 8351, 8380
    ASSERT_EQ(pool.tallies.size(), 3u);
    for (const tally& t : pool.tallies) EXPECT_EQ(t.correct, 1);
}

TEST_F(romaji_fixture, TheRecordIsTheDrillsWithTheKanaAsItsCharacters) {
    // The record prints local time, so the zone is pinned to make the expected date and hour the
    // same on every host.
    setenv("TZ", "UTC", 1);
    tzset();
    start("家", "いえ");
    type("iaei");  // a miss at え, then the word, then い of the next
    set_scripted_clock(start_clock + 125);
    end_romaji_run(&run);
    kana_pool pool = pool_of_run(&run);
    struct tm when = local_time(clock_seconds());
    // 14:03:00 plus 125 seconds falls in minute 14:05. い was right twice out of two, え once out of
    // two. Three kana in 125 seconds is 1.44 a minute, printed as 1.
    EXPECT_EQ(statistics_record_of_forms(when, pool.forms.c_str(), static_cast<int>(pool.kana.size()),
                                         pool.tallies.data(), run.elapsed, run.kana_typed, 1),
              "\r\n\r\n"
              "1993年7月5日月曜日14時5分\r\n"
              "文字　：　い　　　質問回数　：　    2　　　正答率　：　100 %\r\n"
              "文字　：　え　　　質問回数　：　    2　　　正答率　：　 50 %\r\n"
              "\r\n"
              "訓練分間：2 分 5 秒\r\n"
              "平均速度：1 字／分\r\n");

    const temporary_folder folder("romaji-record");
    std::string path = folder / romaji_statistics_file;
    append_romaji_record(path.c_str(), &run, pool);
    // Binary mode keeps the \r\n pairs as written, so the bytes can be compared exactly.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[512];
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buffer, n), statistics_record_of_forms(local_time(clock_seconds()), pool.forms.c_str(), 2,
                                                                 pool.tallies.data(), 125, 3, 1));
    // A file that cannot be written leaves nothing behind and says so.
    EXPECT_EQ(append_romaji_record((folder / "no such folder/" + romaji_statistics_file).c_str(), &run, pool), ENOENT);
}

TEST_F(romaji_fixture, TheRunForTheHistoryHoldsEachKanaWithTheKeysTypedInstead) {
    start("家", "いえ");
    type("iaxei");  // misses a and x at え, then the word, then い of the next
    set_scripted_clock(start_clock + 125);
    end_romaji_run(&run);
    run_record kept = romaji_history_record(run, pool_of_run(&run), run.elapsed);
    // Plain literals here are in the screen's code page while the history holds UTF-8, so expected
    // kana are written as u8 literals and viewed as char.
    auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
    EXPECT_EQ(kept.program, "romaji");
    EXPECT_EQ(kept.lesson, utf8_of_cp932(courses[0].name));
    EXPECT_EQ(kept.started_utc, start_clock);
    EXPECT_EQ(kept.seconds, 125);
    // Hits and misses both count: i, a, x, e, i.
    EXPECT_EQ(kept.keys, 5);
    ASSERT_EQ(kept.id.size(), 32u);
    ASSERT_EQ(kept.characters.size(), 2u);
    const character_result &i = kept.characters[0], &e = kept.characters[1];
    EXPECT_EQ(i.character, utf8(u8"い"));
    EXPECT_EQ(i.asked, 2);
    EXPECT_EQ(i.right, 2);
    EXPECT_TRUE(i.instead.empty());
    EXPECT_EQ(e.character, utf8(u8"え"));
    // Three asked is one right answer plus the two misses.
    EXPECT_EQ(e.asked, 3);
    EXPECT_EQ(e.right, 1);
    ASSERT_EQ(e.instead.size(), 2u);
    EXPECT_EQ(e.instead[0].character, utf8(u8"ａ"));
    EXPECT_EQ(e.instead[1].character, utf8(u8"ｘ"));
    EXPECT_EQ(e.instead[0].count + e.instead[1].count, 2);
}

TEST_F(romaji_fixture, TheClosingTexts) {
    // Over 60 seconds the rates per minute equal the counts passed in.
    EXPECT_EQ(romaji_speed_line(60, 120, 300, 20), "平均速度：120 字／分　300 打／分　正確さ：93 %");
    // With no time and no keys there is nothing to divide by: the speeds are 0 and the accuracy is
    // dashes.
    EXPECT_EQ(romaji_speed_line(0, 0, 0, 0), "平均速度：0 字／分　0 打／分　正確さ：---");

    start("家", "いえ");
    EXPECT_EQ(missed_kana_line(&run, 72), "");
    type("aaqiqe");  // three misses at い, most often a, and one at え
    EXPECT_EQ(missed_kana_line(&run, 72), "い×3（ａｑ）　え×1（ｑ）");
    // The first entry is exactly 13 columns wide: six full-width characters and the half-width 3.
    // One column less drops the entry whole instead of cutting it.
    EXPECT_EQ(missed_kana_line(&run, 13), "い×3（ａｑ）");
    EXPECT_EQ(missed_kana_line(&run, 12), "");

    // On the results screen, under its heading: keys on a keyboard are キー, not 鍵 (a lock's key).
    end_romaji_run(&run);
    // The results screen waits for a key, so an Esc is scripted; the run keeps its counts across
    // this reset of the screen.
    use_scripted_keys_on_screen({esc}, start_clock);
    EXPECT_EQ(show_romaji_results(&run, pool_of_run(&run)), -2);
    EXPECT_EQ(row_text(6), "間違いの多い仮名（×回数、代わりに打ったキー）");
    EXPECT_EQ(row_text(8), "い×3（ａｑ）　え×1（ｑ）");
}

TEST(CourseScreen, ArrowsMoveReturnChoosesEscGoesBack) {
    const course_words& words = words_of_courses();
    const struct {
        std::vector<key_press> keys;
        int chosen;
    } cases[] = {
        {{{0x1C0D, 0}}, 0},
        {{{0x3D00, 0}, {0x3D00, 0}, {0x1C0D, 0}}, 2},
        {{{0x3A00, 0}, {0x1C0D, 0}}, dictionary_course_count - 1},  // up from the first wraps round, past the empty weak course
        {{{0x3D00, 0}, {0x001B, 0}}, back_to_menu},
        {{{0x1E61, 0}, {0x3600, 0}, {0x1C0D, 0}}, 0},      // other keys change nothing
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(c.keys, start_clock);
        EXPECT_EQ(choose_course(words, {}), c.chosen);
        // Nothing left over shows that each scripted key was read, including those that change
        // nothing.
        EXPECT_EQ(scripted_keys_left(), 0u);
    }
}

TEST(CourseScreen, ShowsEveryCourseAndTheDictionary) {
    use_scripted_keys_on_screen({}, start_clock);
    const course_words& words = words_of_courses();
    draw_course_screen(words, {1, 600});
    EXPECT_EQ(row_text(2), "ローマ字入力練習");
    EXPECT_EQ(row_text(5), "1 あ行（あいうえお）           " + std::to_string(words.words[0].size()) + " 語");
    // Course n stands in row n + 4. The first 25 bytes hold the number and name, leaving out the
    // word count, which depends on the dictionary.
    EXPECT_EQ(row_text(20).substr(0, 25), "16 日常の言葉（漢字かな）");
    EXPECT_EQ(row_text(24), "練習時間：10 分");
    EXPECT_NE(row_text(25).find("EDICT"), std::string::npos);
    EXPECT_NE(row_text(25).find("CC BY-SA"), std::string::npos);
    for (int c = 0; c < dictionary_course_count; ++c) EXPECT_GT(words.words[static_cast<size_t>(c)].size(), 20u) << c;
    EXPECT_EQ(row_text(21).find("17 苦手（履歴から）"), 0u);
    EXPECT_NE(row_text(21).find("履歴不足"), std::string::npos);
}

TEST(Courses, EachTakesTheWordsItsNameSays) {
    const struct {
        const char* reading;
        std::vector<int> courses;  // 0-based
    } cases[] = {
        {"いえ", {0, 15}},
        {"かお", {1, 15}},
        {"わたし", {9, 15}},
        {"ほん", {9, 15}},
        {"かぜ", {10, 15}},
        {"きょう", {11, 15}},
        {"がっこう", {12, 15}},
        {"ちょっと", {12, 15}},
        {"ラーメン", {13, 14, 15}},
        {"カメラ", {8, 14, 15}},
    };
    for (const auto& c : cases) {
        kana_text reading = kana_of_shift_jis(c.reading), sounds;
        for (char16_t k : reading) sounds.push_back(hiragana_of(k));
        std::vector<int> taken;
        // Every course is asked and the whole list compared, so a course that wrongly takes a word
        // fails as surely as one that wrongly refuses it.
        for (int k = 0; k < course_count; ++k)
            if (course_takes(k, reading, sounds)) taken.push_back(k);
        EXPECT_EQ(taken, c.courses) << c.reading;
    }
}

TEST(CommandLine, TheMenusFormsAndTheFaults) {
    // Times are read as hours:minutes and the limit is in seconds: 00:10 gives 600 and 1:30 gives
    // 90 minutes, or 5400.
    const struct {
        std::vector<std::string> words;
        romaji_arguments_kind kind;
        int32_t limit;
    } cases[] = {
        {{"romaji"}, romaji_arguments_run, 0},
        {{"romaji", "-time", "00:10"}, romaji_arguments_run, 600},
        {{"romaji", "-time", "1:30"}, romaji_arguments_run, 5400},
        {{"romaji", "-time"}, romaji_arguments_time_missing, 0},
        {{"romaji", "-time", "1h"}, romaji_arguments_time_malformed, 0},
        {{"romaji", "-file", "x"}, romaji_arguments_unknown, 0},
        {{"romaji", "-time", "00:10", "--help"}, romaji_arguments_unknown, 0},  // answered as word 1 only
    };
    for (const auto& c : cases) {
        romaji_arguments a = read_romaji_arguments(c.words);
        EXPECT_EQ(a.kind, c.kind) << c.words.back();
        // The options are checked only for arguments that lead to a run; for the faults the kind
        // is the whole answer.
        if (a.kind != romaji_arguments_run) continue;
        EXPECT_EQ(a.options.limit, c.limit) << c.words.back();
        EXPECT_EQ(a.options.time_limited, c.limit > 0 ? 1 : 0) << c.words.back();
    }
}

}  // namespace
