// Every group code of the vocabulary, in both keyboard layouts, against the characters it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "drill/key_groups.h"

namespace {

// Holds the group codes beside the exact strings they must give, and runs group_characters over
// them for the two keyboard layouts. The tests go through characters_of, which copies the returned
// C string into a std::string and frees it, so comparisons work on plain values. The table is the
// shared source: two tests compare its strings, a third looks for repeated bytes, and the last
// checks its codes against the published list. "kbrd" is not in the table and has a test of its
// own. A new code needs a row here, or the last test fails.
struct vocabulary_case {
    const char* code;
    const char* jis;
    const char* us;
};

// The order of characters counts, because whole strings are compared. A hand is its four fingers
// in turn: "lh" is d1l, d2l, d3l and d4l, or 4rfv5tgb, 3edc, 2wsx and tab 1qaz. The kana must
// compile to one byte each, as the byte tests further down rely on it.
const vocabulary_case vocabulary_cases[] = {
    {"d1", "4rfv5tgb6yhn7ujm", "4rfv5tgb6yhn7ujm"},
    {"d2", "3edc8ik,", "3edc8ik,"},
    {"d3", "2wsx9ol.", "2wsx9ol."},
    {"d4", "\t1qaz0p;/-@:^[]\\\b\r", "`\t1qaz0p;/-'=[]\\\b\r"},
    {"lh", "4rfv5tgb3edc2wsx\t1qaz", "4rfv5tgb3edc2wsx`\t1qaz"},
    {"d1l", "4rfv5tgb", "4rfv5tgb"},
    {"d2l", "3edc", "3edc"},
    {"d3l", "2wsx", "2wsx"},
    {"d4l", "\t1qaz", "`\t1qaz"},
    {"rh", "6yhn7ujm8ik,9ol.0p;/-@:^[]\\\b\r", "6yhn7ujm8ik,9ol.0p;/-'=[]\\\b\r"},
    {"d1r", "6yhn7ujm", "6yhn7ujm"},
    {"d2r", "8ik,", "8ik,"},
    {"d3r", "9ol.", "9ol."},
    {"d4r", "0p;/-@:^[]\\\b\r", "0p;/-'=[]\\\b\r"},
    {"d1s", "$RFV%TGB&YHN'UJM", "$RFV%TGB^YHN&UJM"},
    {"d2s", "#EDC(IK<", "#EDC*IK<"},
    {"d3s", "\"WSX)OL>", "@WSX(OL>"},
    {"d4s", "\t!QAZ0P+?=~*_`{}|\b\r", "~\t!QAZ)P:?_+{}\"|\b\r"},
    {"lhs", "$RFV%TGB#EDC\"WSX\t!QAZ", "$RFV%TGB#EDC@WSX~\t!QAZ"},
    {"d1ls", "$RFV%TGB", "$RFV%TGB"},
    {"d2ls", "#EDC", "#EDC"},
    {"d3ls", "\"WSX", "@WSX"},
    {"d4ls", "\t!QAZ", "~\t!QAZ"},
    {"rhs", "&YHN'UJM(IK<)OL>0P+?=~*_`{}|\b\r", "^YHN&UJM*IK<(OL>)P:?_+{}\"|\b\r"},
    {"d1rs", "&YHN'UJM", "^YHN&UJM"},
    {"d2rs", "(IK<", "*IK<"},
    {"d3rs", ")OL>", "(OL>"},
    {"d4rs", "0P+?=~*_`{}|\b\r", ")P:?_+{}\"|\b\r"},
    {"d1j", "ｳｽﾊﾋｴｶｷｺｵﾝｸﾐﾔﾅﾏﾓ", "ｳｽﾊﾋｴｶｷｺｵﾝｸﾐﾔﾅﾏﾓ"},
    {"d2j", "ｱｲｼｿﾕﾆﾉﾈ", "ｱｲｼｿﾕﾆﾉﾈ"},
    {"d3j", "ﾌﾃﾄｻﾖﾗﾘﾙ", "ﾌﾃﾄｻﾖﾗﾘﾙ"},
    {"d4j", "\tﾇﾀﾁﾂﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r", "\tﾇﾀﾁﾂﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r"},
    {"lhj", "ｳｽﾊﾋｴｶｷｺｱｲｼｿﾌﾃﾄｻ\tﾇﾀﾁﾂ", "ｳｽﾊﾋｴｶｷｺｱｲｼｿﾌﾃﾄｻ\tﾇﾀﾁﾂ"},
    {"d1lj", "ｳｽﾊﾋｴｶｷｺ", "ｳｽﾊﾋｴｶｷｺ"},
    {"d2lj", "ｱｲｼｿ", "ｱｲｼｿ"},
    {"d3lj", "ﾌﾃﾄｻ", "ﾌﾃﾄｻ"},
    {"d4lj", "\tﾇﾀﾁﾂ", "\tﾇﾀﾁﾂ"},
    {"rhj", "ｵﾝｸﾐﾔﾅﾏﾓﾕﾆﾉﾈﾖﾗﾘﾙﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r", "ｵﾝｸﾐﾔﾅﾏﾓﾕﾆﾉﾈﾖﾗﾘﾙﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r"},
    {"d1rj", "ｵﾝｸﾐﾔﾅﾏﾓ", "ｵﾝｸﾐﾔﾅﾏﾓ"},
    {"d2rj", "ﾕﾆﾉﾈ", "ﾕﾆﾉﾈ"},
    {"d3rj", "ﾖﾗﾘﾙ", "ﾖﾗﾘﾙ"},
    {"d4rj", "ﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r", "ﾜｾﾚﾒﾎﾞｹﾛﾍﾟﾑｰ\b\r"},
    {"r1", "zxcvbnm,./", "zxcvbnm,./"},
    {"r2", "asdfghjkl;:]", "asdfghjkl;'"},
    {"r3", "qwertyuiop\t@[", "qwertyuiop\t[]"},
    {"r4", "0123456789-^\\\b", "0123456789`-=\\\b"},
    {"r1si", "zxcvbnmZXCVBNM,./<>?_", "zxcvbnmZXCVBNM,./<>?"},
    {"r2si", "asdfghjklASDFGHJKL;:]+*}", "asdfghjklASDFGHJKL;':\""},
    {"r3si", "qwertyuiopQWERTYUIOP\t@[~{", "qwertyuiopQWERTYUIOP\t[]{}"},
    {"r4si", "0123456789-^\\\b!\"#$%&'()=`|", "0123456789`-=\\\b~!@#$%^&*()_+|"},
    {"a", "qwertyuiopasdfghjklzxcvbnm", "qwertyuiopasdfghjklzxcvbnm"},
    {"a1", "zxcvbnm", "zxcvbnm"},
    {"a2", "asdfghjkl", "asdfghjkl"},
    {"a3", "qwertyuiop", "qwertyuiop"},
    {"as", "QWERTYUIOPASDFGHJKLZXCVBNM", "QWERTYUIOPASDFGHJKLZXCVBNM"},
    {"a1s", "ZXCVBNM", "ZXCVBNM"},
    {"a2s", "ASDFGHJKL", "ASDFGHJKL"},
    {"a3s", "QWERTYUIOP", "QWERTYUIOP"},
    {"c", "0123456789", "0123456789"},
    {"us", "!\"#$%&'()=`|\b0", "~!@#$%^&*()_+|\b"},
    {"k", "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍﾀﾃｲｽｶﾝﾅﾆﾗｾﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛｦ", "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍﾀﾃｲｽｶﾝﾅﾆﾗｾﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛｦ"},
    {"k1", "ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ", "ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ"},
    {"k2", "ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ", "ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ"},
    {"k3", "ﾀﾃｲｽｶﾝﾅﾆﾗｾ", "ﾀﾃｲｽｶﾝﾅﾆﾗｾ"},
    {"k4", "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｦ", "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｦ"},
    {"jssc", "ｧｨｩｪｫｬｭｮｯ｢｣､｡･", "ｧｨｩｪｫｬｭｮｯ｢｣､｡･"},
    {"got1", "ｱｲｳｴｵ", "ｱｲｳｴｵ"},
    {"goy1", "ｱｶｻﾀﾅﾊﾏﾔﾗﾜ", "ｱｶｻﾀﾅﾊﾏﾔﾗﾜ"},
    {"got2", "ｶｷｸｹｺ", "ｶｷｸｹｺ"},
    {"goy2", "ｲｷｼﾁﾆﾋﾐﾘ", "ｲｷｼﾁﾆﾋﾐﾘ"},
    {"got3", "ｻｼｽｾｿ", "ｻｼｽｾｿ"},
    {"goy3", "ｳｸｽﾂﾇﾌﾑﾕﾙ", "ｳｸｽﾂﾇﾌﾑﾕﾙ"},
    {"got4", "ﾀﾁﾂﾃﾄ", "ﾀﾁﾂﾃﾄ"},
    {"goy4", "ｴｹｾﾃﾈﾍﾒﾚ", "ｴｹｾﾃﾈﾍﾒﾚ"},
    {"got5", "ﾅﾆﾇﾈﾉ", "ﾅﾆﾇﾈﾉ"},
    {"goy5", "ｵｺｿﾄﾉﾎﾓﾖﾛｦ", "ｵｺｿﾄﾉﾎﾓﾖﾛｦ"},
    {"got6", "ﾊﾋﾌﾍﾎ", "ﾊﾋﾌﾍﾎ"},
    {"got7", "ﾏﾐﾑﾒﾓ", "ﾏﾐﾑﾒﾓ"},
    {"got8", "ﾔﾕﾖ", "ﾔﾕﾖ"},
    {"got9", "ﾗﾘﾙﾚﾛ", "ﾗﾘﾙﾚﾛ"},
    {"got10", "ﾜｦﾝ", "ﾜｦﾝ"},
};

std::string characters_of(const char* code, drill_keyboard keyboard = pc98_keyboard) {
    char* characters = group_characters(code, keyboard);
    std::string copy = characters ? characters : "(null)";
    // The caller owns the array and releases it with free, so group_characters has to allocate it
    // with malloc or a relative.
    std::free(characters);
    return copy;
}

TEST(KeyGroups, EveryCodeOnTheJisKeyboard) {
    // EXPECT lets the loop go on after a mismatch, so one run names every row that differs.
    for (const vocabulary_case& c : vocabulary_cases) EXPECT_EQ(characters_of(c.code), c.jis) << c.code;
}

TEST(KeyGroups, EveryCodeOnThe101KeyKeyboard) {
    for (const vocabulary_case& c : vocabulary_cases) EXPECT_EQ(characters_of(c.code, keyboard_101), c.us) << c.code;
}

TEST(KeyGroups, NoResultHoldsAByteTwice) {
    for (drill_keyboard layout : {pc98_keyboard, keyboard_101}) {
        for (const vocabulary_case& c : vocabulary_cases) {
            std::string s = characters_of(c.code, layout);
            // find gives the first position of a byte, so it equals i only when the byte has not
            // come earlier. In "aba" the last a is at 2 but is found at 0, which fails.
            for (size_t i = 0; i < s.size(); ++i)
                EXPECT_EQ(s.find(s[i]), i) << c.code << " layout " << layout << " byte " << i;
        }
    }
}

TEST(KeyGroups, WholeKeyboard) {
    std::string jis = characters_of("kbrd");
    // The size is 4 for backspace, tab, return and space, 94 for 0x21 to 0x7E and 63 for 0xA1 to
    // 0xDF. It is an ASSERT because the fixed indexes below need a string this long.
    ASSERT_EQ(jis.size(), 161u);
    EXPECT_EQ(jis.substr(0, 5), "\b\t\r !");
    EXPECT_EQ(static_cast<uint8_t>(jis[4 + 0x7E - 0x21]), 0x7E);
    // Index 97 holds 0x7E and index 98 must jump straight to 0xA1. The cast matters where char is
    // signed, as the byte would otherwise compare as a negative number.
    EXPECT_EQ(static_cast<uint8_t>(jis[4 + 0x7E - 0x21 + 1]), 0xA1);
    EXPECT_EQ(static_cast<uint8_t>(jis.back()), 0xDF);

    std::string us = characters_of("kbrd", keyboard_101);
    // Three control or space characters and the 94 printable ones make 97. This layout has neither
    // return nor kana in the whole-keyboard group.
    ASSERT_EQ(us.size(), 97u);
    EXPECT_EQ(us.substr(0, 4), "\b\t !");
    EXPECT_EQ(static_cast<uint8_t>(us.back()), 0x7E);
    EXPECT_EQ(us.find('\r'), std::string::npos);
}

TEST(KeyGroups, WordsOutsideTheVocabularyGiveTheDefaultSet) {
    // Matching is exact: case, a space at either end or a wrong order of suffixes ("d1sl" for
    // "d1ls") makes a word unknown. "-101" is left out because it gives null instead of the
    // default set.
    const char* words[] = {"A1", "lhj ", " lhj", "", "default_choice", "+", "-file", "-time", "d5", "d1sl",
                           "lhsj", "got11", "kbrd2", "d"};
    for (const char* word : words) EXPECT_EQ(characters_of(word), "qwertyuiopasdfghjklzxcvbnm1234567890") << word;
}

// "-101" chooses the keyboard on the command line; as a group code it names no keys on either.
TEST(KeyGroups, The101WordNamesNoKeys) {
    // 8 + 4 + 4 + 5 characters make 21 here, and the 101-key layout adds the backquote to reach
    // 22. On the right hand the fourth finger falls from 13 characters to 12, so 29 becomes 28.
    EXPECT_EQ(characters_of("lh").size(), 21u);
    EXPECT_EQ(characters_of("rh").size(), 29u);
    EXPECT_EQ(characters_of("lh", keyboard_101).size(), 22u);
    EXPECT_EQ(characters_of("rh", keyboard_101).size(), 28u);
    for (drill_keyboard keyboard : {pc98_keyboard, keyboard_101})
        EXPECT_EQ(group_characters("-101", keyboard), nullptr);
}

// The usage text and the manual page list the codes from here: every code once, none missing,
// each with what it drills.
TEST(KeyGroups, TheListedCodesAreTheVocabulary) {
    std::set<std::string> expected = {"kbrd"};
    for (const vocabulary_case& c : vocabulary_cases) expected.insert(c.code);
    std::set<std::string> listed;
    for (const group_code_meaning& entry : group_code_meanings()) {
        // insert reports false for a code already in the set. Without this check a repeated code
        // would vanish in the set and the comparison at the end would still pass.
        EXPECT_TRUE(listed.insert(entry.code).second) << entry.code << " listed twice";
        EXPECT_FALSE(entry.meaning.empty()) << entry.code;
    }
    // Comparing whole sets catches both a code that is missing from the list and one that is
    // listed without a row in the table.
    EXPECT_EQ(listed, expected);
}

}  // namespace
