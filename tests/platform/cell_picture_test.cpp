// The cell chooser over a table of pixel patterns: each pattern of an 8 x 16 cell gives the
// character a terminal should show for it, in the pattern's colours or in the two swapped.
#include "platform/terminal/cell_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint8_t ink = green, paper = black;

// Which pixels of the cell are ink, x 0-7 from the left and y 0-15 from the top.
using ink_at = bool (*)(int x, int y);

struct pattern_case {
    const char* name;
    ink_at pattern;
    uint32_t glyph;
    bool swapped;  // the character is drawn in the paper's colour on the ink's
    picture_characters allowed;
};

constexpr picture_characters narrow = {true, false};
constexpr picture_characters neutral = {false, false};
constexpr picture_characters with_sextants = {true, true};

// The fill patterns of the menu, bit 7 the leftmost pixel of each row of eight.
bool in_pattern(const uint8_t (&rows)[8], int x, int y) { return rows[y & 7] & (0x80 >> x); }
constexpr uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
constexpr uint8_t dotted[8] = {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};

const pattern_case cases[] = {
    {"one colour", [](int, int) { return false; }, ' ', false, narrow},
    {"left half", [](int x, int) { return x < 4; }, 0x258C, false, narrow},
    {"left half where ambiguous signs may be wide", [](int x, int) { return x < 4; }, 0x2590, true, neutral},
    {"top half", [](int, int y) { return y < 8; }, 0x2580, false, narrow},
    {"bottom quarter", [](int, int y) { return y >= 12; }, 0x2582, false, narrow},
    {"top quarter, as the lower three quarters swapped", [](int, int y) { return y < 4; }, 0x2586, true, narrow},
    {"left three pixels", [](int x, int) { return x < 3; }, 0x258D, false, narrow},
    {"top-left quadrant", [](int x, int y) { return x < 4 && y < 8; }, 0x2598, false, narrow},
    {"three quadrants, the fourth on the commonest colour", [](int x, int y) { return x < 4 || y < 8; }, 0x2597, true,
     narrow},
    {"diagonal quadrants", [](int x, int y) { return (x < 4) == (y < 8); }, 0x259A, false, narrow},
    {"a line across the middle", [](int, int y) { return y == 7; }, 0x2500, false, narrow},
    {"a dotted line across", [](int x, int y) { return y == 8 && x % 2 == 0; }, 0x2500, false, narrow},
    {"a thick line across", [](int, int y) { return y >= 6 && y <= 9; }, 0x2500, false, narrow},
    {"a line along the top", [](int, int y) { return y == 0; }, 0x2594, false, narrow},
    {"a line along the bottom", [](int, int y) { return y == 15; }, 0x2581, false, narrow},
    {"a line down the middle", [](int x, int) { return x == 3; }, 0x2502, false, narrow},
    {"a line down the left edge", [](int x, int) { return x == 0; }, 0x258F, false, narrow},
    {"a line down the right edge", [](int x, int) { return x == 7; }, 0x2595, false, narrow},
    {"two lines across", [](int, int y) { return y == 4 || y == 10; }, 0x2550, false, narrow},
    {"a top-left corner", [](int x, int y) { return (y == 7 && x >= 3) || (x == 3 && y >= 7); }, 0x250C, false, narrow},
    {"a bottom-right corner", [](int x, int y) { return (y == 8 && x <= 3) || (x == 3 && y <= 8); }, 0x2518, false, narrow},
    {"a tee", [](int x, int y) { return y == 8 || (x == 3 && y >= 8); }, 0x252C, false, narrow},
    // Corners whose arms are short or stand in a pattern: the corner of a box over the menu's
    // cross pattern, and the corner of a thick frame near the cell's edge.
    {"a top-left corner over a pattern",
     [](int x, int y) { return (y == 7 && x >= 4) || (x == 4 && y >= 7) || (y < 7 && in_pattern(cross, x, y)); },
     0x250C, false, narrow},
    {"a bottom-left corner over a pattern",
     [](int x, int y) { return (y == 9 && x >= 4) || (x == 4 && y <= 9) || (y > 9 && in_pattern(cross, x, y)); },
     0x2514, false, narrow},
    {"a top-right corner with short arms",
     [](int x, int y) { return (y == 9 && x <= 2) || (x == 2 && y >= 9) || (x < 2 && y > 10 && in_pattern(dotted, x, y)); },
     0x2510, false, narrow},
    {"a corner drawn two pixels thick",
     [](int x, int y) { return ((y == 7 || y == 8) && x >= 3) || ((x == 3 || x == 4) && y >= 7); }, 0x250C, false, narrow},
    // The edge of a filled shape is no corner: a stroke drawn slanted, ending in the cell.
    {"the end of a slanted stroke", [](int x, int y) { return x < 3 - y / 4; }, 0x258F, false, narrow},
    {"a corner where ambiguous signs may be wide", [](int x, int y) { return (y == 7 && x >= 4) || (x == 4 && y >= 7); },
     ' ', false, neutral},
    {"a crossing", [](int x, int y) { return y == 7 || x == 3; }, 0x253C, false, narrow},
    // The crossings of the result tables: lines three pixels thick, the line across just below
    // the middle, so that the arm down is a row shorter than the arm up.
    {"a crossing of thick lines", [](int x, int y) { return (y >= 7 && y <= 9) || (x >= 3 && x <= 5); }, 0x253C,
     false, narrow},
    // The edges of two boxes one above the other in one cell, each thick: no block that cuts
    // into both.
    {"two thick lines across",
     [](int, int y) { return (y >= 4 && y <= 6) || (y >= 9 && y <= 12); }, 0x2550, false, narrow},
    // A box's thick bottom edge with a dotted line ending on it is a band, not a pattern.
    {"a band with dots above it", [](int x, int y) { return (y >= 4 && y <= 9) || ((y == 0 || y == 2) && x == 4); },
     0x2583, true, narrow},
    {"half a line, from the middle right", [](int x, int y) { return y == 7 && x >= 4; }, 0x2576, false, narrow},
    {"the menu's cross pattern", [](int x, int y) { return in_pattern(cross, x, y); }, 0x2591, false, narrow},
    {"a dotted fill", [](int x, int y) { return in_pattern(dotted, x, y); }, 0x2591, false, narrow},
    {"a chequered fill", [](int x, int y) { return (x + y) % 2 == 0; }, 0x2592, false, narrow},
    {"the cross pattern where ambiguous signs may be wide", [](int x, int y) { return in_pattern(cross, x, y); },
     0x2591, false, neutral},
    {"a line where ambiguous signs may be wide", [](int, int y) { return y == 7; }, ' ', false, neutral},
    {"top-left sixth", [](int x, int y) { return x < 4 && y < 5; }, 0x1FB00, false, with_sextants},
    {"top-left sixth without sextants", [](int x, int y) { return x < 4 && y < 5; }, 0x2598, false, narrow},
    {"the bottom two sixths", [](int, int y) { return y >= 11; }, 0x1FB2D, false, with_sextants},
};

void paint(ink_at pattern, uint8_t pixels[cell_height_px][cell_width_px]) {
    for (int y = 0; y < cell_height_px; ++y)
        for (int x = 0; x < cell_width_px; ++x) pixels[y][x] = pattern(x, y) ? ink : paper;
}

TEST(CellPicture, PatternsBecomeTheCharactersThatShowThem) {
    for (const pattern_case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t pixels[cell_height_px][cell_width_px];
        paint(c.pattern, pixels);
        const cell_picture p = choose_cell_picture(&pixels[0][0], cell_width_px, c.allowed);
        EXPECT_EQ(p.glyph, c.glyph) << std::hex << p.glyph;
        if (p.glyph != ' ') {
            EXPECT_EQ(p.foreground, c.swapped ? paper : ink);
            EXPECT_EQ(p.background, c.swapped ? ink : paper);
        } else {
            EXPECT_EQ(p.background, paper);
        }
    }
}

// The drill's question box and the result table's frame are thick strokes drawn as an outline
// round a fill: the cell shows the outline's lines in its colour, as the menu's boxes show, not a
// block of the fill that runs into its neighbours.
TEST(CellPicture, AThickFrameOfOutlineAndFillIsShownByItsOutline) {
    using colour_at = uint8_t (*)(int x, int y);
    struct frame_case {
        const char* name;
        colour_at colour;
        uint32_t glyph;
    };
    const frame_case frames[] = {
        {"the top-left corner",
         [](int x, int y) -> uint8_t {
             if (x < 5 || y < 8) return black;
             return x == 5 || y == 8 ? cyan : blue;
         },
         0x250C},
        {"the left edge",
         [](int x, int) -> uint8_t { return x < 5 ? black : x == 5 ? cyan : blue; }, 0x2502},
        {"the top edge, both outlines in the cell",
         [](int, int y) -> uint8_t { return y < 8 || y > 12 ? black : y == 8 || y == 12 ? cyan : blue; }, 0x2550},
    };
    for (const frame_case& c : frames) {
        SCOPED_TRACE(c.name);
        uint8_t pixels[cell_height_px][cell_width_px];
        for (int y = 0; y < cell_height_px; ++y)
            for (int x = 0; x < cell_width_px; ++x) pixels[y][x] = c.colour(x, y);
        const cell_picture p = choose_cell_picture(&pixels[0][0], cell_width_px, narrow);
        EXPECT_EQ(p.glyph, c.glyph) << std::hex << p.glyph;
        EXPECT_EQ(p.foreground, cyan);
        EXPECT_EQ(p.background, black);
    }
}

TEST(CellPicture, MostOfTheCellInOneColourIsThePaper) {
    uint8_t pixels[cell_height_px][cell_width_px];
    std::memset(pixels, blue, sizeof pixels);
    for (int x = 0; x < cell_width_px; ++x) pixels[15][x] = yellow;  // a yellow line along the bottom
    cell_picture p = choose_cell_picture(&pixels[0][0], cell_width_px, narrow);
    EXPECT_EQ(p.glyph, 0x2581u);
    EXPECT_EQ(p.foreground, yellow);
    EXPECT_EQ(p.background, blue);

    // Three colours: everything not of the paper's is ink, in the commonest of them.
    std::memset(pixels, black, sizeof pixels);
    for (int y = 0; y < cell_height_px; ++y)
        for (int x = 0; x < 4; ++x) pixels[y][x] = y < 10 ? red : magenta;
    p = choose_cell_picture(&pixels[0][0], cell_width_px, narrow);
    EXPECT_EQ(p.glyph, 0x258Cu);
    EXPECT_EQ(p.foreground, red);
    EXPECT_EQ(p.background, black);
}

TEST(CellPicture, TextStandsOnTheCommonestColourCoveringAQuarter) {
    struct coverage_case {
        int blue_pixels, red_pixels;
        uint8_t text_background;
    };
    const coverage_case coverage[] = {
        {32, 0, blue},   // exactly a quarter
        {31, 0, black},  // just less
        {40, 30, blue},  // the commonest of two
        {10, 30, black}, // neither covers a quarter
        {128, 0, blue},  // the whole cell
    };
    for (const coverage_case& c : coverage) {
        uint8_t pixels[cell_height_px][cell_width_px];
        std::memset(pixels, black, sizeof pixels);
        uint8_t* p = &pixels[0][0];
        for (int i = 0; i < c.blue_pixels; ++i) p[i] = blue;
        for (int i = 0; i < c.red_pixels; ++i) p[cell_width_px * cell_height_px - 1 - i] = red;
        EXPECT_EQ(choose_cell_picture(p, cell_width_px, narrow).text_background, c.text_background)
            << c.blue_pixels << " blue, " << c.red_pixels << " red";
    }
}

}  // namespace
