// The judge driven key by key: what it takes, what it misses and against which kana, and the
// guide that follows the spelling typed; and every word of the word table typed by its guide.
#include <gtest/gtest.h>

#include <string>

#include "romaji/judge.h"
#include "romaji/kana.h"
#include "romaji/word_table.h"

namespace {

struct judge_fixture : public ::testing::Test {
    void start(const char* reading) { start_word(&judge, reading); }
    judgement key(char k) { return judge_key(&judge, &choices, k); }
    std::string guide() const { return guide_of(judge, choices); }
    word_judge judge;
    spelling_choices choices;
};

TEST_F(judge_fixture, TheGuideFollowsTheSpellingTyped) {
    start("しし");
    EXPECT_EQ(guide(), "shishi");
    EXPECT_EQ(key('s').kind, romaji_key_taken);
    EXPECT_EQ(guide(), "shishi");  // "s" still fits "shi"
    judgement i = key('i');
    EXPECT_EQ(i.kind, romaji_key_taken);
    EXPECT_EQ(i.first_kana, 0u);
    EXPECT_EQ(i.kana_count, 1u);
    EXPECT_EQ(guide(), "sisi");  // from then on し is "si"
    key('s');
    EXPECT_EQ(key('i').kind, romaji_word_typed);

    // The choice carries over to the next word, and a different spelling typed switches it back.
    start("すし");
    EXPECT_EQ(guide(), "susi");
    for (char k : std::string("sush")) key(k);
    EXPECT_EQ(guide(), "sushi");
    key('i');
    start("し");
    EXPECT_EQ(guide(), "shi");
}

TEST_F(judge_fixture, AMissIsNotTakenAndCountsAgainstTheKanaTypedFor) {
    start("かし");
    key('k');
    key('a');
    const std::string before = guide();
    judgement miss = key('q');
    EXPECT_EQ(miss.kind, romaji_key_missed);
    EXPECT_EQ(miss.first_kana, 1u);
    EXPECT_EQ(guide(), before);
    EXPECT_EQ(judge.typed, "ka");
    key('s');
    EXPECT_EQ(key('a').kind, romaji_key_missed);  // "sa" is さ
    EXPECT_EQ(judge.typed, "kas");
    EXPECT_EQ(key('I').kind, romaji_word_typed);   // capitals count as small letters
    EXPECT_EQ(judge.typed, "kasi");
}

// A miss counts against the kana whose spelling the guide shows the key at: after "kan" in かんじ
// the guide stands at the j of じ, after "shin" in しんよう at the second n of ん.
TEST_F(judge_fixture, AMissCountsAgainstTheKanaTheGuideStandsAt) {
    const struct {
        const char* reading;
        const char* keys;
        char miss;
        size_t kana;
    } cases[] = {
        {"かんじ", "kan", 'k', 2},   {"しんぶん", "shin", 'v', 2}, {"しんよう", "shin", 'k', 1},
        {"あんない", "an", 'k', 1},  {"かんい", "kan", 'k', 1},    {"かっこ", "kak", 'a', 1},
        {"きゃく", "ky", 'i', 0},
    };
    for (const auto& c : cases) {
        start(c.reading);
        for (const char* k = c.keys; *k; ++k) ASSERT_NE(key(*k).kind, romaji_key_missed) << c.keys;
        judgement miss = key(c.miss);
        EXPECT_EQ(miss.kind, romaji_key_missed) << c.keys << c.miss;
        EXPECT_EQ(miss.first_kana, c.kana) << c.keys << c.miss;
        EXPECT_EQ(judge.typed, c.keys);
    }
}

TEST_F(judge_fixture, ContractedSoundsCompleteTwoKanaWithOneKey) {
    start("きゃく");
    key('k');
    key('y');
    judgement a = key('a');
    EXPECT_EQ(a.first_kana, 0u);
    EXPECT_EQ(a.kana_count, 2u);
    EXPECT_EQ(judge.done, 2u);
}

TEST_F(judge_fixture, TheSingleNWaitsForTheKeyAfterIt) {
    start("かんじ");
    EXPECT_EQ(guide(), "kanji");
    key('k');
    key('a');
    judgement n = key('n');
    EXPECT_EQ(n.kind, romaji_key_taken);
    EXPECT_EQ(n.kana_count, 0u);  // ん is not complete yet: "nn" may follow
    EXPECT_EQ(guide(), "kanji");
    judgement j = key('j');      // j begins じ: ん is complete, and j is taken for じ
    EXPECT_EQ(j.kind, romaji_key_taken);
    EXPECT_EQ(j.first_kana, 1u);
    EXPECT_EQ(j.kana_count, 1u);
    EXPECT_EQ(judge.done, 2u);
    EXPECT_EQ(judge.pending, "j");
}

TEST_F(judge_fixture, GuidesOfNAndSmallTsu) {
    const struct {
        const char* reading;
        const char* guide;
    } cases[] = {
        {"しんよう", "shinnyou"}, {"あんない", "annnai"}, {"ほん", "honn"},     {"きんえん", "kinnenn"},
        {"かっこう", "kakkou"},   {"まっちゃ", "maccha"}, {"あっ", "axtu"},     {"ちゃっと", "chatto"},
        {"きゃんでぃー", "kyandhi-"}, {"ヴァイオリン", "vaiorinn"}, {"ラーメン", "ra-menn"},
    };
    for (const auto& c : cases) {
        start(c.reading);
        EXPECT_EQ(guide(), c.guide) << c.guide;
    }
}

// HELP offers "n" alone for ん only where the judge takes it: before a consonant other than n
// and y, never before a vowel, y, n or at the end.
TEST_F(judge_fixture, TheSpellingsOfferedAreThoseTheJudgeTakes) {
    const struct {
        const char* reading;
        const char* keys;  // typed up to ん
        bool single_n_offered;
    } cases[] = {
        {"なんい", "na", false}, {"いんよう", "i", false}, {"まんなか", "ma", false},
        {"ほん", "ho", false},   {"かんじ", "ka", true},
    };
    for (const auto& c : cases) {
        start(c.reading);
        for (const char* k = c.keys; *k; ++k) key(*k);
        bool offered = false;
        for (const spelling_offer& offer : spellings_here(judge)) offered = offered || offer.spelling == "n";
        EXPECT_EQ(offered, c.single_n_offered) << c.reading;
    }
}

// Where the spelling shown no longer fits the keys, the guide takes the one that spells the rest
// of the word shortest, whatever single kana was typed before.
TEST_F(judge_fixture, TheGuideTakesTheShortestSpellingThatFits) {
    start("ち");
    for (char k : std::string("chi")) key(k);
    start("ねっちゅう");
    EXPECT_EQ(guide(), "necchuu");
    for (char k : std::string("net")) key(k);
    EXPECT_EQ(guide(), "netchuu");
    // "n" alone would be shorter before a vowel, but the judge does not take it there.
    start("ん");
    for (char k : std::string("xn")) key(k);
    start("きんえん");
    for (char k : std::string("kin")) key(k);
    EXPECT_EQ(guide(), "kinnexn");
    // Nor before っ when the guide goes on by doubling the next consonant.
    start("んっや");
    key('n');
    EXPECT_EQ(guide(), "nnyya");
}

TEST_F(judge_fixture, SmallTsuTypedOnItsOwnIsRemembered) {
    start("かっこう");
    for (char k : std::string("kaxtu")) key(k);
    EXPECT_EQ(guide(), "kaxtukou");
    for (char k : std::string("kou")) key(k);
    start("ちょっと");
    EXPECT_EQ(guide(), "choxtuto");
    for (char k : std::string("chotto")) key(k);  // doubling again
    start("もっと");
    EXPECT_EQ(guide(), "motto");
}

TEST(KanaCodes, ShiftJisRoundTrip) {
    int kana = 0;
    for (char16_t k = 0x3041; k <= 0x30FC; ++k) {
        char form[3] = {};
        if (!shift_jis_of_kana(k, form)) continue;
        ++kana;
        EXPECT_EQ(kana_of_shift_jis(form), kana_text(1, k)) << std::hex << static_cast<int>(k);
    }
    EXPECT_EQ(kana, 83 + 86 + 1);  // hiragana, katakana, the long-vowel mark
    EXPECT_EQ(kana_of_shift_jis("アヴーん"), (kana_text{0x30A2, 0x30F4, 0x30FC, 0x3093}));
    EXPECT_EQ(kana_of_shift_jis("a漢"), (kana_text{0, 0}));
    const char16_t katakana_vu = 0x30F4, hiragana_vu = 0x3094;  // the hiragana is not in Shift-JIS
    EXPECT_EQ(hiragana_of(katakana_vu), hiragana_vu);
    EXPECT_EQ(hiragana_of(long_vowel_mark), long_vowel_mark);
}

// Every word the program can ask is typed by its own guide, key for key, to its end.
TEST(WordTable, EveryWordIsTypedByItsGuide) {
    ASSERT_GT(word_table_size, 10000);
    spelling_choices choices;
    for (int w = 0; w < word_table_size; ++w) {
        word_judge judge;
        start_word(&judge, word_table[w].reading);
        const std::string guide = guide_of(judge, choices);
        ASSERT_EQ(guide.find('?'), std::string::npos) << w << ": " << word_table[w].gloss;
        for (size_t i = 0; i < guide.size(); ++i) {
            judgement j = judge_key(&judge, &choices, guide[i]);
            ASSERT_NE(j.kind, romaji_key_missed) << w << " (" << word_table[w].gloss << ") at " << i << " of " << guide;
            ASSERT_EQ(j.kind == romaji_word_typed, i + 1 == guide.size()) << w << ": " << guide;
        }
    }
}

TEST(WordTable, EntriesFitTheScreen) {
    for (int w = 0; w < word_table_size; ++w) {
        const word_entry& e = word_table[w];
        EXPECT_LE(std::string(e.headword).size(), word_headword_limit);
        EXPECT_LE(std::string(e.reading).size(), word_reading_limit);
        EXPECT_LE(std::string(e.gloss).size(), word_gloss_limit);
        EXPECT_FALSE(std::string(e.gloss).empty());
        for (char16_t k : kana_of_shift_jis(e.reading)) ASSERT_NE(k, 0) << w;
    }
}

}  // namespace
