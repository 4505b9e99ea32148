// Flood fill: 4-connected regions found before anything is painted, painted through the
// pattern, and the box and tab shapes of the programs holding their fills.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/raster_flood_fill.h"
#include "tests/platform/plain_search.h"
#include "tests/platform/raster_fixture.h"

namespace {

// How many pixels differ from what a fill in colour through pattern (solid when null) over the
// picture before should leave: colour where the region and the pattern meet, before elsewhere.
int wrongly_painted(const plane_copy& before, const std::vector<bool>& region, const pattern_bytes* pattern,
                    int colour) {
    int wrong = 0;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            const bool painted = region[y * screen_width_px + x] && (!pattern || pattern_paints(*pattern, x, y));
            wrong += machine.graphics[y][x] != (painted ? colour : before.pixels[y][x]);
        }
    return wrong;
}

// Walls in colour 2 laid by a fixed formula: dense enough to cut the plane into many regions,
// with runs that start and end on every kind of word boundary.
void build_walls() {
    fresh_machine(2);
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            if (((x * 7 + y * 13) ^ (x * y)) % 5 == 0 || x == 63 || x == 128 || (y == 200 && x > 300))
                machine.graphics[y][x] = 2;
    for (int x = 0; x < screen_width_px; x += 3) machine.graphics[100][x] = 1;  // other colours are open
}

// Each width of comparison the processor has, the widest last, as the fill uses it.
std::vector<int> comparison_widths() {
    std::vector<int> widths;
    for (int pixels : {16, 32})
        if (fill_comparison_available(pixels)) widths.push_back(pixels);
    return widths;
}

TEST(RasterFloodFill, PaintsTheSameRegionAsAPlainSearch) {
    const pixel_point seeds[] = {{0, 0}, {639, 399}, {64, 17}, {127, 300}, {320, 200}, {600, 100}, {1, 399}};
    for (int width : comparison_widths()) {
        ASSERT_TRUE(use_fill_comparison(width));
        for (const pattern_bytes* pattern : {static_cast<const pattern_bytes*>(nullptr), &cross_pattern}) {
            for (pixel_point seed : seeds) {
                SCOPED_TRACE(testing::Message() << width << " pixels a comparison, seed " << seed.x << "," << seed.y
                                                << (pattern ? " cross" : " solid"));
                build_walls();
                std::vector<bool> region = searched_region(paint.target, seed.x, seed.y, 2);
                plane_copy before = copy_plane();
                paint.draw_colour = 4;
                if (pattern) use_pattern(*pattern);
                raster_flood_fill(paint, seed.x, seed.y, 2);
                EXPECT_EQ(wrongly_painted(before, region, pattern, 4), 0);
            }
        }
    }
}

// Awkward shapes in walls of colour 2, each filled from a few seeds and compared with a plain
// search: passages that turn back past the run they came from, one-pixel gaps and slots on and
// off the ends of words, holes, lines that only touch at corners, and the plane's edges.
void wall(int x, int y) { machine.graphics[y][x] = 2; }

void wall_rows(int y_first, int y_last, int x_first, int x_last) {
    for (int y = y_first; y <= y_last; ++y)
        for (int x = x_first; x <= x_last; ++x) wall(x, y);
}

// Horizontal walls left open at alternate ends: the fill runs down the plane as one passage.
void build_serpentine() {
    for (int y = 6, n = 0; y < screen_height_px; y += 7, ++n)
        wall_rows(y, y, n % 2 ? 1 : 0, n % 2 ? screen_width_px - 1 : screen_width_px - 2);
}

// Teeth one pixel wide hanging from the top, a slot of one pixel between each two, and every
// fourth tooth reaching the bottom; the slots begin and end on every bit of a word.
void build_comb() {
    for (int x = 0; x < screen_width_px; x += 2) wall_rows(0, x % 8 == 0 ? screen_height_px - 1 : 300, x, x);
}

// A square spiral with corridors of three pixels, its walls two pixels thick.
void build_spiral() {
    int left = 0, top = 0, right = screen_width_px - 1, bottom = screen_height_px - 1;
    for (int turn = 0; left + 5 < right && top + 5 < bottom; ++turn) {
        switch (turn % 4) {
        case 0: wall_rows(top, top + 1, left, right); top += 5; break;
        case 1: wall_rows(top - 5, bottom, right - 1, right); right -= 5; break;
        case 2: wall_rows(bottom - 1, bottom, left, right + 5); bottom -= 5; break;
        case 3: wall_rows(top, bottom + 5, left, left + 1); left += 5; break;
        }
    }
}

// A box with islands inside it, from a lone pixel to squares over word ends, and one-pixel gaps in
// its border at the ends of words.
void build_box_with_holes_and_gaps() {
    wall_rows(20, 20, 60, 580);
    wall_rows(380, 380, 60, 580);
    wall_rows(20, 380, 60, 60);
    wall_rows(20, 380, 580, 580);
    machine.graphics[20][63] = machine.graphics[20][64] = 0;  // gaps either side of a word's end
    machine.graphics[380][128] = 0;
    machine.graphics[200][580] = 0;
    wall(300, 200);
    wall_rows(100, 110, 60, 200);
    wall_rows(150, 170, 120, 136);
    wall_rows(240, 250, 250, 390);
    for (int x = 70; x < 570; x += 9) wall(x, 300);
}

// Lines of single pixels touching only at their corners, which hold a fill, and a chequered field
// in which every open pixel stands alone.
void build_diagonals_and_chequers() {
    for (int i = 0; i < 400; ++i) {
        wall(i, i);
        wall(639 - i, i);
        if (i % 50 != 7) wall(200 + i / 2, i);  // gaps in this one let the fill through
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 560; x < 640; ++x)
            if ((x + y) % 2) wall(x, y);
}

// Walls along the plane's edges and corners: a row left open along the bottom edge, a column
// along the right edge, and the corner pixels cut off.
void build_edges() {
    wall_rows(0, 398, 638, 638);
    wall_rows(398, 398, 0, 637);
    wall(1, 0);
    wall(0, 1);
    wall(638, 399);
    for (int x = 0; x < 600; x += 64) wall(x, 399);
}

struct awkward_shape {
    const char* name;
    void (*build)();
    pixel_point seeds[3];
};

const awkward_shape awkward_shapes[] = {
    {"serpentine", build_serpentine, {{320, 0}, {639, 399}, {5, 200}}},
    {"comb", build_comb, {{1, 399}, {3, 0}, {637, 350}}},
    {"spiral", build_spiral, {{320, 200}, {2, 2}, {630, 390}}},
    {"box with holes and gaps", build_box_with_holes_and_gaps, {{300, 201}, {0, 0}, {61, 21}}},
    {"diagonals and chequers", build_diagonals_and_chequers, {{320, 100}, {0, 399}, {561, 1}}},
    {"edges", build_edges, {{0, 0}, {639, 0}, {300, 399}}},
};

TEST(RasterFloodFill, PaintsWhatAPlainSearchFindsInAwkwardShapes) {
    for (const awkward_shape& shape : awkward_shapes)
        for (pixel_point seed : shape.seeds) {
            fresh_machine(2);
            shape.build();
            machine.graphics[5][5] = 1;  // colours other than the boundary's are open
            const std::vector<bool> region = searched_region(paint.target, seed.x, seed.y, 2);
            const plane_copy walls = copy_plane();
            for (int width : comparison_widths())
                for (const pattern_bytes* pattern : {static_cast<const pattern_bytes*>(nullptr), &cross_pattern,
                                                     &dotted_pattern, &diagonal_pattern}) {
                    SCOPED_TRACE(testing::Message() << shape.name << ", seed " << seed.x << "," << seed.y << ", "
                                                    << width << " pixels a comparison"
                                                    << (pattern ? ", a pattern" : ", solid"));
                    ASSERT_TRUE(use_fill_comparison(width));
                    std::memcpy(machine.graphics, walls.pixels, sizeof walls.pixels);
                    reset_painter(paint);
                    paint.draw_colour = 4;
                    if (pattern) use_pattern(*pattern);
                    raster_flood_fill(paint, seed.x, seed.y, 2);
                    EXPECT_EQ(wrongly_painted(walls, region, pattern, 4), 0);
                }
        }
}

// A painter on a small bitmap of its own fills as on the plane: a ring across most of the
// bitmap's eight words of bits a row, filled from inside, closed and with a gap.
TEST(RasterFloodFill, FillsABitmapOfItsOwnSize) {
    constexpr int width = 512, height = 24;
    for (int comparison : comparison_widths())
        for (bool gap : {false, true}) {
            SCOPED_TRACE(testing::Message() << comparison << " pixels a comparison" << (gap ? ", a gap" : ""));
            ASSERT_TRUE(use_fill_comparison(comparison));
            std::vector<uint8_t> pixels(width * height, 0);
            painter small{{pixels.data(), width, height, 16}};
            small.draw_colour = 9;
            raster_rectangle(small, draw_outline, 60, 4, 500, 20);
            if (gap) pixels[4 * width + 300] = 0;
            const std::vector<uint8_t> before = pixels;
            const std::vector<bool> region = searched_region(small.target, 70, 12, 9);
            small.draw_colour = 12;
            raster_flood_fill(small, 70, 12, 9);
            int wrong = 0;
            for (int i = 0; i < width * height; ++i) wrong += pixels[i] != (region[i] ? 12 : before[i]);
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(pixels[12 * width + 70], 12);
            EXPECT_EQ(pixels[0] == 12, gap) << "outside the ring";
        }
}

// A fill in the boundary colour through a pattern with holes still covers the whole region:
// the region is found first, so its own painting cannot cut it short.
TEST(RasterFloodFill, FindsTheRegionBeforePainting) {
    fresh_machine(6);
    raster_rectangle(paint, draw_outline, 10, 10, 60, 40);
    use_pattern(dotted_pattern);
    raster_flood_fill(paint, 30, 11, 6);
    for (int y = 11; y < 40; ++y)
        for (int x = 11; x < 60; ++x)
            ASSERT_EQ(bitmap_pixel(paint.target, x, y), pattern_paints(dotted_pattern, x, y) ? 6 : 0) << x << "," << y;
    EXPECT_EQ(bitmap_pixel(paint.target, 9, 20), 0);
    EXPECT_EQ(bitmap_pixel(paint.target, 61, 20), 0);
}

TEST(RasterFloodFill, DoesNothingFromASeedOffThePlaneOrOnTheBoundary) {
    const pixel_point seeds[] = {{-1, 5}, {640, 5}, {5, -1}, {5, 400}, {20, 10}};
    for (pixel_point seed : seeds) {
        fresh_machine(3);
        raster_rectangle(paint, draw_outline, 10, 10, 30, 30);
        plane_copy before = copy_plane();
        paint.draw_colour = 5;
        raster_flood_fill(paint, seed.x, seed.y, 3);
        EXPECT_EQ(count_colour(5), 0) << seed.x << "," << seed.y;
        EXPECT_EQ(std::memcmp(before.pixels, machine.graphics, sizeof before.pixels), 0);
    }
}

TEST(RasterFloodFill, IsHeldByADiagonalLineButPassesAGap) {
    fresh_machine(2);
    for (int i = 0; i < 400; ++i) raster_pixel(paint, 100 + i, i);  // only corners touch: 8-connected
    paint.draw_colour = 4;
    raster_flood_fill(paint, 0, 399, 2);
    EXPECT_EQ(bitmap_pixel(paint.target, 101, 0), 0);
    EXPECT_EQ(bitmap_pixel(paint.target, 99, 0), 4);

    machine.graphics[200][300] = 0;  // a gap in the line lets the fill through
    raster_flood_fill(paint, 0, 399, 2);
    EXPECT_EQ(bitmap_pixel(paint.target, 101, 0), 4);
}

TEST(RasterFloodFill, BoundaryColourNotOnThePlaneFillsEverything) {
    for (int boundary : {-1, 9, 300}) {
        fresh_machine(2);
        raster_rectangle(paint, draw_outline, 10, 10, 30, 30);
        paint.draw_colour = 5;
        raster_flood_fill(paint, 0, 0, boundary);
        EXPECT_EQ(count_colour(5), screen_width_px * screen_height_px) << boundary;
    }
}

// The menu's page tab: three nested ellipses inset by one pixel, then the inside filled black
// up to the innermost (cyan) ring, over the green crosses of the frame.
TEST(RasterFloodFill, TabRingHoldsTheFillInside) {
    struct tab_box {
        int x1, y1, x2, y2, inside_x, inside_y;
    };
    const tab_box tabs[] = {
        {8 * 9 - 17, 16 - 11, 8 * (9 + 14) + 17, 32 + 11, 8 * 9 + 56, 24},           // row 2, column 10
        {8 * 9 - 17, -11, 8 * (9 + 14) + 17, 16 + 11, 8 * 9 + 56, 8},               // cut by the top edge
        {8 * 57 - 17, 16 * 23 - 11, 8 * (57 + 14) + 17, 16 * 24 + 11, 8 * 57 + 56, 376},  // row 24, column 58
        {8 * 9 - 17, 16 * 1 - 11, 8 * 11 + 17, 16 * 8 + 11, 8 * 10, 16 + 56},        // vertical
    };
    for (const tab_box& t : tabs) {
        SCOPED_TRACE(testing::Message() << "tab at " << t.x1 << "," << t.y1);
        fresh_machine(2);
        use_pattern(cross_pattern);
        raster_rectangle(paint, draw_filled, 0, 0, 639, 399);
        const int ring_colours[] = {4, 7, 3};
        for (int i = 0; i < 3; ++i) {
            paint.draw_colour = static_cast<uint8_t>(ring_colours[i]);
            raster_ellipse(paint, draw_outline, t.x1 + i, t.y1 + i, t.x2 - i, t.y2 - i);
        }
        plane_copy ring = copy_plane();
        fresh_machine(1);
        raster_ellipse(paint, draw_filled, t.x1 + 2, t.y1 + 2, t.x2 - 2, t.y2 - 2);
        plane_copy inner_ellipse = copy_plane();

        std::memcpy(machine.graphics, ring.pixels, sizeof ring.pixels);
        paint.draw_colour = 0;
        use_pattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        raster_flood_fill(paint, t.inside_x, t.inside_y, 3);
        for (int y = 0; y < screen_height_px; ++y)
            for (int x = 0; x < screen_width_px; ++x) {
                if (!inner_ellipse.pixels[y][x]) {
                    ASSERT_EQ(machine.graphics[y][x], ring.pixels[y][x]) << "leak at " << x << "," << y;
                } else if (ring.pixels[y][x] != 3) {
                    ASSERT_EQ(machine.graphics[y][x], 0) << "unfilled at " << x << "," << y;
                }
            }
    }
}

// A fill from inside the ellipse outline drawn last, in its colour, is painted straight from the
// ellipse's rows where that reaches what a search would. Wherever it would not (a pixel of the
// boundary colour inside, a gap made in the outline, another boundary, the ellipse cut by the
// plane's edge, a seed on the outline or outside it), the fill must still paint exactly the
// region a plain search finds.
TEST(RasterFloodFill, InsideTheEllipseDrawnLastPaintsWhatASearchFinds) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 9}, {8, 5}, {16, 16}, {33, 7}, {51, 135}, {147, 39}, {64, 200}, {300, 21}};
    enum change { kept, boundary_inside, gap_in_outline, other_boundary, seed_on_outline, seed_outside, cut_by_edge, patterned };
    const char* const names[] = {"kept",          "boundary inside", "gap in outline", "other boundary",
                                 "seed on outline", "seed outside",  "cut by edge",    "patterned"};
    for (const auto& size : sizes) {
        for (int c = kept; c <= patterned; ++c) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << names[c]);
            fresh_machine(2);
            use_pattern(cross_pattern);
            raster_rectangle(paint, draw_filled, 0, 0, screen_width_px - 1, screen_height_px - 1);
            const int x1 = c == cut_by_edge ? -size.width / 3 : 100, y1 = c == cut_by_edge ? -size.height / 3 : 60;
            const int x2 = x1 + size.width - 1, y2 = y1 + size.height - 1;
            const int middle_x = (x1 + x2) / 2, middle_y = (y1 + y2) / 2;
            paint.draw_colour = 3;
            // The pixel of the boundary colour is there before the ellipse, which comes last.
            if (c == boundary_inside) raster_pixel(paint, middle_x + 1, middle_y + 1);
            raster_ellipse(paint, draw_outline, x1, y1, x2, y2);
            pixel_point seed{std::max(middle_x, 0), std::max(middle_y, 0)};
            paint.draw_colour = 0;
            if (c == gap_in_outline) raster_pixel(paint, x1, middle_y);
            if (c == seed_on_outline) seed = {x1, middle_y};
            if (c == seed_outside) seed = {x1, y1};
            const int boundary = c == other_boundary ? 2 : 3;
            const pattern_bytes* pattern = c == patterned ? &dotted_pattern : nullptr;
            if (pattern)
                use_pattern(*pattern);
            else
                use_no_pattern();
            const std::vector<bool> region = searched_region(paint.target, seed.x, seed.y, boundary);
            const plane_copy before = copy_plane();
            paint.draw_colour = 6;
            raster_flood_fill(paint, seed.x, seed.y, boundary);
            EXPECT_EQ(wrongly_painted(before, region, pattern, 6), 0);
        }
    }
}

// A fill inside a rectangle closed all round by the boundary colour is painted as that rectangle.
// Wherever the region is something else (a ring between two rectangles, a gap in the border, a
// pixel of the boundary colour inside, a side off the plane, a boundary colour no
// pixel can have), the fill must still paint exactly the region a plain search finds.
TEST(RasterFloodFill, InsideAClosedRectanglePaintsWhatASearchFinds) {
    const struct {
        const char* what;
        int x1, y1, x2, y2;  // the outer rectangle's outline, in colour 2
        bool inner;          // a second outline 6 pixels inside it
        pixel_point seed;
        pixel_point dot;     // a pixel set to colour 2 after the outlines, unless x < 0
        int boundary;
    } cases[] = {
        {"closed", 100, 50, 470, 84, false, {140, 60}, {-1, 0}, 2},
        {"small", 10, 10, 12, 12, false, {11, 11}, {-1, 0}, 2},
        {"inside the inner one", 100, 50, 470, 84, true, {140, 60}, {-1, 0}, 2},
        {"in the ring", 100, 50, 470, 84, true, {103, 60}, {-1, 0}, 2},
        {"gap in the border", 100, 50, 470, 84, false, {140, 60}, {470, 70}, 2},
        {"corner missing", 100, 50, 470, 84, false, {140, 60}, {100, 50}, 2},
        {"boundary inside", 100, 50, 470, 84, false, {140, 60}, {300, 83}, 2},
        {"a side off the plane", -5, 50, 470, 84, false, {140, 60}, {-1, 0}, 2},
        {"boundary no pixel has", 100, 50, 470, 84, false, {140, 60}, {-1, 0}, 258},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_machine(1);
        use_pattern(cross_pattern);
        raster_rectangle(paint, draw_filled, 0, 0, screen_width_px - 1, screen_height_px - 1);
        paint.draw_colour = 2;
        raster_rectangle(paint, draw_outline, c.x1, c.y1, c.x2, c.y2);
        if (c.inner) raster_rectangle(paint, draw_outline, c.x1 + 6, c.y1 + 6, c.x2 - 6, c.y2 - 6);
        paint.draw_colour = c.dot.x == c.x1 || c.dot.x == c.x2 ? 0 : 2;
        if (c.dot.x >= 0) raster_pixel(paint, c.dot.x, c.dot.y);
        for (const pattern_bytes* pattern : {static_cast<const pattern_bytes*>(nullptr), &dotted_pattern}) {
            if (pattern)
                use_pattern(*pattern);
            else
                use_no_pattern();
            const std::vector<bool> region = searched_region(paint.target, c.seed.x, c.seed.y, c.boundary);
            const plane_copy before = copy_plane();
            paint.draw_colour = 3;
            raster_flood_fill(paint, c.seed.x, c.seed.y, c.boundary);
            EXPECT_EQ(wrongly_painted(before, region, pattern, 3), 0) << (pattern ? "dotted" : "solid");
            std::memcpy(machine.graphics, before.pixels, sizeof before.pixels);
        }
    }
}

// The framed box of the programs: outline rectangles and fills bounded by the border colour.
TEST(RasterFloodFill, FramedBoxBandAndInsideKeepApart) {
    fresh_machine(0);
    int x1 = 100, y1 = 50, x2 = 300, y2 = 150, band = 6;
    raster_rectangle(paint, draw_filled, x1, y1, x2, y2);
    paint.draw_colour = 2;
    raster_rectangle(paint, draw_outline, x1, y1, x2, y2);
    raster_rectangle(paint, draw_outline, x1 + band, y1 + band, x2 - band, y2 - band);
    use_pattern(dotted_pattern);
    paint.draw_colour = 3;
    raster_flood_fill(paint, x1 + band / 2, y1 + band / 2, 2);
    paint.draw_colour = 5;
    raster_flood_fill(paint, (x1 + x2) / 2, (y1 + y2) / 2, 2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            bool inside_inner = x >= x1 + band && x <= x2 - band && y >= y1 + band && y <= y2 - band;
            bool on_inner = inside_inner && (x == x1 + band || x == x2 - band || y == y1 + band || y == y2 - band);
            bool outline = on_inner || x == x1 || x == x2 || y == y1 || y == y2;
            bool in_band = !outline && !inside_inner;
            int expected = outline ? 2 : !pattern_paints(dotted_pattern, x, y) ? 0 : in_band ? 3 : 5;
            ASSERT_EQ(bitmap_pixel(paint.target, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(bitmap_pixel(paint.target, x1 - 1, y1), 0);
}

}  // namespace
