// Every raster and text-plane operation marks the rows it changed, so that a back end comparing
// the marks with the generation it last showed misses nothing; and it marks no more than the rows
// of the shape it was given, so that a small change stays small for the back end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/text_plane.h"
#include "tests/platform/raster_fixture.h"

namespace {

// A screen with something in every row, so that operations have something to change.
void busy_machine() {
    // Everything below marks rows itself, so a test notes damage.generation only after this
    // function returns; otherwise the setup would count as part of the drawing.
    fresh_machine(white);
    machine.graphics_shown = true;
    // Blocks 40 pixels wide and 25 rows high take the colours 0 to 7 in turn: x 100, y 30 gives 2
    // + 1 = 3. Neighbouring blocks differ, so a one-coloured shape across several has pixels to
    // change.
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) machine.graphics[y][x] = static_cast<uint8_t>((x / 40 + y / 25) % 8);
    for (int row = 1; row <= text_rows; ++row) {
        text_set_position(machine, damage, row, 1);
        text_write(machine, damage, "row", 3);
    }
    text_set_position(machine, damage, 1, 1);
}

// One drawing call and the inclusive span of pixel rows it may mark. A span whose highest is below
// its lowest, such as 400 to -1, admits no row, so that case passes only if nothing is marked.
struct raster_case {
    const char* name;
    std::function<void()> draw;
    int lowest, highest;  // no row outside these may be marked
};

const int16_t triangle[] = {100, 30, 300, 90, 20, 150};
const int16_t off_screen_polygon[] = {-500, -90, 900, 200, -50, 700};

// Each span is the shape's height range cut to rows 0 to 399: the ellipse from 350 to 450 may mark
// 350 to 399, the arc from -100 to 10 may mark 0 to 10.
const raster_case raster_cases[] = {
    {"pixel", [] { raster_pixel(paint, 5, 7); }, 7, 7},
    {"pixel off the plane", [] { raster_pixel(paint, 5, 400); }, 400, -1},
    {"outline rectangle", [] { raster_rectangle(paint, draw_outline, 10, 20, 200, 60); }, 20, 60},
    {"filled rectangle, corners reversed", [] { raster_rectangle(paint, draw_filled, 300, 399, 10, 380); }, 380, 399},
    {"dotted rectangle past the edges",
     [] {
         use_pattern(dotted_pattern);
         raster_rectangle(paint, draw_filled, -100, -40, 900, 3);
     },
     0, 3},
    {"outline ellipse", [] { raster_ellipse(paint, draw_outline, 100, 100, 300, 180); }, 100, 180},
    {"filled ellipse across the bottom", [] { raster_ellipse(paint, draw_filled, 50, 350, 250, 450); }, 350, 399},
    {"outline polygon", [] { raster_polygon(paint, draw_outline, triangle, 3); }, 30, 150},
    {"cross-filled polygon",
     [] {
         use_pattern(cross_pattern);
         raster_polygon(paint, draw_filled, triangle, 3);
     },
     30, 150},
    {"filled polygon mostly off the plane", [] { raster_polygon(paint, draw_filled, off_screen_polygon, 3); }, 0,
     399},
    {"arc", [] { raster_arc(paint, 200, 200, 400, 300, 400, 250, 300, 200); }, 200, 300},
    {"arc above the plane", [] { raster_arc(paint, 0, -100, 100, 10, 100, -45, 0, -45); }, 0, 10},
    {"flood fill of a box",
     [] {
         // The outline counts towards the marks too, since the generation was noted before it is
         // drawn. The seed 150, 120 lies inside the box, and the red border keeps the fill within
         // rows 100 to 150.
         paint.draw_colour = red;
         raster_rectangle(paint, draw_outline, 100, 100, 200, 150);
         paint.draw_colour = blue;
         raster_flood_fill(paint, 150, 120, red);
     },
     100, 150},
    {"flood fill of the whole plane",
     [] {
         // The busy plane holds colours 0 to 7, so no pixel matches border 99 and the fill may
         // reach every row.
         paint.draw_colour = green;
         raster_flood_fill(paint, 0, 0, 99);
     },
     0, 399},
    {"clear", [] { raster_clear(paint); }, 0, 399},
    {"graphics hidden", [] { show_graphics(machine, damage, false); }, 0, 399},
};

TEST(RowMarks, EveryRasterOperationMarksTheRowsItChanges) {
    for (const raster_case& c : raster_cases) {
        SCOPED_TRACE(c.name);
        busy_machine();
        const plane_copy before = copy_plane();
        const bool shown_before = machine.graphics_shown;
        const uint64_t shown = damage.generation;
        c.draw();
        for (int y = 0; y < screen_height_px; ++y) {
            // Hiding the plane need not alter a pixel, yet it changes how every row looks, so a
            // flip of graphics_shown counts as a change in all rows.
            const bool changed = std::memcmp(before.pixels[y], machine.graphics[y], screen_width_px) != 0 ||
                                 machine.graphics_shown != shown_before;
            const bool marked = damage.graphics_row_generation[y] > shown;
            // A row inside the span may be marked without having changed, as when a pixel gets the
            // colour it already had. A change without a mark fails, and so does a mark outside the
            // span.
            EXPECT_TRUE(marked || !changed) << "row " << y << " changed unmarked";
            EXPECT_TRUE(!marked || (y >= c.lowest && y <= c.highest)) << "row " << y << " marked outside the shape";
        }
        for (int row = 0; row < text_rows; ++row) EXPECT_LE(damage.text_row_generation[row], shown) << row;
        bool any_marked = false;
        for (int y = 0; y < screen_height_px; ++y) any_marked |= damage.graphics_row_generation[y] > shown;
        // The plane's own generation has to move exactly when some row's does; if it lagged, a
        // reader that checks it first would skip a real change.
        EXPECT_EQ(damage.graphics_generation > shown, any_marked);
        // A band is the pixel rows behind one text row. With 25 bands over 400 rows each holds 16,
        // so marks on rows 20 to 60 move bands 1 to 3, counted from 0, and no others.
        for (int row = 0; row < text_rows; ++row) {
            bool band_marked = false;
            for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y)
                band_marked |= damage.graphics_row_generation[y] > shown;
            EXPECT_EQ(damage.graphics_band_generation[row] > shown, band_marked) << "band " << row;
        }
    }
}

TEST(RowMarks, NothingIsMarkedWhenNothingIsDrawn) {
    busy_machine();
    const uint64_t shown = damage.generation;
    raster_rectangle(paint, 9, 0, 0, 639, 399);  // no such drawing control
    // Two points enclose no area, and the seed at x -1 on the next line lies off the plane;
    // neither call may mark a row.
    raster_polygon(paint, draw_filled, triangle, 2);
    raster_flood_fill(paint, -1, 5, red);
    show_graphics(machine, damage, true);  // already shown
    for (int y = 0; y < screen_height_px; ++y) EXPECT_LE(damage.graphics_row_generation[y], shown) << y;
    EXPECT_LE(damage.graphics_generation, shown);
}

struct text_case {
    const char* name;
    int row, column;  // where the output starts
    std::string bytes;
    int lowest, highest;  // text rows 1-25 that may be marked
};

// With 80 columns, six letters from column 78 put three in row 4 and three in row 5. At column 80
// one cell is left, too few for a double-byte character, so it goes to row 7. A line feed in row
// 25 scrolls the plane, while 80 letters there just fill the row and the scroll waits for another
// character.
const text_case text_cases[] = {
    {"within a row", 3, 10, "abc", 3, 3},
    {"wrapping to the next row", 4, 78, "abcdef", 4, 5},
    {"a double-byte character sent from column 80 to the next row", 6, 80, "\x8a\xbf", 6, 7},
    {"line ends down the plane", 8, 1, "a\r\nb\r\nc", 8, 10},
    {"scrolling at the bottom", 25, 70, "a\r\nb", 1, 25},
    {"a full last row, waiting to wrap", 25, 1, std::string(80, 'x'), 25, 25},
    {"control bytes only", 12, 1, "\x07\x1b", 12, 12},
};

TEST(RowMarks, TextOutputMarksTheRowsItWritesOrScrolls) {
    for (const text_case& c : text_cases) {
        SCOPED_TRACE(c.name);
        busy_machine();
        text_set_position(machine, damage, c.row, c.column);
        text_cell before[text_rows][text_columns];
        std::memcpy(before, machine.text, sizeof before);
        const uint64_t shown = damage.generation;
        text_write(machine, damage, c.bytes.data(), c.bytes.size());
        for (int row = 1; row <= text_rows; ++row) {
            const bool changed = std::memcmp(before[row - 1], machine.text[row - 1], sizeof before[0]) != 0;
            const bool marked = damage.text_row_generation[row - 1] > shown;
            EXPECT_TRUE(marked || !changed) << "row " << row << " changed unmarked";
            EXPECT_TRUE(!marked || (row >= c.lowest && row <= c.highest)) << "row " << row << " marked";
        }
        for (int y = 0; y < screen_height_px; ++y) EXPECT_LE(damage.graphics_row_generation[y], shown) << y;
    }
}

TEST(RowMarks, ClearingAndResettingMarkEveryRow) {
    for (const char* name : {"text_clear", "reset_machine"}) {
        SCOPED_TRACE(name);
        busy_machine();
        const uint64_t shown = damage.generation;
        if (std::string(name) == "text_clear")
            text_clear(machine, damage);
        else
            reset_planes(machine, damage);
        for (int row = 0; row < text_rows; ++row) EXPECT_GT(damage.text_row_generation[row], shown) << row;
    }
    // Moving the text position or changing the colour changes no cell.
    busy_machine();
    const uint64_t shown = damage.generation;
    text_set_position(machine, damage, 9, 9);
    text_set_attribute(machine, damage, 3);
    for (int row = 0; row < text_rows; ++row) EXPECT_LE(damage.text_row_generation[row], shown) << row;
    // The overall generation still moves though no row's does, so a watcher can tell that
    // something besides the cells is new.
    EXPECT_GT(damage.generation, shown);
}

}  // namespace
