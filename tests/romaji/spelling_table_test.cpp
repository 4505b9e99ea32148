// The spelling table as (kana, spellings) cases, and the words whose split is ambiguous, typed
// through the judge key by key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "romaji/judge.h"
#include "romaji/spelling_table.h"

namespace {

// Types keys into a new word; gives the index of the first key missed, or -1 when every key was
// taken, and whether the word came to its end.
struct typing_result {
    int first_miss;
    bool complete;
};

typing_result type_word(const char* reading, const std::string& keys) {
    word_judge judge;
    spelling_choices choices;
    start_word(&judge, reading);
    for (size_t i = 0; i < keys.size(); ++i)
        if (judge_key(&judge, &choices, keys[i]).kind == romaji_key_missed) return {static_cast<int>(i), false};
    return {-1, word_complete(judge)};
}

struct spelling_case {
    const char* kana;
    std::vector<std::string> spellings;
};

const spelling_case accepted[] = {
    {"あいうえお", {"aiueo", "ayiwueo"}},
    {"し", {"shi", "si", "ci"}},
    {"ち", {"chi", "ti"}},
    {"つ", {"tsu", "tu"}},
    {"ふ", {"fu", "hu"}},
    {"じ", {"ji", "zi"}},
    {"ぢ", {"di"}},
    {"づ", {"du"}},
    {"を", {"wo"}},
    {"しゃ", {"sha", "sya", "shixya", "silya"}},
    {"しゅしぇしょ", {"shushesho", "syusyesyo"}},
    {"ちゃ", {"cha", "tya", "cya", "chixya"}},
    {"ちぇ", {"che", "tye", "cye"}},
    {"じゃ", {"ja", "zya", "jya"}},
    {"じぇ", {"je", "zye", "jye"}},
    {"ぢゃ", {"dya"}},
    {"きゃぎゅぴょ", {"kyagyupyo"}},
    {"ん", {"nn", "n'", "xn"}},
    {"かんじ", {"kanji", "kannji", "kan'ji", "kaxnji"}},
    {"ぁぃぅぇぉ", {"xaxixuxexo", "lalilulelo"}},
    {"ゃゅょ", {"xyaxyuxyo", "lyalyulyo"}},
    {"っ", {"xtu", "ltu", "xtsu", "ltsu"}},
    {"かっこ", {"kakko", "kacco", "kaxtuko", "kaltsuko"}},
    {"まっちゃ", {"maccha", "mattya", "matcha", "macchixya", "maltucha"}},
    {"らーめん", {"ra-menn", "ra-men'"}},
    {"ファフィフェフォ", {"fafifefo", "fwafwifwefwo"}},
    {"ティ", {"thi", "texi"}},
    {"ディ", {"dhi", "dexi"}},
    {"テャテュテェテョ", {"thathuthetho"}},
    {"デャデュデェデョ", {"dhadhudhedho"}},
    {"トァトィトゥトェトォ", {"twatwitwutwetwo"}},
    {"ドァドィドゥドェドォ", {"dwadwidwudwedwo"}},
    {"フゥ", {"fwu"}},
    {"ヴャヴュヴョ", {"vyavyuvyo"}},
    {"ヴヴァヴィヴェヴォ", {"vuvavivevo"}},
    {"シェジェチェ", {"shejeche"}},
    {"イェウィウェ", {"yewiwe", "yewhiwhe"}},
    {"ツァツィツェツォ", {"tsatsitsetso"}},
    {"クァ", {"kwa", "qa", "qwa"}},
    {"クィクゥクェクォ", {"qwiqwuqweqwo", "qiqwuqeqo"}},
    {"クャクュクョ", {"qyaqyuqyo"}},
    {"グァグィグゥグェグォ", {"gwagwigwugwegwo"}},
    {"スァスィスゥスェスォ", {"swaswiswusweswo"}},
    {"ヵヶ", {"xkaxke", "lkalke"}},
    {"カタカナ", {"katakana", "KATAKANA"}},
};

TEST(SpellingTable, EverySpellingIsTakenToTheEnd) {
    for (const spelling_case& c : accepted) {
        for (const std::string& spelling : c.spellings) {
            typing_result r = type_word(c.kana, spelling);
            EXPECT_EQ(r.first_miss, -1) << spelling;
            EXPECT_TRUE(r.complete) << spelling;
        }
    }
}

TEST(SpellingTable, SpellingsThatNoInputMethodTakes) {
    const struct {
        const char* kana;
        const char* keys;
        int first_miss;
        bool complete;
    } cases[] = {
        {"ん", "n", -1, false},        // "n" alone never ends a word
        {"かん", "kan", -1, false},
        {"あんい", "ani", 2, false},   // "ani" is あに
        {"あんな", "anna", 3, false},  // "anna" is あんあ; あんな is "annna"
        {"し", "sy", 1, false},
        {"つ", "ts", -1, false},
        {"か", "qa", 0, false},
        {"かっこ", "kako", 3, false},  // っ wants its consonant doubled
        {"っあ", "aa", 0, false},      // before a vowel っ takes its own spellings
        {"ー", "_", 0, false},
        {"ティ", "ti", 1, false},     // "ti" is ち
        {"ディ", "di", 1, false},     // "di" is ぢ
        {"ウォ", "wo", 1, false},     // "wo" is を
    };
    for (const auto& c : cases) {
        typing_result r = type_word(c.kana, c.keys);
        EXPECT_EQ(r.first_miss, c.first_miss) << c.keys;
        EXPECT_EQ(r.complete, c.complete) << c.keys;
    }
}

TEST(SpellingTable, EntriesAreWellFormed) {
    for (int i = 0; i < spelling_table_size; ++i) {
        const kana_spelling& entry = spelling_table[i];
        size_t kana = 0;
        while (entry.kana[kana]) ++kana;
        EXPECT_GE(kana, 1u);
        EXPECT_LE(kana, longest_spelled_kana);
        ASSERT_NE(entry.spellings[0], nullptr) << i;
        EXPECT_EQ(find_spelling(entry.kana, kana), &entry) << "entry " << i << " is written twice";
        for (const char* spelling : entry.spellings) {
            if (!spelling) continue;
            for (const char* c = spelling; *c; ++c) EXPECT_TRUE((*c >= 'a' && *c <= 'z') || *c == '-' || *c == '\'');
        }
    }
}

// The keys that continue a word after keys: the letters, the hyphen and the apostrophe tried one
// by one on copies of the judge.
std::string keys_that_continue(const char* reading, const std::string& keys) {
    word_judge judge;
    spelling_choices choices;
    start_word(&judge, reading);
    for (char k : keys) judge_key(&judge, &choices, k);
    std::string continuing;
    for (char k : std::string("abcdefghijklmnopqrstuvwxyz-'")) {
        word_judge trial = judge;
        spelling_choices trial_choices = choices;
        if (judge_key(&trial, &trial_choices, k).kind != romaji_key_missed) continuing += k;
    }
    return continuing;
}

TEST(AmbiguousWords, ShinyouIsShinnyouNotShinyou) {
    for (const char* keys : {"shinnyou", "sinnyou", "shin'you", "shixnyou"}) {
        typing_result r = type_word("しんよう", keys);
        EXPECT_EQ(r.first_miss, -1) << keys;
        EXPECT_TRUE(r.complete) << keys;
    }
    // "sinyou" is しにょう: after "sin" only a second n or the apostrophe go on with ん.
    EXPECT_EQ(type_word("しんよう", "sinyou").first_miss, 3);
    EXPECT_EQ(keys_that_continue("しんよう", "sin"), "n'");
}

TEST(AmbiguousWords, SplitsThatAllCome) {
    const struct {
        const char* reading;
        std::vector<std::string> ways;
    } cases[] = {
        {"かっこう", {"kakkou", "kaccou", "kaxtukou", "kaltsukou", "cakkou"}},
        {"ちゃっと", {"chatto", "tyatto", "cyatto", "chaxtuto", "tixyatto", "chaltsuto"}},
        {"きゃんでぃー", {"kyandhi-", "kyanndhi-", "kyan'dexi-", "kixyandhi-", "kilyaxndeli-"}},
    };
    for (const auto& c : cases) {
        for (const std::string& keys : c.ways) {
            typing_result r = type_word(c.reading, keys);
            EXPECT_EQ(r.first_miss, -1) << keys;
            EXPECT_TRUE(r.complete) << keys;
        }
    }
    // After "ka" in かっこう the doubled k, the c of "co" and x or l of xtu/ltu go on.
    EXPECT_EQ(keys_that_continue("かっこう", "ka"), "cklx");
    // In ちゃっと "chat" wants a second t: と has no spelling in "ch" for a t to come before.
    EXPECT_EQ(keys_that_continue("ちゃっと", "chat"), "t");
}

}  // namespace
