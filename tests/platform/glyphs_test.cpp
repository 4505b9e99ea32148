#include "platform/machine/glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text/sjis.h"

namespace {

int pixel_count(const uint8_t* glyph, int bytes) {
    int count = 0;
    for (int i = 0; i < bytes; ++i) count += __builtin_popcount(glyph[i]);
    return count;
}

const uint8_t* glyph_of(const std::string& sjis) {
    return full_width_glyph(static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1]));
}

TEST(HalfWidthGlyphs, CharactersHavePixelsAndTheRestIsBlank) {
    const int characters[] = {'A', 'z', '0', '~', 0x5C, 0xB1 /* ｱ */, 0xDF /* ﾟ */};
    for (int byte : characters)
        EXPECT_GT(pixel_count(half_width_glyph(static_cast<uint8_t>(byte)), 16), 0) << byte;
    const int no_characters[] = {0x20, 0x00, 0x0A, 0x1F, 0x7F, 0x80, 0xA0, 0xE0, 0xFD, 0xFF};
    for (int byte : no_characters)
        EXPECT_EQ(pixel_count(half_width_glyph(static_cast<uint8_t>(byte)), 16), 0) << byte;
}

TEST(HalfWidthGlyphs, StandOnTheFontBaseline) {
    // The underscore is one line two rows above the bottom of the cell, the PC-98's descent.
    const uint8_t* underscore = half_width_glyph('_');
    EXPECT_EQ(pixel_count(underscore, 16), pixel_count(underscore + 14, 1));
    EXPECT_NE(underscore[14], 0);
    // 0x5C is the yen sign: symmetric, unlike a backslash.
    const uint8_t* yen = half_width_glyph(0x5C);
    EXPECT_EQ(yen[0], 0x82);
    // 0x7E is the overline: one straight line near the top, not a tilde's wave in the middle.
    const uint8_t* overline = half_width_glyph(0x7E);
    int line_row = 0;
    while (line_row < 16 && overline[line_row] == 0) ++line_row;
    ASSERT_LT(line_row, 4);
    EXPECT_EQ(pixel_count(overline, 16), pixel_count(overline + line_row, 1));
}

TEST(FullWidthGlyphs, KanjiFromTheFont) {
    const uint8_t* kan = glyph_of("漢");
    EXPECT_GT(pixel_count(kan, 32), 40);
    // Its top row in the shinonome font: ...#....#...#...
    EXPECT_EQ(kan[0], 0x10);
    EXPECT_EQ(kan[1], 0x88);
    EXPECT_NE(std::memcmp(kan, glyph_of("字"), 32), 0);
    EXPECT_EQ(pixel_count(glyph_of("　"), 32), 0);  // the full-width space is a glyph with no pixels
}

TEST(FullWidthGlyphs, MissingCharactersAreAHollowBoxAndNonCharactersBlank) {
    const uint8_t* box = full_width_glyph(0x85, 0x40);  // row 9, empty in JIS X 0208
    EXPECT_GT(pixel_count(box, 32), 0);
    EXPECT_EQ(std::memcmp(box, full_width_glyph(0x88, 0x9E), 32), 0);  // row 15, cell 94
    EXPECT_EQ(std::memcmp(box, full_width_glyph(0xF0, 0x40), 32), 0);  // beyond row 94
    const struct {
        uint8_t lead, trail;
    } not_characters[] = {{0x41, 0x41}, {0x81, 0x7F}, {0x81, 0x3F}, {0x81, 0xFD}, {0xA0, 0x40}, {0xFD, 0x40}};
    for (const auto& pair : not_characters)
        EXPECT_EQ(pixel_count(full_width_glyph(pair.lead, pair.trail), 32), 0) << int(pair.lead) << " " << int(pair.trail);
}

TEST(ShiftJis, ToJisRowAndCell) {
    const struct {
        uint8_t lead, trail;
        int row, cell;
    } cases[] = {
        {0x81, 0x40, 1, 1},   {0x81, 0x7E, 1, 63},  {0x81, 0x80, 1, 64},  {0x81, 0x9E, 1, 94},
        {0x81, 0x9F, 2, 1},   {0x81, 0xFC, 2, 94},  {0x88, 0x9F, 16, 1},  {0x8A, 0xBF, 20, 33},
        {0x9F, 0xFC, 62, 94}, {0xE0, 0x40, 63, 1},  {0xEA, 0xA4, 84, 6},  {0xEF, 0xFC, 94, 94},
    };
    for (const auto& c : cases) {
        int row = 0, cell = 0;
        ASSERT_TRUE(sjis_to_jis(c.lead, c.trail, &row, &cell)) << int(c.lead) << " " << int(c.trail);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(cell, c.cell);
    }
    int row = -1, cell = -1;
    EXPECT_FALSE(sjis_to_jis(0x81, 0x7F, &row, &cell));
    EXPECT_FALSE(sjis_to_jis(0x80, 0x40, &row, &cell));
    EXPECT_FALSE(sjis_to_jis(0xF0, 0x40, &row, &cell));
    EXPECT_FALSE(sjis_to_jis(0x81, 0x20, &row, &cell));
    EXPECT_EQ(row, -1);
}

}  // namespace
