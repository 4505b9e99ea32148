// The word list as a learner meets it: every course has words enough, no course asks one reading
// twice, and the words kept out of the list stay out.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "romaji/courses.h"
#include "romaji/word_table.h"

namespace {

constexpr size_t fewest_words_of_a_course = 40;

// Full-width digits and Latin letters: JIS X 0208 row 3, Shift-JIS 0x824F to 0x829A.
bool holds_full_width_latin(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p += (*p >= 0x81 ? 2 : 1))
        if (p[0] == 0x82 && p[1] >= 0x4F && p[1] <= 0x9A) return true;
    return false;
}

TEST(WordList, EveryCourseHasWordsEnoughAndEachReadingOnce) {
    const course_words& found = words_of_courses();
    for (int c = 0; c < dictionary_course_count; ++c) {
        const auto& words = found.words[static_cast<size_t>(c)];
        std::printf("course %2d: %zu words\n", c + 1, words.size());
        EXPECT_GE(words.size(), fewest_words_of_a_course) << "course " << c + 1;
        std::set<std::string> readings;
        for (int w : words) EXPECT_TRUE(readings.insert(word_table[w].reading).second) << "course " << c + 1;
    }
}

// Words the dictionary tags vulgar, derogatory or sensitive, words of the reviewed list, words
// usually written in kana and headwords with full-width Latin letters or digits.
TEST(WordList, KeepsOutWhatALearnerShouldNotMeet) {
    const char* const refused[] = {"ファック", "レイプ", "ポルノ", "気違い", "盲", "土人", "乞食", "糞", "くそ"};
    const char* const kanji_of_kana_words[] = {"否", "云う", "彼の"};
    for (int w = 0; w < word_table_size; ++w) {
        const word_entry& entry = word_table[w];
        for (const char* word : refused) {
            EXPECT_STRNE(entry.headword, word);
            EXPECT_STRNE(entry.reading, word);
        }
        for (const char* word : kanji_of_kana_words) EXPECT_STRNE(entry.headword, word);
        EXPECT_FALSE(holds_full_width_latin(entry.headword)) << w;
    }
}

TEST(WordList, AWordUsuallyWrittenInKanaIsShownInKana) {
    bool found = false;
    for (int w = 0; w < word_table_size; ++w)
        if (std::strcmp(word_table[w].reading, "いいえ") == 0) {
            EXPECT_STREQ(word_table[w].headword, "いいえ");
            found = true;
        }
    EXPECT_TRUE(found);
}

}  // namespace
