// The weak course: everyday words for the learner's weakest kana, none without history enough.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "romaji/kana.h"
#include "romaji/weak_words.h"
#include "romaji/word_table.h"

namespace {

run_record run_of(const std::vector<character_result>& characters) {
    run_record run{};
    run.characters = characters;
    return run;
}

// The UTF-8 form the history keeps a kana in (the literals here are the screen's code page).
std::string form(char16_t k) {
    return {static_cast<char>(0xE0 | k >> 12), static_cast<char>(0x80 | (k >> 6 & 0x3F)), static_cast<char>(0x80 | (k & 0x3F))};
}

const std::vector<int>& everyday() { return words_of_courses().words[static_cast<size_t>(weak_course - 1)]; }

bool holds(int word, char16_t kana) {
    for (char16_t k : kana_of_shift_jis(word_table[word].reading))
        if (hiragana_of(k) == kana) return true;
    return false;
}

TEST(WeakCourse, WordsHoldTheWeakestKanaMostFirst) {
    weakness_book book;
    // ぬ and ゆ are missed half the time, the rest never; the letter ａ is no kana and left out.
    std::vector<character_result> answers = {{form(u'ぬ'), 20, 10, 0, {}}, {form(u'ゆ'), 20, 10, 0, {}}, {form(u'ａ'), 99, 0, 0, {}}};
    for (char16_t k : u"あいうかきくさした") if (k) answers.push_back({form(k), 20, 20, 0, {}});
    add_run_weakness(book, run_of(answers));
    const std::vector<int> words = weak_course_words(book, everyday());
    ASSERT_FALSE(words.empty());
    EXPECT_LE(words.size(), weak_course_most_words);
    // The first word holds one of the two weakest; every word holds one of the eight weakest.
    EXPECT_TRUE(holds(words[0], u'ぬ') || holds(words[0], u'ゆ'));
    const std::u16string weakest_eight = u"ぬゆあいうかきく";  // the eight weakest: two, then the surest by table order
    for (int w : words) {
        bool any = false;
        for (char16_t k : kana_of_shift_jis(word_table[w].reading)) any = any || weakest_eight.find(hiragana_of(k)) != std::u16string::npos;
        EXPECT_TRUE(any) << word_table[w].reading;
    }
}

TEST(WeakCourse, TooFewAnswersGiveNoWords) {
    weakness_book book;
    add_run_weakness(book, run_of({{form(u'ぬ'), 49, 10, 0, {}}, {form(u'ａ'), 500, 0, 0, {}}}));
    EXPECT_TRUE(weak_course_words(book, everyday()).empty());
    EXPECT_TRUE(weak_course_words(weakness_book{}, everyday()).empty());
}

}  // namespace
