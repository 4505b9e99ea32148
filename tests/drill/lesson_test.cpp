// Sections, section pools and the character pool of lessons as the command line writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drill/key_groups.h"
#include "drill/lesson.h"

namespace {

// Builds lessons from word lists shaped like a command line and checks how they split into
// sections, which characters end up in the pool and which word is reported as unknown. line
// supplies the program name in front, and characters_of takes the expected section contents from
// group_characters, so the vocabulary itself is not restated here. sorted puts an expected pool
// into the byte order that build_lesson must produce. The small helpers for merging and comparing
// characters are tested on their own first.
const std::string default_set = "qwertyuiopasdfghjklzxcvbnm1234567890";

std::vector<std::string> line(std::initializer_list<const char*> lesson_words) {
    // The program name fills index 0, so the words of a lesson start at index 1, as they do in
    // argv.
    std::vector<std::string> words = {"/usr/bin/ruda"};
    words.insert(words.end(), lesson_words.begin(), lesson_words.end());
    return words;
}

std::string characters_of(const char* code) {
    char* characters = group_characters(code, pc98_keyboard);
    std::string copy = characters ? characters : "";
    std::free(characters);
    return copy;
}

std::string sorted(std::string s) {
    // Without the casts a signed char would sort the kana, 0xA1 and up, before the ASCII
    // characters.
    std::sort(s.begin(), s.end(), [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); });
    return s;
}


TEST(MergeCharacters, KeepsFirstAndAppendsWhatIsNew) {
    struct {
        const char* first;
        const char* second;
        const char* merged;
    } cases[] = {
        {"abc", "cde", "abcde"}, {"", "xy", "xy"}, {"ab", "", "ab"}, {"ab", "ba", "ab"},
        // Presence is tested against the first string only.
        {"a", "bb", "abb"},
    };
    for (const auto& c : cases) {
        char* merged = merge_characters(c.first, c.second);
        ASSERT_NE(merged, nullptr);
        EXPECT_STREQ(merged, c.merged) << c.first << " + " << c.second;
        std::free(merged);
    }
}

TEST(CompareCharacters, ComparesUnsignedBytes) {
    const uint8_t tab = 9, space = 0x20, tilde = 0x7E, kana = 0xB1;
    EXPECT_EQ(compare_characters(&tab, &space), -1);
    // Read as signed, 0xB1 would be -79 and come before 0x7E, so this case fails if the comparison
    // loses its unsigned type.
    EXPECT_EQ(compare_characters(&kana, &tilde), 1);
    EXPECT_EQ(compare_characters(&kana, &kana), 0);
}

TEST(Lesson, SectionsAndTheirPools) {
    const std::string lhj = characters_of("lhj"), rhj = characters_of("rhj");
    struct {
        std::vector<std::string> words;
        // Codes side by side share a section and "+" starts the next, but a "+" with no code after
        // it adds none. A second "+" straight after the first yields the default set, which the
        // following rhj then joins. An option ends the lesson, so in the "-time" case neither rhj
        // nor k counts. Plain concatenation is a valid expectation only because the joined groups
        // have no character in common.
        std::vector<std::string> sections;
    } cases[] = {
        {line({"lhj", "+", "rhj"}), {lhj, rhj}},
        {line({"lhj", "rhj"}), {lhj + rhj}},
        {line({"lhj", "+"}), {lhj}},
        {line({"lhj", "+", "rhj", "+"}), {lhj, rhj}},
        {line({"lhj", "+", "-101"}), {lhj}},
        {line({"lhj", "+", "+", "rhj"}), {lhj, default_set + rhj}},
        {line({"lhj", "+", "lhj", "+", "rhj", "+", "rhj"}), {lhj, lhj, rhj, rhj}},
        {line({"lhj", "-time", "10", "rhj", "+", "k"}), {lhj}},
        {line({"lhj", "d1lj"}), {lhj}},
        // No lesson at all, or no characters for one: the default set.
        {line({}), {default_set}},
        {line({"-file"}), {default_set}},
        {line({"-101"}), {default_set}},
        {line({"-101", "-file", "x"}), {default_set}},
    };
    for (const auto& c : cases) {
        lesson built = build_lesson(c.words, pc98_keyboard);
        std::string shown;
        for (size_t i = 1; i < c.words.size(); ++i) shown += c.words[i] + " ";
        EXPECT_EQ(built.sections, c.sections) << shown;
        EXPECT_EQ(built.length, static_cast<int>(c.sections.size())) << shown;
        std::string all;
        // Gathers each character once over all sections. A section repeated in the lesson adds to
        // the length but not to the pool.
        for (const std::string& s : c.sections)
            for (char ch : s)
                if (all.find(ch) == std::string::npos) all += ch;
        EXPECT_EQ(built.pool, sorted(all)) << shown;
        EXPECT_EQ(built.tallies.size(), built.pool.size()) << shown;
    }
}

TEST(Lesson, PoolIsSortedByUnsignedByteWithEachCharacterOnce) {
    lesson built = build_lesson(line({"d4j", "r4", "+", "kbrd", "d4s"}), pc98_keyboard);
    // "kbrd" already holds every character of the other groups and stands in byte order, so the
    // pool must equal it unchanged.
    EXPECT_EQ(built.pool, characters_of("kbrd"));
    lesson mixed = build_lesson(line({"r3", "d4j", "+", "c"}), pc98_keyboard);
    // Neither group has a space or a sign below the digits, so "0" from the second section follows
    // the control characters directly.
    EXPECT_EQ(mixed.pool.substr(0, 4), "\b\t\r0");
    EXPECT_EQ(static_cast<uint8_t>(mixed.pool.back()), 0xDF);  // ﾟ, the highest kana of d4j
    // pool_index must undo indexing for every position, and gives -1 for a character outside the
    // pool; r3 has only small letters, so "A" is one.
    for (size_t i = 0; i < mixed.pool.size(); ++i) EXPECT_EQ(pool_index(mixed, mixed.pool[i]), static_cast<int>(i));
    EXPECT_EQ(pool_index(mixed, 'A'), -1);
}

TEST(Lesson, LongAndStrangeLinesStayWhole) {
    std::vector<std::string> words = {"ruda"};
    for (int i = 0; i < 2000; ++i) words.push_back(i % 2 ? "+" : "kbrd");
    words.push_back(std::string(5000, '\xFF'));
    lesson built = build_lesson(words, pc98_keyboard);
    // The 2000 words make 1000 sections and end on a "+", so the long word opens number 1001.
    // Being unknown, it brings the default set, which adds nothing to the pool.
    EXPECT_EQ(built.length, 1001);
    EXPECT_EQ(built.pool, characters_of("kbrd"));
}

}  // namespace

namespace {

TEST(Lesson, FirstUnknownCodeOfTheLesson) {
    struct {
        std::vector<std::string> words;
        // The index counts the program name, so 0 can stand for "no unknown code". In lhj + d9 the
        // words sit at 1, 2 and 3, giving 3.
        size_t want;
    } cases[] = {
        {line({"lhj", "+", "rhj"}), 0},
        {line({}), 0},
        {line({"-time", "10"}), 0},          // no lesson: the default set, as ever
        {line({"+", "kbrd"}), 0},
        {line({"lhjj"}), 1},                 // the typing mistake of "lhj"
        {line({"lhj", "+", "d9"}), 3},
        {line({"lhj", "", "rhj"}), 2},
        {line({"LHJ"}), 1},
        {line({"-101", "lhj"}), 0},          // options end the lesson before it began
        {line({"lhj", "-file", "lhjj"}), 0},  // a file name after the lesson is no code
        {line({"lhj", "-time", "10", "zz"}), 0},
        // The menu's fallbacks when romaji or a free line could not start.
        {line({"romaji_typing", "-time", "00:10"}), 0},
        {line({"special_option", "-101"}), 0},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& word : c.words) shown += word + " ";
        EXPECT_EQ(first_unknown_code(c.words), c.want) << shown;
    }
}

}  // namespace
