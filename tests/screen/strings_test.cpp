/*
 * Checks the joining of C strings into one allocated text, the test for the first byte of a
 * double-byte character, and the conversion of single bytes to double-byte forms. The forms are
 * checked in three ways that support each other: against a table of literals, against plain byte
 * values, and for being different across all of printable ASCII and the half-width kana. The
 * literals depend on the encoding the compiler stores, while the byte values do not.
 */
#include "screen/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The joined text belongs to the caller and is released with free, so it is copied first and a
// test can compare it in one expression. A null result becomes a readable text, because a
// std::string must not be built from a null pointer.
std::string joined(char* text) {
    std::string copy = text ? text : "(null)";
    std::free(text);
    return copy;
}

TEST(JoinStrings, ConcatenatesUpToTheFirstNullEntry) {
    EXPECT_EQ(joined(join_strings("lhj", " + ", "rhj", nullptr)), "lhj + rhj");
    // Only a null pointer ends the list. An empty string adds nothing and the joining goes on
    // after it.
    EXPECT_EQ(joined(join_strings("", "a", "", "bc", nullptr)), "abc");
    EXPECT_EQ(joined(join_strings("only", nullptr, "ignored", nullptr)), "only");
    EXPECT_EQ(joined(join_strings("-time ", "00:10", nullptr)), "-time 00:10");
}

TEST(JoinStrings, EmptyListGivesTheEmptyText) {
    // The first null already ends the list, and the result must still be an allocated string that
    // the caller frees.
    char* text = join_strings(nullptr, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    std::free(text);
}

TEST(JoinStrings, KeepsShiftJisBytesAsTheyAre) {
    EXPECT_EQ(joined(join_strings("仮名", "文字列", nullptr)), std::string("仮名文字列"));
}

// Lead bytes are 81-9F and E0-FC; ASCII and the half-width kana A1-DF stand alone.
TEST(DoubleByteLead, TheTwoRangesOfLeadBytes) {
    // The values stand on both sides of each range limit: 0x80 and 0x81, 0x9F and 0xA0, 0xDF and
    // 0xE0, 0xFC and 0xFD.
    const struct {
        uint8_t byte;
        bool lead;
    } cases[] = {{'A', false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xB1, false}, {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
    for (const auto& c : cases) EXPECT_EQ(is_double_byte_lead(c.byte), c.lead) << "byte " << int(c.byte);
}

// The two forms differ only for the space and the bytes 8, 9 and 13, which the display form shows
// as visible marks and the full-width form as a blank.
struct form_case {
    uint8_t byte;
    const char* full_width;  // the full-width form
    const char* display;     // the display form
};

// Expectations are Shift-JIS, as the compiler stores these literals.
const form_case form_cases[] = {
    {'a', "ａ", "ａ"},   {'Z', "Ｚ", "Ｚ"},   {'0', "０", "０"},   {'9', "９", "９"},
    {'!', "！", "！"},   {'"', "”", "”"},     {'\'', "’", "’"},    {0x5C, "￥", "￥"},
    {'^', "＾", "＾"},   {'`', "‘", "‘"},     {'~', "￣", "￣"},   {'-', "－", "－"},
    {'_', "＿", "＿"},   {'|', "｜", "｜"},   {'{', "｛", "｛"},   {'}', "｝", "｝"},
    {' ', "　", "■"},    {13, "　", "※"},     {8, "　", "◎"},      {9, "　", "★"},
    {0xA1, "。", "。"},  {0xA2, "「", "「"},  {0xA3, "」", "」"},  {0xA4, "、", "、"},
    {0xA5, "・", "・"},  {0xA6, "ヲ", "ヲ"},  {0xA7, "ァ", "ァ"},  {0xAF, "ッ", "ッ"},
    {0xB0, "ー", "ー"},  {0xB1, "ア", "ア"},  {0xB6, "カ", "カ"},  {0xDC, "ワ", "ワ"},
    {0xDD, "ン", "ン"},  {0xDE, "゛", "゛"},  {0xDF, "゜", "゜"},
    // Bytes that are no character of their own.
    {0, "　", "　"},     {10, "　", "　"},    {0x7F, "　", "　"},  {0x80, "　", "　"},
    {0xA0, "　", "　"},  {0xE0, "　", "　"},  {0xFF, "　", "　"},
};

TEST(CharacterForms, MatchTheirShiftJisCharacters) {
    for (const form_case& c : form_cases) {
        char full[2];
        // Two bytes are written with no terminator, so the string is built with an explicit
        // length.
        full_width_form(c.byte, full);
        EXPECT_EQ(std::string(full, 2), c.full_width) << "byte " << int(c.byte);
        // The display form is two bytes and a terminator. The last x is a guard that must survive
        // the call.
        char shown[4] = {'x', 'x', 'x', 'x'};
        display_form(c.byte, shown);
        EXPECT_EQ(std::string(shown), c.display) << "byte " << int(c.byte);
        EXPECT_EQ(shown[3], 'x') << "display form wrote past its three bytes";
    }
}

// The forms whose choice among look-alike characters is fixed, as the bytes the programs write,
// so a literal that the compiler stores as another character shows here.
TEST(CharacterForms, ChosenFormsHaveTheirExactBytes) {
    const struct {
        uint8_t byte, lead, trail;
    } chosen[] = {
        {'"', 0x81, 0x68}, {'\'', 0x81, 0x66}, {0x5C, 0x81, 0x8F}, {'^', 0x81, 0x4F},
        {'`', 0x81, 0x65}, {'~', 0x81, 0x50},  {'-', 0x81, 0x7C},  {' ', 0x81, 0x40},
        {0xDC, 0x83, 0x8F}, {0xB0, 0x81, 0x5B}, {0xDE, 0x81, 0x4A}, {0xDF, 0x81, 0x4B},
    };
    for (const auto& c : chosen) {
        char full[2];
        full_width_form(c.byte, full);
        // Where char is signed, 0x81 would read as -127 and never equal the expected 129, hence
        // the cast.
        EXPECT_EQ(static_cast<uint8_t>(full[0]), c.lead) << "byte " << int(c.byte);
        EXPECT_EQ(static_cast<uint8_t>(full[1]), c.trail) << "byte " << int(c.byte);
    }
}

TEST(CharacterForms, EveryCharacterHasItsOwnDoubleByteForm) {
    std::set<std::string> seen;
    auto check = [&](int byte) {
        char full[2];
        full_width_form(static_cast<uint8_t>(byte), full);
        uint8_t lead = static_cast<uint8_t>(full[0]), trail = static_cast<uint8_t>(full[1]);
        // These are the limits of a valid Shift-JIS pair for the rows in use; 0x7F is never a
        // second byte.
        EXPECT_TRUE(lead >= 0x81 && lead <= 0x84) << "byte " << byte;
        EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << "byte " << byte;
        // The insertion reports false for a pair already present, so a failure names the second
        // byte that gave it.
        EXPECT_TRUE(seen.insert(std::string(full, 2)).second) << "byte " << byte << " repeats";
    };
    for (int byte = 0x20; byte <= 0x7E; ++byte) check(byte);
    for (int byte = 0xA1; byte <= 0xDF; ++byte) check(byte);
    EXPECT_EQ(seen.size(), 95u + 63u);
}

}  // namespace
