// The weak drills: their characters chosen from the history's figures, and their weights in the
// lesson, beside the ordinary codes that stay unweighted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/drill_history.h"
#include "drill/lesson.h"
#include "drill/weak_drill.h"

namespace {

run_record run_of(const std::vector<character_result>& characters) {
    run_record run{};
    run.characters = characters;
    return run;
}

// A book in which the drill's byte c was asked asked times and typed right right times.
void add(weakness_book& book, uint8_t c, int32_t asked, int32_t right) {
    add_run_weakness(book, run_of({{typed_form(c), asked, right, 600LL * right, {}}}));
}

TEST(WeakCharacters, TooFewAnswersOfTheKindAreNotEnough) {
    weakness_book book;
    add(book, 0xB6, 49, 10);  // ｶ
    add(book, 'a', 500, 10);
    const weak_set kana = weak_characters(book, weak_kana, pc98_keyboard);
    EXPECT_FALSE(kana.enough);
    EXPECT_EQ(kana.answers, 49);
    EXPECT_TRUE(kana.characters.empty());
    add(book, 0xB7, 1, 1);
    EXPECT_TRUE(weak_characters(book, weak_kana, pc98_keyboard).enough);
    // The 101-key keyboard has no kana: its letters drill is the only weak drill it has.
    EXPECT_FALSE(weak_characters(book, weak_kana, keyboard_101).enough);
    EXPECT_TRUE(weak_characters(book, weak_letters, keyboard_101).enough);
}

TEST(WeakCharacters, TheTwelveWeakestOfTheKindWeakestFirst) {
    weakness_book book;
    const std::string letters = "abcdefghijklmnopqrst";
    for (size_t i = 0; i < letters.size(); ++i) add(book, static_cast<uint8_t>(letters[i]), 40, static_cast<int32_t>(20 + i));
    add(book, 0xB6, 40, 0);  // a kana, weaker than all, not in the letters drill
    const weak_set set = weak_characters(book, weak_letters, pc98_keyboard);
    ASSERT_TRUE(set.enough);
    EXPECT_EQ(set.characters, "abcdefghijkl");
    ASSERT_EQ(set.weights.size(), 12u);
    for (size_t i = 1; i < set.weights.size(); ++i) EXPECT_GT(set.weights[i - 1], set.weights[i]);
    EXPECT_EQ(weak_characters(book, weak_kana, pc98_keyboard).characters.size(), 0u);  // 40 answers only
}

TEST(WeakLesson, WeightsOnlyWithAWeakCodeAndTheOthersAtTheirMean) {
    weak_sets weak{};
    weak.sets[weak_kana] = {true, 100, "\xB6\xB7", {1.0, 0.5}};
    const lesson weighted = build_lesson({"ruda", "nigate", "+", "d1l", "-time", "5"}, pc98_keyboard, &weak);
    ASSERT_EQ(weighted.length, 2);
    EXPECT_EQ(weighted.sections[0], "\xB6\xB7");
    EXPECT_EQ(weighted.sections[1], "4rfv5tgb");
    ASSERT_EQ(weighted.weights.size(), weighted.pool.size());
    EXPECT_DOUBLE_EQ(weighted.weights[static_cast<size_t>(pool_index(weighted, 0xB6))], 1.0);
    EXPECT_DOUBLE_EQ(weighted.weights[static_cast<size_t>(pool_index(weighted, 0xB7))], 0.5);
    EXPECT_DOUBLE_EQ(weighted.weights[static_cast<size_t>(pool_index(weighted, 'r'))], 0.75);

    EXPECT_TRUE(build_lesson({"ruda", "d1l", "+", "k"}, pc98_keyboard, &weak).weights.empty());
    // Without the history's sets a weak code is a word outside the vocabulary.
    EXPECT_EQ(build_lesson({"ruda", "nigatea"}, pc98_keyboard).sections[0], default_characters);

    EXPECT_TRUE(lesson_names_weak_code({"ruda", "lhj", "+", "nigate"}, weak_kana));
    EXPECT_FALSE(lesson_names_weak_code({"ruda", "lhj", "+", "nigate"}, weak_letters));
    EXPECT_FALSE(lesson_names_weak_code({"ruda", "lhj", "-file", "nigate"}, weak_kana));
    // The drill and the menu's free line take them as codes, not as typing mistakes.
    EXPECT_EQ(first_unknown_code({"ruda", "nigate", "+", "lhj", "nigatea"}), 0u);
    EXPECT_EQ(first_unknown_code({"ruda", "nigat"}), 1u);
}

}  // namespace
