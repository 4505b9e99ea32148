// Arcs: counter-clockwise on the screen, 8-connected pieces of their ellipse, with end pixels
// that do not depend on where the arc stands; and the menu's waves chained from them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>

#include "tests/platform/raster_fixture.h"

namespace {

struct arc_shape {
    int width, height;                    // of the box, whose top-left pixel is the origin
    int from_x, from_y, to_x, to_y;       // ray points, relative to the box
};

struct arc_ends {
    pixel_point first, second, inside;
};

arc_ends draw_arc_at(const arc_shape& a, int left, int top) {
    raster_arc(paint, left, top, left + a.width - 1, top + a.height - 1, left + a.from_x, top + a.from_y, left + a.to_x,
               top + a.to_y);
    arc_ends ends{};
    EXPECT_TRUE(raster_arc_points(paint, &ends.first, &ends.second, &ends.inside));
    return ends;
}

bool operator==(pixel_point a, pixel_point b) { return a.x == b.x && a.y == b.y; }

// Relative to the box's top-left pixel, in 64 bits for boxes at the ends of int.
std::pair<int64_t, int64_t> relative(pixel_point p, pixel_point origin) {
    return {int64_t{p.x} - origin.x, int64_t{p.y} - origin.y};
}

// Arcs of the menu's waves (radius 12, 1.5 radians about each of the four directions), wide and
// narrow ones, even and odd boxes, and whole turns.
const arc_shape shapes[] = {
    {25, 25, 12 - 73, 12 - 68, 12 - 73, 12 + 68},  // bulging left
    {25, 25, 12 + 73, 12 + 68, 12 + 73, 12 - 68},  // bulging right
    {25, 25, 12 + 68, 12 - 73, 12 - 68, 12 - 73},  // bulging up
    {25, 25, 12 - 68, 12 + 73, 12 + 68, 12 + 73},  // bulging down
    {40, 17, 39, 8, 0, 8},                         // top half of an even ellipse
    {9, 30, 4, 0, 4, 29},                          // left half of a thin one
    {61, 33, 60, 0, 59, 1},                        // nearly a whole turn
    {14, 14, 13, 7, 13, 7},                        // a whole turn
    {5, 5, 4, 2, 4, 1},                            // a small piece of a small one
    {2, 1, 0, 0, 1, 0},
};

TEST(RasterArc, EndPixelsAreTheSameOnTheScreenAndOffIt) {
    for (const arc_shape& a : shapes) {
        SCOPED_TRACE(testing::Message() << a.width << "x" << a.height << " from " << a.from_x << "," << a.from_y);
        fresh_machine(2);
        arc_ends on = draw_arc_at(a, 300, 200);
        const pixel_point places[] = {{-48, -48}, {-4 * a.width, -4 * a.height}, {630, 390}, {-5, 100},
                                      {-30000, 20000}, {INT_MIN + 200, INT_MAX - 200}};
        for (pixel_point place : places) {
            arc_ends off = draw_arc_at(a, place.x, place.y);
            pixel_point here{300, 200};
            EXPECT_EQ(relative(off.first, place), relative(on.first, here)) << "at " << place.x << "," << place.y;
            EXPECT_EQ(relative(off.second, place), relative(on.second, here)) << "at " << place.x << "," << place.y;
            EXPECT_EQ(relative(off.inside, place), relative(on.inside, here)) << "at " << place.x << "," << place.y;
        }
    }
}

// The last arc's points belong to the painter that drew it, and its reset forgets them.
TEST(RasterArc, PointsAreKeptPerPainterUntilItsReset) {
    fresh_machine(2);
    EXPECT_FALSE(raster_arc_points(paint, nullptr, nullptr, nullptr));
    draw_arc_at(shapes[0], 10, 10);
    EXPECT_TRUE(raster_arc_points(paint, nullptr, nullptr, nullptr));
    const painter other{paint.target};
    EXPECT_FALSE(raster_arc_points(other, nullptr, nullptr, nullptr));
    reset_painter(paint);
    EXPECT_FALSE(raster_arc_points(paint, nullptr, nullptr, nullptr));
}

// The arc is one 8-connected stretch of its ellipse's outline, from one end pixel to the other.
TEST(RasterArc, IsAConnectedPieceOfTheOutlineBetweenItsEnds) {
    for (const arc_shape& a : shapes) {
        SCOPED_TRACE(testing::Message() << a.width << "x" << a.height << " from " << a.from_x << "," << a.from_y);
        fresh_machine(1);
        raster_ellipse(paint, draw_outline, 300, 200, 300 + a.width - 1, 200 + a.height - 1);
        plane_copy outline = copy_plane();
        fresh_machine(3);
        arc_ends ends = draw_arc_at(a, 300, 200);
        ASSERT_EQ(bitmap_pixel(paint.target, ends.first.x, ends.first.y), 3);
        ASSERT_EQ(bitmap_pixel(paint.target, ends.second.x, ends.second.y), 3);
        int arc_pixels = 0;
        for (int y = 0; y < screen_height_px; ++y)
            for (int x = 0; x < screen_width_px; ++x)
                if (bitmap_pixel(paint.target, x, y) == 3) {
                    ++arc_pixels;
                    ASSERT_EQ(outline.pixels[y][x], 1) << x << "," << y;
                }
        // Walk the arc from its first end through 8-neighbours, marking what is reached.
        std::deque<pixel_point> next{ends.first};
        machine.graphics[ends.first.y][ends.first.x] = 4;
        int reached = 1;
        while (!next.empty()) {
            pixel_point p = next.front();
            next.pop_front();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (bitmap_pixel(paint.target, p.x + dx, p.y + dy) == 3) {
                        machine.graphics[p.y + dy][p.x + dx] = 4;
                        next.push_back({p.x + dx, p.y + dy});
                        ++reached;
                    }
        }
        EXPECT_EQ(reached, arc_pixels);
        EXPECT_EQ(bitmap_pixel(paint.target, ends.second.x, ends.second.y), 4);
    }
}

TEST(RasterArc, RunsCounterClockwiseAsSeenOnTheScreen) {
    // From the ray to the right to the ray upward: the upper right quarter; the other way round,
    // the other three quarters.
    fresh_machine(5);
    raster_arc(paint, 100, 100, 140, 140, 200, 120, 120, 0);
    int upper_right = 0, elsewhere = 0;
    for (int y = 100; y <= 140; ++y)
        for (int x = 100; x <= 140; ++x)
            if (bitmap_pixel(paint.target, x, y) == 5) (x >= 120 && y <= 120 ? upper_right : elsewhere)++;
    EXPECT_GT(upper_right, 20);
    EXPECT_EQ(elsewhere, 0);

    fresh_machine(5);
    raster_arc(paint, 100, 100, 140, 140, 120, 0, 200, 120);
    int inside_quarter = 0, outside_quarter = 0;
    for (int y = 100; y <= 140; ++y)
        for (int x = 100; x <= 140; ++x)
            if (bitmap_pixel(paint.target, x, y) == 5) (x > 120 && y < 120 ? inside_quarter : outside_quarter)++;
    EXPECT_EQ(inside_quarter, 0);
    EXPECT_GT(outside_quarter, 3 * 20);
}

// The menu's wave, built as the menu builds it: each arc placed by the end pixels of trial arcs
// drawn off the screen.
struct wave {
    pixel_point step, centre;
    std::vector<std::pair<pixel_point, pixel_point>> ends;  // trailing and leading end of each arc
};

void arc_of_kind(int kind, int x, int y, int radius, int h, int v) {
    int cx = x + radius, cy = y + radius;
    const int rays[4][4] = {{cx + h, cy - v, cx - h, cy - v},
                            {cx - h, cy + v, cx + h, cy + v},
                            {cx + h, cy + v, cx + h, cy - v},
                            {cx - h, cy - v, cx - h, cy + v}};
    const int* r = rays[kind];
    raster_arc(paint, x, y, x + 2 * radius, y + 2 * radius, r[0], r[1], r[2], r[3]);
}

// The trailing and the leading end of the last arc.
std::pair<pixel_point, pixel_point> trailing_and_leading(int kind, bool forward) {
    pixel_point a, b;
    raster_arc_points(paint, &a, &b, nullptr);
    bool vertical = kind >= 2;
    bool a_leads = vertical ? (forward ? a.y > b.y : a.y < b.y) : (forward ? a.x > b.x : a.x < b.x);
    return a_leads ? std::pair{b, a} : std::pair{a, b};
}

wave draw_wave(int kind, int radius, double arc_angle, bool forward, int count, pixel_point start) {
    wave w{};
    double theta = arc_angle / 2;
    int a = static_cast<int>(100 * std::sin(theta)), b = static_cast<int>(100 * std::cos(theta));
    bool vertical = kind >= 2;
    int h = vertical ? b : a, v = vertical ? a : b;
    int partner = kind ^ 1;
    int trial = -4 * radius;
    arc_of_kind(kind, trial, trial, radius, h, v);
    auto [t1, l1] = trailing_and_leading(kind, forward);
    arc_of_kind(partner, trial, trial, radius, h, v);
    pixel_point t2 = trailing_and_leading(partner, forward).first;
    w.step = {l1.x - t2.x, l1.y - t2.y};
    pixel_point square{start.x - t1.x + trial, start.y - t1.y + trial};
    w.centre = {square.x + radius, square.y + radius};
    int sx = 1, sy = 1;
    for (int i = 0; i < count; ++i) {
        arc_of_kind(kind, square.x, square.y, radius, h, v);
        w.ends.push_back(trailing_and_leading(kind, forward));
        if (i + 1 == count) break;
        square = {square.x + sx * w.step.x, square.y + sy * w.step.y};
        kind ^= 1;
        (vertical ? sx : sy) = -(vertical ? sx : sy);
    }
    return w;
}

TEST(RasterArc, WaveArcsShareEndPixelsAndHoldTheFillBetweenTwoWaves) {
    fresh_machine(2);
    wave left = draw_wave(3, 12, 1.5, true, 25, {13, -1});
    wave right = draw_wave(3, 12, 1.5, true, 25, {18, -1});
    for (const wave* w : {&left, &right}) {
        for (size_t i = 0; i + 1 < w->ends.size(); ++i)
            EXPECT_TRUE(w->ends[i].second == w->ends[i + 1].first) << "arc " << i;
        EXPECT_GE(w->ends.back().second.y, screen_height_px - 1);  // closed by the bottom edge
    }
    EXPECT_TRUE(left.ends.front().first == (pixel_point{13, -1}));

    paint.draw_colour = 4;
    raster_flood_fill(paint, left.centre.x - 10, left.centre.y + 2 * left.step.y, 2);
    for (int y = 0; y < screen_height_px; ++y) {
        int first_wave = screen_width_px, last_wave = -1, first_fill = screen_width_px, last_fill = -1;
        for (int x = 0; x < screen_width_px; ++x) {
            if (bitmap_pixel(paint.target, x, y) == 2) first_wave = std::min(first_wave, x), last_wave = std::max(last_wave, x);
            if (bitmap_pixel(paint.target, x, y) == 4) first_fill = std::min(first_fill, x), last_fill = std::max(last_fill, x);
        }
        ASSERT_LE(last_fill, last_wave) << "row " << y;
        ASSERT_GT(first_fill, first_wave) << "row " << y;
        ASSERT_GT(first_wave, 5) << "row " << y;
        ASSERT_LT(last_wave, 26) << "row " << y;
    }
}

}  // namespace
