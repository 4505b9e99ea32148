// Rectangles, ellipses and polygons: closed outlines, fills through the screen's pattern, and
// clipping of any coordinates.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "tests/platform/raster_fixture.h"

namespace {

// Both corners belong to the box and may come in either order, so a box w pixels wide from x1 has
// x2 = x1 + w - 1, and a single pixel has equal corners.
struct box {
    int x1, y1, x2, y2;
};

// Sorts each pair of coordinates first, so {30, 25, 10, 20} holds the same pixels as {10, 20, 30,
// 25}. The limits are inclusive: x = 30 and y = 25 are still inside.
bool inside_box(const box& b, int x, int y) {
    return x >= std::min(b.x1, b.x2) && x <= std::max(b.x1, b.x2) && y >= std::min(b.y1, b.y2) &&
           y <= std::max(b.y1, b.y2);
}

// Draws the outline in colour 2 and fills the outside from a corner of the screen in colour 4.
// What the outside fill leaves black is what the outline encloses.
plane_copy enclosed_by_outline(const std::function<void()>& draw_outline_shape) {
    // Every call starts from a fresh plane and hands back a copy. Callers pass the results of this
    // function and filled_shape as arguments of one call, where C++ leaves the order of evaluation
    // open; neither drawing depends on the other.
    fresh_machine(2);
    draw_outline_shape();
    // The colour changes only after the outline is drawn, because the fill below stops at colour
    // 2. The shape must leave pixel 0,0 outside and unpainted, or the fill would start in the
    // wrong region or not at all.
    paint.draw_colour = 4;
    raster_flood_fill(paint, 0, 0, 2);
    return copy_plane();
}

// Runs the drawing alone, with no outside fill, so a nonzero pixel in the copy is one the shape
// painted. The polygon test also passes an outline through it, to get the outline's own pixels.
plane_copy filled_shape(const std::function<void()>& draw_filled_shape) {
    fresh_machine(2);
    draw_filled_shape();
    return copy_plane();
}

// A closed outline keeps the outside fill off every pixel of the filled shape, and the outline
// with what it encloses is exactly the filled shape.
void expect_outline_encloses_fill(const plane_copy& enclosed, const plane_copy& filled, bool exact) {
    // A leak is a pixel of the filled shape that the outside fill reached. A difference is a
    // mismatch either way, so it also counts pixels shut in by the outline that the filled shape
    // lacks.
    int leaks = 0, differences = 0;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            // Kept covers the outline itself (2) as well as what it encloses (0); comparing with 0
            // would miss the outline.
            bool kept = enclosed.pixels[y][x] != 4;
            bool in_shape = filled.pixels[y][x] != 0;
            leaks += in_shape && !kept;
            differences += in_shape != kept;
        }
    EXPECT_EQ(leaks, 0);
    // Without exact, the outline may close off extra pixels, such as a narrow pocket between two
    // sides, as long as nothing of the filled shape leaks.
    if (exact) {
        EXPECT_EQ(differences, 0);
    }
}

// The first entry has its corners sorted already and serves as the reference for the other three.
// Its rectangle is 21 by 6 pixels: 126 when filled, 50 as an outline.
TEST(RasterRectangle, CornersInAnyOrderGiveTheSameRectangle) {
    const box orders[] = {{10, 20, 30, 25}, {30, 25, 10, 20}, {30, 20, 10, 25}, {10, 25, 30, 20}};
    for (int control : {draw_outline, draw_filled}) {
        for (const box& b : orders) {
            fresh_machine(5);
            raster_rectangle(paint, control, b.x1, b.y1, b.x2, b.y2);
            // The window reaches past the rectangle on all four sides, so a side drawn one pixel
            // too far out fails here too.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    bool in = inside_box(orders[0], x, y);
                    bool edge = in && (x == 10 || x == 30 || y == 20 || y == 25);
                    bool expected = control == draw_filled ? in : edge;
                    ASSERT_EQ(bitmap_pixel(paint.target, x, y), expected ? 5 : 0) << x << "," << y << " control " << control;
                }
        }
    }
}

// Sizes 1 and 2 leave no inside, so outline and filled rectangle must be the same pixels. At 3x3
// one pixel, 101,101, is enclosed; at 9x9 the outline's 32 pixels enclose 49.
TEST(RasterRectangle, OutlineHoldsAFillForAnySize) {
    for (int w : {1, 2, 3, 9})
        for (int h : {1, 2, 3, 9}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            expect_outline_encloses_fill(
                enclosed_by_outline([&] { raster_rectangle(paint, draw_outline, 100, 100, 100 + w - 1, 100 + h - 1); }),
                filled_shape([&] { raster_rectangle(paint, draw_filled, 100, 100, 100 + w - 1, 100 + h - 1); }), true);
        }
}

// Odd and even sizes are both needed, since an even one has no middle pixel to mirror about. Thin
// boxes, such as 301x1, leave the outline no room for an inside.
TEST(RasterEllipse, OutlineHoldsAFillAndEnclosesTheFilledEllipse) {
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 25, 26, 49, 120, 301})
        for (int h : {1, 2, 3, 4, 5, 6, 7, 10, 25, 26, 60, 201}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            // Subtracting half and then adding the full size less one keeps the width exact after
            // integer division: w = 3 gives 299 to 301, w = 4 gives 298 to 301. The largest box,
            // 150,100 to 450,300, stays clear of the corner where the outside fill starts.
            box b{300 - w / 2, 200 - h / 2, 300 - w / 2 + w - 1, 200 - h / 2 + h - 1};
            expect_outline_encloses_fill(
                enclosed_by_outline([&] { raster_ellipse(paint, draw_outline, b.x1, b.y1, b.x2, b.y2); }),
                filled_shape([&] { raster_ellipse(paint, draw_filled, b.x1, b.y1, b.x2, b.y2); }), true);
        }
}

// The ellipse fills its box to all four sides, stays in it, and is symmetric both ways, which
// the menu's waves rely on to mirror their arcs.
TEST(RasterEllipse, TouchesEverySideOfItsBoxAndIsSymmetric) {
    for (int w : {1, 2, 3, 8, 25, 64})
        for (int h : {1, 2, 5, 24, 25, 99}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            box b{50, 60, 50 + w - 1, 60 + h - 1};
            for (int control : {draw_outline, draw_filled}) {
                fresh_machine(3);
                // The corners are passed reversed, so this also requires the ellipse to accept
                // them in that order.
                raster_ellipse(paint, control, b.x2, b.y2, b.x1, b.y1);
                bool left = false, right = false, top = false, bottom = false;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < 150; ++x) {
                        if (!bitmap_pixel(paint.target, x, y)) continue;
                        // This comes before the mirror checks, so the mirrored coordinates below
                        // are known to lie in the box as well.
                        ASSERT_TRUE(inside_box(b, x, y)) << x << "," << y;
                        // The mirror of x is x1 + x2 - x. With w = 8 the box runs from 50 to 57,
                        // so 50 pairs with 57 and 53 with 54; the same formula works for odd
                        // widths, where the middle column pairs with itself.
                        ASSERT_EQ(bitmap_pixel(paint.target, b.x1 + b.x2 - x, y), 3) << x << "," << y;
                        ASSERT_EQ(bitmap_pixel(paint.target, x, b.y1 + b.y2 - y), 3) << x << "," << y;
                        left |= x == b.x1, right |= x == b.x2, top |= y == b.y1, bottom |= y == b.y2;
                    }
                // Symmetry and staying in the box would also hold for an ellipse drawn too small,
                // or for nothing drawn; touching the four sides rules both out.
                EXPECT_TRUE(left && right && top && bottom);
            }
        }
}

TEST(RasterEllipse, SameShapeWhereverItStandsAlsoPartlyOffTheScreen) {
    // Outline and filled ellipse share one reference plane, 63 empty columns apart, so one copy
    // serves both controls.
    fresh_machine(6);
    raster_ellipse(paint, draw_outline, 200, 100, 236, 121);
    raster_ellipse(paint, draw_filled, 300, 100, 336, 121);
    plane_copy on_screen = copy_plane();
    for (int control : {draw_outline, draw_filled}) {
        fresh_machine(6);
        // The box is again 37 by 22 pixels, now with its corner at -20,-9, so 20 columns and 9
        // rows are cut off.
        raster_ellipse(paint, control, -20, -9, 16, 12);
        int shown_x = control == draw_outline ? 200 : 300;
        // Only the visible part is compared. Screen pixel 0,0 is column 20, row 9 of the ellipse,
        // which for the outline is 220,109 on the reference plane. An ellipse fitted to the
        // clipped box instead of the full one would differ here.
        for (int y = 0; y <= 12; ++y)
            for (int x = 0; x <= 16; ++x)
                ASSERT_EQ(bitmap_pixel(paint.target, x, y), on_screen.pixels[100 + y + 9][shown_x + x + 20]) << x << "," << y;
    }
}

TEST(RasterPolygon, OutlineHoldsAFillAndTheFillCoversTheOutline) {
    // A slanted capital like the logo's, a sliver, a concave arrow and a triangle with a corner
    // off the screen.
    const std::vector<std::vector<int16_t>> polygons = {
        {100, 50, 190, 50, 210, 70, 200, 120, 170, 140, 200, 230, 160, 230, 135, 150, 120, 150, 105, 230, 70, 230},
        {300, 40, 420, 48, 300, 43},
        {400, 100, 500, 150, 400, 200, 430, 150},
        {-50, 300, 120, 390, 60, 260},
    };
    for (const auto& points : polygons) {
        SCOPED_TRACE(testing::Message() << "polygon from " << points[0] << "," << points[1]);
        // The points are a flat list of x, y pairs, so the count is half its length: the first
        // polygon's 22 numbers are 11 points.
        int n = static_cast<int>(points.size() / 2);
        plane_copy enclosed = enclosed_by_outline([&] { raster_polygon(paint, draw_outline, points.data(), n); });
        plane_copy outline = filled_shape([&] { raster_polygon(paint, draw_outline, points.data(), n); });
        plane_copy filled = filled_shape([&] { raster_polygon(paint, draw_filled, points.data(), n); });
        // Not exact: a concave or very thin outline can shut in pixels that the fill rule leaves
        // out. The polygon that crosses the left edge is closed there by the plane's edge.
        expect_outline_encloses_fill(enclosed, filled, false);
        int outline_uncovered = 0, filled_pixels = 0;
        for (int y = 0; y < screen_height_px; ++y)
            for (int x = 0; x < screen_width_px; ++x) {
                outline_uncovered += outline.pixels[y][x] && !filled.pixels[y][x];
                filled_pixels += filled.pixels[y][x] != 0;
            }
        EXPECT_EQ(outline_uncovered, 0);
        // Drawing nothing at all would give no leaks and no uncovered outline, so the fill must be
        // shown to exist.
        EXPECT_GT(filled_pixels, 0);
    }
}

TEST(RasterPolygon, FilledRightTriangleHasExactRows) {
    const int16_t points[] = {10, 10, 20, 10, 10, 20};
    fresh_machine(1);
    raster_polygon(paint, draw_filled, points, 3);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Each row ends one pixel earlier than the row above, with both ends painted: row 10
            // covers x = 10 to 20, row 20 only x = 10, 66 pixels in total.
            bool expected = y >= 10 && y <= 20 && x >= 10 && x <= 10 + (20 - y);
            ASSERT_EQ(bitmap_pixel(paint.target, x, y), expected ? 1 : 0) << x << "," << y;
        }
}

TEST(RasterPolygon, FewerThanThreePointsOrNoPointsDrawNothing) {
    // Three valid points are there throughout, so in the first three calls it is the count alone
    // that must stop the drawing. The plane is not reset in between, and one count at the end
    // catches paint from any of the four calls.
    const int16_t points[] = {10, 10, 20, 10, 10, 20};
    fresh_machine(1);
    raster_polygon(paint, draw_filled, points, 2);
    raster_polygon(paint, draw_outline, points, 0);
    raster_polygon(paint, draw_filled, points, -5);
    raster_polygon(paint, draw_filled, nullptr, 3);
    EXPECT_EQ(count_colour(1), 0);
}

// Fills go through the pattern as the screen has it: the same bit at the same screen position,
// whatever shape is filled and wherever it stands.
TEST(RasterFills, PatternIsAnchoredToTheScreen) {
    const int16_t polygon[] = {33, 5, 90, 41, 12, 60};
    const std::vector<std::pair<const char*, std::function<void(int)>>> fills = {
        {"rectangle", [](int d) { raster_rectangle(paint, draw_filled, 3 + d, 7 + d, 50 + d, 31 + d); }},
        {"ellipse", [](int d) { raster_ellipse(paint, draw_filled, 5 + d, 2 + d, 64 + d, 39 + d); }},
        {"polygon",
         [&](int d) {
             // The points are moved in a copy, because the same polygon is used again for each
             // offset and pattern.
             int16_t moved[6];
             for (int i = 0; i < 6; ++i) moved[i] = static_cast<int16_t>(polygon[i] + d);
             raster_polygon(paint, draw_filled, moved, 3);
         }},
        {"flood fill",
         [](int d) {
             // The outline is redrawn on each call because the plane has been reset, and it needs
             // a colour other than the fill's. The seed moves with it and so stays inside.
             paint.draw_colour = 2;
             raster_rectangle(paint, draw_outline, 1 + d, 2 + d, 40 + d, 33 + d);
             paint.draw_colour = 5;
             raster_flood_fill(paint, 10 + d, 10 + d, 2);
         }},
    };
    for (const auto& [name, fill] : fills)
        for (int offset : {0, 3, 13}) {
            SCOPED_TRACE(testing::Message() << name << " moved by " << offset);
            fresh_machine(5);
            fill(offset);
            // The solid drawing gives the shape's pixels, which then serve as the mask for each
            // pattern at this offset.
            plane_copy solid = copy_plane();
            for (const pattern_bytes& pattern : {cross_pattern, dotted_pattern, diagonal_pattern}) {
                fresh_machine(5);
                use_pattern(pattern);
                fill(offset);
                for (int y = 0; y < 120; ++y)
                    for (int x = 0; x < 120; ++x) {
                        // Testing for 5 rather than for nonzero keeps the flood fill's outline, in
                        // colour 2, out of the mask.
                        bool expected = solid.pixels[y][x] == 5 && pattern_paints(pattern, x, y);
                        ASSERT_EQ(bitmap_pixel(paint.target, x, y) == 5, expected) << x << "," << y;
                    }
            }
        }
}

// Far off, reversed, huge or empty shapes stay inside the plane and finish quickly; the ones
// that cover the screen cover all of it.
TEST(RasterClipping, AnyCoordinatesStayInsideThePlane) {
    const int16_t far_polygon[] = {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MIN, INT16_MAX, INT16_MAX, INT16_MIN, INT16_MAX};
    const int16_t off_polygon[] = {-30000, 5, -29000, 300, -31000, 200};
    // The three points lie on one line, on the plane's last row, with both ends past the sides: a
    // polygon with no height where one row too many would run off the plane.
    const int16_t flat_polygon[] = {-5, 399, 700, 399, 320, 399};
    struct call {
        const char* name;
        std::function<void()> draw;
        // True asks for the whole plane to be painted. False only skips that check; it does not
        // claim that the shape leaves pixels unpainted.
        bool covers_screen;
    };
    const call calls[] = {
        {"filled rectangle over all ints", [] { raster_rectangle(paint, draw_filled, INT_MIN, INT_MAX, INT_MAX, INT_MIN); }, true},
        {"outline rectangle round the screen", [] { raster_rectangle(paint, draw_outline, -1, -1, 640, 400); }, false},
        {"outline rectangle over all ints", [] { raster_rectangle(paint, draw_outline, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, false},
        {"filled ellipse of 16-bit extremes", [] { raster_ellipse(paint, draw_filled, INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX); }, true},
        {"outline ellipse of int extremes", [] { raster_ellipse(paint, draw_outline, INT_MAX, INT_MAX, INT_MIN, INT_MIN); }, false},
        {"filled ellipse of int extremes", [] { raster_ellipse(paint, draw_filled, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, false},
        {"ellipse far right", [] { raster_ellipse(paint, draw_filled, 5000, 10, 9000, 300); }, false},
        {"point ellipse", [] { raster_ellipse(paint, draw_outline, 639, 399, 639, 399); }, false},
        {"polygon of 16-bit extremes", [&] { raster_polygon(paint, draw_filled, far_polygon, 4); }, true},
        {"outline polygon of 16-bit extremes", [&] { raster_polygon(paint, draw_outline, far_polygon, 4); }, false},
        {"polygon far left", [&] { raster_polygon(paint, draw_filled, off_polygon, 3); }, false},
        {"flat polygon on the last row", [&] { raster_polygon(paint, draw_filled, flat_polygon, 3); }, false},
        {"arc of int extremes", [] { raster_arc(paint, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MIN); }, false},
        {"arc of 16-bit extremes", [] { raster_arc(paint, INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 0, 0, 5, 5); }, false},
        {"arc with rays at its centre", [] { raster_arc(paint, 10, 10, 20, 20, 15, 15, 15, 15); }, false},
        {"pixels off the plane", [] { raster_pixel(paint, -1, 0), raster_pixel(paint, 640, 5), raster_pixel(paint, 3, 400), raster_pixel(paint, INT_MIN, INT_MAX); }, false},
        {"flood fill seeded off the plane", [] { raster_flood_fill(paint, 640, 0, 1); }, false},
        {"unknown control", [] { raster_rectangle(paint, 7, 0, 0, 639, 399), raster_ellipse(paint, 0, 0, 0, 639, 399); }, false},
    };
    for (const call& c : calls) {
        SCOPED_TRACE(c.name);
        fresh_machine(6);
        // Taken after fresh_machine and before the draw, so that a difference can only come from
        // the draw. A write past the plane into this memory shows even when the picture looks
        // right.
        std::vector<uint8_t> before = rest_of_machine();
        c.draw();
        EXPECT_EQ(rest_of_machine(), before);
        if (c.covers_screen) {
            EXPECT_EQ(count_colour(6), screen_width_px * screen_height_px);
        }
    }
}

TEST(RasterClipping, OutlineAroundTheScreenShowsItsVisibleSidesOnly) {
    fresh_machine(4);
    raster_rectangle(paint, draw_outline, -1, 0, 639, 400);
    // The left side (x = -1) and the bottom (y = 400) are off the plane. The top row shows 640
    // pixels and the right column 400, and they share the corner 639,0, hence 640 + 399.
    EXPECT_EQ(count_colour(4), 640 + 399);
    // A left side clamped to the plane's edge instead of dropped would paint this pixel.
    EXPECT_EQ(bitmap_pixel(paint.target, 0, 5), 0);
    EXPECT_EQ(bitmap_pixel(paint.target, 639, 399), 4);
}

TEST(RasterPixel, PaintsOnePixelSolidAndReadsBack) {
    fresh_machine(12);  // above 7 draws in 7
    use_pattern(dotted_pattern);
    raster_pixel(paint, 1, 1);  // a pattern 0 bit: single pixels ignore the pattern
    EXPECT_EQ(bitmap_pixel(paint.target, 1, 1), 7);
    // One pixel in the whole plane: the neighbours must stay untouched.
    EXPECT_EQ(count_colour(7), 1);
    // Off the bitmap the read gives -1, which cannot be mistaken for colour 0.
    EXPECT_EQ(bitmap_pixel(paint.target, -1, 1), -1);
    EXPECT_EQ(bitmap_pixel(paint.target, 0, 400), -1);
    // Read after the pixel is drawn, so the change checked below can only come from the clear.
    // Only a change is required, not a particular step.
    uint32_t generation = damage.generation;
    raster_clear(paint);
    EXPECT_EQ(count_colour(0), screen_width_px * screen_height_px);
    EXPECT_NE(damage.generation, generation);
}

}  // namespace

namespace {

// Glyphs: the set bits of each row in the drawing colour, the others left as they were, on a
// small bitmap of its own, placed inside it and cut at each of its edges.
TEST(RasterGlyph, PaintsItsSetBitsAndIsCutAtTheEdges) {
    constexpr int width = 64, height = 20;
    // Two bytes a row, every row different, so that a row or byte out of place shows.
    uint8_t rows[16 * 2];
    // The values wrap at 256, and as 37 is odd all 32 bytes differ: they begin 11, 48, 85, 122.
    for (int i = 0; i < 32; ++i) rows[i] = static_cast<uint8_t>(i * 37 + 11);
    // Two places hold the whole glyph, one on a multiple of 8 and one off it. The next four cut it
    // at the left, right, top and bottom: at x = 50, 14 of 16 columns fit. The last two miss the
    // bitmap entirely.
    const pixel_point places[] = {{8, 2}, {3, 0}, {-5, 1}, {50, 3}, {20, -7}, {20, 10}, {-30, 0}, {70, 0}};
    for (const pixel_point place : places) {
        SCOPED_TRACE(testing::Message() << "at " << place.x << "," << place.y);
        // The background is 1, not 0, so that a glyph which wrote 0 for its clear bits would be
        // noticed.
        std::vector<uint8_t> pixels(width * height, 1);
        // The painter draws straight into the vector's memory, so the vector must not be resized
        // while it is in use.
        painter small{{pixels.data(), width, height, 8}};
        small.draw_colour = 5;
        raster_glyph(small, place.x, place.y, rows, 2, 16);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int u = x - place.x, v = y - place.y;
                // The highest bit is the leftmost pixel: row 0 starts with 11, binary 00001011,
                // which paints u = 4, 6 and 7, or x = 12, 14 and 15 at the first place. The range
                // checks come first because negative u or v would index outside rows; once they
                // pass, the index stays within 0 to 31.
                const bool set = u >= 0 && u < 16 && v >= 0 && v < 16 && (rows[2 * v + u / 8] & (0x80 >> (u % 8)));
                wrong += pixels[y * width + x] != (set ? 5 : 1);
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
