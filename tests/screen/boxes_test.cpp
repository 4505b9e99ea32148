/*
 * Draws boxes and panels into the screen machine's graphics plane and compares the pixels read
 * back with what each should be. Most tests paint the plane in one background colour, call one
 * routine and let expect_box or count_colour judge the result. Where no simple rule gives the
 * picture, a second way of drawing the same box supplies it. The plane, the drawing colour, the
 * fill pattern and the text cells are shared by the tests, so each one sets the machine up again
 * before it draws.
 */
#include "screen/boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

constexpr uint8_t dotted[8] = {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};
constexpr uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};

int pixel(int x, int y) { return machine.graphics[y][x]; }

// Bit 7 of a row byte is the leftmost pixel, and the pattern repeats every 8 pixels from the
// screen's corner, not the box's. At (61, 34) row 2 of dotted is 0x55 and the shift is 7 - 5 = 2,
// which leaves a set bit, so the pixel is painted. Coordinates must not be negative, as y % 8
// indexes the array.
bool pattern_paints(const uint8_t pattern[8], int x, int y) {
    return (pattern[y % 8] >> (7 - x % 8)) & 1;
}

// A fresh machine with the whole graphics plane in one colour, so that what a box clears or
// leaves alone shows.
void fresh_machine_painted(int colour) {
    use_scripted_keys_on_screen({});
    // A pixel is one byte, so memset can colour the plane directly, without going through the
    // drawing colour or the fill pattern.
    std::memset(machine.graphics, colour, sizeof machine.graphics);
}

// Both corners count: x 14-48 and y 32-64 cover 35 * 33 pixels.
int count_colour(int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
    return n;
}

bool on_outline(int x, int y, int x1, int y1, int x2, int y2) {
    // Without this test a point far above the box would pass for outline merely because its x
    // equals x1.
    bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
    return inside && (x == x1 || x == x2 || y == y1 || y == y2);
}

// Checks every pixel of a box at (x1, y1)-(x2, y2) and one pixel around it: outlines in the border
// colour, the band and the inside as given by want_band and want_inside, the rest untouched.
template <typename band_rule, typename inside_rule>
void expect_box(int x1, int y1, int x2, int y2, int band, int border, int untouched,
                band_rule want_band, inside_rule want_inside) {
    // pixel() does not check its arguments, so a box given here must stay at least one pixel away
    // from each screen edge.
    for (int y = y1 - 1; y <= y2 + 1; ++y) {
        for (int x = x1 - 1; x <= x2 + 1; ++x) {
            int want;
            // The order of the cases matters: the surround is settled first, then both outlines,
            // so that the two rules are asked only about pixels between or within the outlines.
            // For x 100-200 and band 4, the outlines stand at 100, 104, 196 and 200, the band
            // fills 101-103 and 197-199, and the inside runs from 105 to 195.
            if (x < x1 || x > x2 || y < y1 || y > y2)
                want = untouched;
            else if (on_outline(x, y, x1, y1, x2, y2) ||
                     on_outline(x, y, x1 + band, y1 + band, x2 - band, y2 - band))
                want = border;
            else if (x > x1 + band && x < x2 - band && y > y1 + band && y < y2 - band)
                want = want_inside(x, y);
            else
                want = want_band(x, y);
            // A failed ASSERT leaves only this function: the first wrong pixel is reported instead
            // of thousands, and the calling test goes on.
            ASSERT_EQ(pixel(x, y), want) << "at " << x << ", " << y;
        }
    }
}

TEST(PixelBox, ClearsThenDrawsOutlinesBandAndInside) {
    fresh_machine_painted(5);
    // The figures are the two corners, the band width, then the colours of band, border and
    // interior.
    draw_pixel_box({100, 100, 200, 160, 4, green, white, blue});
    expect_box(100, 100, 200, 160, 4, white, 5, [](int, int) { return int(green); },
               [](int, int) { return int(blue); });
}

// With band 0 the two outlines coincide, and with band 1 they touch, so no pixel lies between
// them.
TEST(PixelBox, NarrowBandsPaintNoBand) {
    for (int band : {0, 1}) {
        SCOPED_TRACE("band " + std::to_string(band));
        fresh_machine_painted(5);
        draw_pixel_box({50, 40, 120, 90, band, green, white, cyan});
        EXPECT_EQ(count_colour(green, 0, 0, screen_width_px - 1, screen_height_px - 1), 0);
        // The band rule answers -1, which no pixel can hold, so the check fails if a pixel is ever
        // taken for band.
        expect_box(50, 40, 120, 90, band, white, 5, [](int, int) { return -1; },
                   [](int, int) { return int(cyan); });
    }
}

TEST(PixelBox, DottedPatternLeavesBlackBetweenTheDots) {
    for (int interior : {int(red), 0}) {
        SCOPED_TRACE("interior " + std::to_string(interior));
        fresh_machine_painted(5);
        set_fill_mask(dotted);
        // The corner (61, 33) is no multiple of 8 either way, so a pattern counted from the box
        // instead of the screen would show as a mismatch. The gaps must come out 0 and not the 5
        // painted before.
        draw_pixel_box({61, 33, 190, 98, 6, yellow, white, interior});
        auto band_dots = [](int x, int y) {
            return pattern_paints(dotted, x, y) ? int(yellow) : 0;
        };
        auto inside_dots = [interior](int x, int y) {
            return pattern_paints(dotted, x, y) ? interior : 0;
        };
        expect_box(61, 33, 190, 98, 6, white, 5, band_dots, inside_dots);
    }
}

// The box as flood fills from its seeds paint it, after the clear and the outlines: what a box
// whose shape is known must come out as, filled directly.
void flood_filled_box(int x1, int y1, int x2, int y2, int band, int band_colour, int border, int interior,
                      const uint8_t* pattern) {
    // The clear runs without a pattern so that it covers the whole rectangle; the pattern asked
    // for comes into force only afterwards.
    set_fill_mask(nullptr);
    set_draw_colour(colour_black);
    draw_rectangle(shape_filled, x1, y1, x2, y2);
    set_fill_mask(pattern);
    // Both outlines must stand before the fills, because the border colour is what stops a flood.
    set_draw_colour(border);
    draw_rectangle(shape_outline, x1, y1, x2, y2);
    draw_rectangle(shape_outline, x1 + band, y1 + band, x2 - band, y2 - band);
    set_draw_colour(band_colour);
    // Half the band puts the seed between the outlines: x1 + 2 for band 4, x1 + 1 for band 2. For
    // bands 0 and 1 the half is 0, so the seed falls on the outer outline itself.
    flood_fill(x1 + band / 2, y1 + band / 2, border);
    set_draw_colour(interior);
    // The second seed is the middle of the box, (150, 130) for corners (100, 100) and (200, 160).
    flood_fill((x1 + x2) / 2, (y1 + y2) / 2, border);
}

// A plane of every colour in stripes, so that a fill that reached further, or less far, shows.
void busy_plane() {
    // Blocks 3 pixels wide and 5 high step through colours 0-7: (23, 14) gives 7 + 2 = 9, so
    // colour 1. The plane depends on nothing else, so two calls give the same start.
    use_scripted_keys_on_screen({});
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) machine.graphics[y][x] = static_cast<uint8_t>((x / 3 + y / 5) % 8);
}

TEST(PixelBox, PaintsWhatFloodFillsFromItsSeedsPaint) {
    struct box_case {
        int x1, y1, x2, y2, band, band_colour, border, interior;
    };
    const box_case cases[] = {
        {100, 100, 200, 160, 4, green, white, blue},     // known: filled directly
        {0, 0, 639, 399, 6, yellow, green, black},       // the whole screen
        {10, 20, 26, 36, 6, red, cyan, magenta},         // one pixel inside the inner outline
        {10, 20, 25, 35, 6, red, cyan, magenta},         // no room inside
        {50, 40, 120, 90, 2, green, white, green},       // the narrowest band filled
        {50, 40, 120, 90, 1, green, white, cyan},        // bands of 0 and 1 are not filled
        {50, 40, 120, 90, 0, green, white, cyan},
        {-20, 30, 100, 90, 4, green, white, blue},       // off the screen on every side
        {560, 350, 700, 450, 4, green, white, blue},
        {100, 100, 200, 160, 4, green, black, blue},     // a black border: nothing to fill from
        {100, 100, 200, 160, 4, white, white, white},    // every colour the border's
    };
    // The cast gives the list one element type: a bare nullptr beside the arrays, which decay to
    // pointers, would not let the compiler deduce it.
    for (const uint8_t* pattern : {static_cast<const uint8_t*>(nullptr), dotted, cross})
        for (const box_case& c : cases) {
            SCOPED_TRACE(testing::Message() << "box " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " band "
                                            << c.band << (pattern ? " through a pattern" : ""));
            busy_plane();
            flood_filled_box(c.x1, c.y1, c.x2, c.y2, c.band, c.band_colour, c.border, c.interior, pattern);
            // Both drawings use the same plane, so the first is copied out before busy_plane
            // paints over it.
            std::vector<uint8_t> flooded(&machine.graphics[0][0], &machine.graphics[0][0] + sizeof machine.graphics);
            busy_plane();
            set_fill_mask(pattern);
            draw_pixel_box({c.x1, c.y1, c.x2, c.y2, c.band, c.band_colour, c.border, c.interior});
            // The whole plane is compared, so a stray pixel far from the box fails as well.
            EXPECT_EQ(std::memcmp(flooded.data(), machine.graphics, sizeof machine.graphics), 0);
        }
}

TEST(TextBox, OuterRectangleStandsAroundTheCells) {
    struct rectangle_case {
        int top, left, bottom, right, h, v, band;
        int x1, y1, x2, y2;
    };
    // The expected corners fit cells 8 pixels wide and 16 high. Across, x1 = (left - 1) * 8 - h -
    // band - 2 and x2 = right * 8 + h + band; down, y1 = (top - 1) * 16 - v - band and y2 = bottom
    // * 16 + v + band. In the first case that is 72 - 4 - 2 - 2 = 64, 240 + 4 + 2 = 246, 64 - 3 -
    // 2 = 59 and 112 + 3 + 2 = 117.
    const rectangle_case cases[] = {
        {5, 10, 7, 30, 4, 3, 2, 64, 59, 246, 117},
        {12, 20, 12, 61, 0, 0, 8, 142, 168, 496, 200},
        {2, 3, 4, 5, 7, 9, 3, 4, 4, 50, 76},
    };
    for (const rectangle_case& c : cases) {
        SCOPED_TRACE("box at row " + std::to_string(c.top) + ", column " + std::to_string(c.left));
        fresh_machine_painted(0);
        draw_text_box(c.top, c.left, c.bottom, c.right, c.h, c.v, c.band, green, white, blue);
        expect_box(c.x1, c.y1, c.x2, c.y2, c.band, white, 0, [](int, int) { return int(green); },
                   [](int, int) { return int(blue); });
    }
}

TEST(TextBox, NoInteriorLeavesTheInsideAlone) {
    fresh_machine_painted(5);
    // An interior of -1 draws only band and outlines. The ground colour 5 must survive within the
    // inner outline, so the routine may not clear the whole rectangle first.
    draw_text_box(5, 10, 7, 30, 4, 3, 2, green, white, -1);
    expect_box(64, 59, 246, 117, 2, white, 5, [](int, int) { return int(green); },
               [](int, int) { return 5; });
}

TEST(TextPanel, PaintsTheBoxRectangleThroughThePattern) {
    fresh_machine_painted(5);
    fill_text_panel(5, 10, 7, 30, 4, 3, 2, magenta, cross, 0);
    // The loops reach one pixel beyond the panel, which fills x 64-246 and y 59-117, the rectangle
    // draw_text_box gives for the same cells, margins and band, but without outlines.
    for (int y = 58; y <= 118; ++y)
        for (int x = 63; x <= 247; ++x) {
            bool inside = x >= 64 && x <= 246 && y >= 59 && y <= 117;
            // Gaps in the pattern must turn 0, not keep the 5. In row 59 the pattern byte is
            // cross[3], 0x18, so x 67 and 68 are the first pixels painted.
            int want = !inside ? 5 : pattern_paints(cross, x, y) ? int(magenta) : 0;
            ASSERT_EQ(pixel(x, y), want) << "at " << x << ", " << y;
        }
}

TEST(TextPanel, NullPatternPaintsSolid) {
    fresh_machine_painted(0);
    fill_text_panel(3, 3, 4, 6, 0, 0, 0, cyan, nullptr, 0);  // x 14-48, y 32-64
    EXPECT_EQ(count_colour(cyan, 14, 32, 48, 64), 35 * 33);
    // The same count over the whole screen shows that no cyan fell outside the rectangle.
    EXPECT_EQ(count_colour(cyan, 0, 0, screen_width_px - 1, screen_height_px - 1), 35 * 33);
}

// Rows and columns count from 1, while the cell array counts from 0.
std::string text_row(int row, int first_column, int last_column) {
    std::string bytes;
    for (int column = first_column; column <= last_column; ++column)
        bytes += static_cast<char>(machine.text[row - 1][column - 1].byte);
    return bytes;
}

TEST(TextPanel, BlanksTheCellsOnlyWhenAsked) {
    for (int blank_text : {1, 0}) {
        SCOPED_TRACE("blank_text " + std::to_string(blank_text));
        use_scripted_keys_on_screen({});
        // Rows 4 and 8 lie just outside the block, and so do the letters AB and JKL on its own
        // rows: only columns 3-9 may be blanked, not the cells that the margins reach into.
        for (int row = 4; row <= 8; ++row) {
            set_text_position(row, 1);
            console_puts("ABCDEFGHIJKL");
        }
        // Set after the letters are written, so that the check below sees whether the blanking
        // gives this colour back.
        set_text_colour(6);
        fill_text_panel(5, 3, 7, 9, 2, 2, 2, blue, dotted, blank_text);
        for (int row = 4; row <= 8; ++row) {
            bool in_block = row >= 5 && row <= 7 && blank_text;
            EXPECT_EQ(text_row(row, 1, 12), in_block ? "AB       JKL" : "ABCDEFGHIJKL")
                << "row " << row;
        }
        EXPECT_EQ(get_text_colour(), 6);
        // Blanking leaves the text position just after the last cell of the block, column 9 of row
        // 7. Without blanking the position is not checked.
        if (blank_text) {
            EXPECT_EQ(machine.text_row, 7);
            EXPECT_EQ(machine.text_column, 10);
        }
    }
}

// Each routine, called with and without a pattern in force, gives the caller back its drawing
// colour and its pattern, or no pattern.
TEST(Boxes, LeaveTheCallersDrawingStateAsItWas) {
    struct routine_case {
        const char* name;
        void (*draw)();
    };
    const routine_case routines[] = {
        {"draw_text_box", [] { draw_text_box(3, 5, 6, 20, 2, 2, 3, green, white, red); }},
        {"draw_text_box frame", [] { draw_text_box(3, 5, 6, 20, 2, 2, 3, green, white, -1); }},
        {"draw_pixel_box", [] { draw_pixel_box({10, 10, 90, 60, 4, green, white, red}); }},
        {"draw_pixel_frame", [] { draw_pixel_frame(10, 10, 90, 60, 4, green, white); }},
        {"fill_text_panel", [] { fill_text_panel(3, 5, 6, 20, 2, 2, 3, red, dotted, 1); }},
        {"fill_text_panel solid", [] { fill_text_panel(3, 5, 6, 20, 2, 2, 3, red, nullptr, 0); }},
    };
    for (const routine_case& r : routines) {
        for (bool with_pattern : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (with_pattern ? " under a pattern" : ""));
            use_scripted_keys_on_screen({});
            // Cyan is none of the colours that the routines are given, and cross is not the
            // pattern fill_text_panel gets, so a state left behind cannot pass for the caller's.
            set_draw_colour(cyan);
            set_fill_mask(with_pattern ? cross : nullptr);
            set_text_colour(13);
            r.draw();
            EXPECT_EQ(get_draw_colour(), cyan);
            EXPECT_EQ(get_text_colour(), 13);
            uint8_t pattern[8];
            const uint8_t* kept = get_fill_mask(pattern);
            if (!with_pattern) {
                EXPECT_EQ(kept, nullptr);
            } else {
                // Without a pattern in force nothing says that the buffer was filled, so the test
                // stops here before comparing it.
                ASSERT_NE(kept, nullptr);
                EXPECT_EQ(std::memcmp(pattern, cross, 8), 0);
            }
        }
    }
}

// A box described once is drawn as draw_text_box draws its figures, and erasing it gives back
// the ground it stood on, pixels and text alike.
TEST(TextBoxDescription, DrawsItsFiguresAndErasesExactlyWhatItDrew) {
    const text_box boxes[] = {
        {6, 14, 6, 67, {5, 4, 7, colour_cyan, colour_yellow, colour_black}},
        {12, 36, 12, 45, {5, 4, 3, colour_green, colour_yellow, colour_black}},
        {14, 21, 18, 60, {5, 4, 2, colour_cyan, colour_yellow, colour_black}},
    };
    for (const text_box& box : boxes) {
        SCOPED_TRACE("box at row " + std::to_string(box.top_row) + ", column " + std::to_string(box.left_column));
        fresh_machine_painted(red);
        draw_text_box(box.top_row, box.left_column, box.bottom_row, box.right_column, box.look.h_margin,
                      box.look.v_margin, box.look.band, box.look.band_colour, box.look.border_colour,
                      box.look.interior_colour);
        std::vector<uint8_t> by_figures(&machine.graphics[0][0], &machine.graphics[0][0] + sizeof machine.graphics);

        // The ground is painted afresh, so the second picture owes nothing to the first.
        fresh_machine_painted(red);
        draw_box(box);
        // The text goes to its own plane: it does not disturb the pixel comparison, but gives
        // erase_box cells to blank.
        set_text_position(box.top_row, box.left_column);
        console_puts("TEXT");
        std::vector<uint8_t> by_description(&machine.graphics[0][0], &machine.graphics[0][0] + sizeof machine.graphics);
        EXPECT_EQ(by_description, by_figures);

        erase_box(box, red, nullptr);
        // The count equals the full screen only if the erased box, outlines included, is solid red
        // and nothing else changed.
        EXPECT_EQ(count_colour(red, 0, 0, screen_width_px - 1, screen_height_px - 1),
                  screen_width_px * screen_height_px);
        EXPECT_EQ(text_row(box.top_row, box.left_column, box.left_column + 3), "    ");
    }
}

}  // namespace
