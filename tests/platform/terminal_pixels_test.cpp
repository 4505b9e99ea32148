// The graphics plane in a terminal's pixels, read back by the small terminal of the frame tests
// (terminal_model.h), which decodes sixels and kitty images: every pixel the terminal shows is
// the plane's, scaled to the terminal's cell; the text stands over it as the text plane holds it;
// a change sends the bands it touched, not the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_pixels.h"
#include "platform/machine/text_plane.h"
#include "tests/platform/terminal_model.h"
#include "tests/platform/terminal_screens.h"

namespace {

machine_planes machine;
damage_marks damage;
painter paint{bitmap_of(machine), &damage};
terminal_frame frame;  // large: kept out of the stack

// A screen like the menu's: a pattern, a framed box with a caption, a highlight in reverse video.
void menu_like_screen() {
    draw_patterned_box(machine, damage);
    paint.draw_colour = yellow;
    raster_ellipse(paint, draw_outline, 20, 360, 200, 399);  // down to the last pixel row
    write_at(machine, damage, 9, 15, "caption", magenta);
    write_at(machine, damage, 9, 23, "仮名", magenta);
    write_at(machine, damage, 12, 14, "A to B", yellow | 8);  // reverse video
    write_at(machine, damage, 25, 5, "bottom", white);
}

std::string update(const std::string& status = " status") {
    std::string out;
    update_terminal_frame(&frame, machine, damage, status, &out);
    return out;
}

bool blank_and_plain(int row, int column) {
    const text_cell& c = machine.text[row][column];
    return c.kind == cell_single && c.byte == ' ' && !(c.attribute & 0x08);
}

// The plane's pixel under pixel (x, y) of a terminal cell cell_width x cell_height large.
int plane_colour(const terminal_model& t, int row, int column, int x, int y) {
    return machine.graphics[row * cell_height_px + y * cell_height_px / t.cell_height]
                           [column * cell_width_px + x * cell_width_px / t.cell_width];
}

// The cells of text rows 1 to last_row that should show the plane's pixels in sixels and do not,
// or show them wrongly, or show pixels where text stands; one line each, "" when all are right.
std::string sixel_differences(const terminal_model& t, int last_row) {
    std::string wrong;
    for (int row = 0; row < last_row; ++row)
        for (int column = 0; column < text_columns; ++column) {
            const std::string where = "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
            const model_cell& shown = t.grid[row][column];
            if (!blank_and_plain(row, column)) {
                if (shown.pixels) wrong += where + ": pixels over text\n";
                continue;
            }
            if (!shown.pixels) {
                wrong += where + ": no pixels\n";
                continue;
            }
            int bad = 0;
            for (int y = 0; y < t.cell_height; ++y)
                for (int x = 0; x < t.cell_width; ++x) {
                    const int px = column * t.cell_width + x, py = row * t.cell_height + y;
                    bad += const_cast<terminal_model&>(t).sixel_pixel(px, py) != plane_colour(t, row, column, x, y);
                }
            if (bad) wrong += where + ": " + std::to_string(bad) + " pixels wrong\n";
        }
    return wrong;
}

// The pixels of the screen that the kitty images show otherwise than the plane, counted.
int kitty_differences(const terminal_model& t) {
    int bad = 0;
    for (int row = 0; row < text_rows; ++row)
        for (int column = 0; column < text_columns; ++column)
            for (int y = 0; y < t.cell_height; ++y)
                for (int x = 0; x < t.cell_width; ++x)
                    bad += t.kitty_pixel(column * t.cell_width + x, row * t.cell_height + y) !=
                           plane_colour(t, row, column, x, y);
    return bad;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TerminalPixels, SixelsShowThePlaneInEveryBlankCellScaledToTheTerminalsCell) {
    struct cell_case {
        int width, height, rows;
        int last_sixel_row;  // rows from here down can reach the terminal's last row: characters
    };
    // The machine's cell; xterm's fixed font, whose height is no multiple of a sixel's six; a
    // large font; and a terminal of 25 rows, whose last row takes no image.
    const cell_case cases[] = {{8, 16, 26, 25}, {6, 13, 26, 25}, {10, 20, 26, 25}, {8, 16, 25, 24}};
    for (const cell_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " cells, " + std::to_string(c.rows) +
                     " rows");
        menu_like_screen();
        start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_sixel, c.width, c.height}, 80, c.rows);
        terminal_model t(80, c.rows, 1, c.width, c.height);
        t.feed(update());
        EXPECT_EQ(t.unknown, "");
        EXPECT_EQ(t.image_faults, "");
        EXPECT_EQ(sixel_differences(t, c.last_sixel_row), "");
        EXPECT_NE(t.text_row(8).find("caption"), std::string::npos);
        EXPECT_EQ(t.grid[8][22].text.size(), 3u);  // 仮 in UTF-8
        EXPECT_NE(t.text_row(11).find("A to B"), std::string::npos);
        if (c.rows == 25) {
            EXPECT_FALSE(t.grid[24][1].pixels);  // the last row in characters
        }

        // The highlight moved: the box's fill, its caption, the old highlight's cells.
        paint.draw_colour = red;
        raster_rectangle(paint, draw_filled, 101, 121, 299, 149);
        write_at(machine, damage, 12, 14, "A to B", yellow);
        write_at(machine, damage, 9, 15, "caption", yellow | 8);
        const std::string move = update();
        t.feed(move);
        EXPECT_EQ(t.image_faults, "");
        EXPECT_EQ(sixel_differences(t, c.last_sixel_row), "");
        // One image for each run of changed blank cells: the box's three text rows, its caption's
        // row in three runs, the spaces of the highlight let go.
        EXPECT_EQ(count_of(move, "\x1bP"), 7) << move.size();
        EXPECT_EQ(update(), "");
    }
}

TEST(TerminalPixels, KittyImagesHoldThePlaneUnderTheText) {
    menu_like_screen();
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_kitty, 8, 16}, 80, 26);
    terminal_model t(80, 26, 1);
    const std::string full = update();
    t.feed(full);
    EXPECT_EQ(t.unknown, "");
    EXPECT_EQ(t.image_faults, "");
    EXPECT_EQ(kitty_differences(t), 0);
    for (const auto& [id, image] : t.images) EXPECT_EQ(image.z, kitty_under_backgrounds);
    // Text stands on the image (the terminal's own background); reverse video covers it.
    EXPECT_EQ(t.grid[8][14].background, -1);
    EXPECT_EQ(t.grid[8][14].foreground, ansi_colour(magenta));
    EXPECT_EQ(t.grid[11][13].background, ansi_colour(yellow));
    EXPECT_EQ(t.grid[20][40].background, -1);

    // A change sends the images of the text rows it touched, and nothing else.
    paint.draw_colour = red;
    raster_rectangle(paint, draw_filled, 101, 121, 299, 149);  // pixel rows 121-149: text rows 8-10
    const std::string move = update();
    t.feed(move);
    EXPECT_EQ(kitty_differences(t), 0);
    EXPECT_EQ(count_of(move, "a=T"), 3);
    EXPECT_EQ(update(), "");

    // Graphics hidden: black cells cover the images, text included.
    show_graphics(machine, damage, false);
    t.feed(update());
    EXPECT_EQ(t.grid[20][40].background, ansi_colour(black));
    EXPECT_EQ(t.grid[8][14].background, ansi_colour(black));
    show_graphics(machine, damage, true);
    t.feed(update());
    EXPECT_EQ(t.grid[20][40].background, -1);
    EXPECT_EQ(kitty_differences(t), 0);
}

// Where the terminal shows pixels and has the rows, the keyboard stands under the screen as the
// keyboard picture itself, 80 columns by 14 rows, the status under it; with a row fewer, in
// characters.
TEST(TerminalPixels, TheKeyboardPictureStandsUnderTheScreenInPixels) {
    menu_like_screen();
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_kitty, 8, 16}, 80, 40);
    frame.keyboard_wanted = true;
    frame.keyboard = {picture_us_host, 'a', 0};
    terminal_model t(80, 40, 1);
    t.feed(update());
    EXPECT_EQ(t.image_faults, "");
    EXPECT_EQ(kitty_differences(t), 0) << "the screen's images as before";
    ASSERT_EQ(t.images.count(kitty_keyboard_image), 1u);
    const model_image& keyboard = t.images[kitty_keyboard_image];
    EXPECT_TRUE(keyboard.placed);
    EXPECT_EQ(keyboard.row, 25);
    EXPECT_EQ(keyboard.column, 0);
    EXPECT_EQ(keyboard.columns, 80);
    EXPECT_EQ(keyboard.rows, 14);
    EXPECT_EQ(keyboard.width, 640);
    EXPECT_EQ(keyboard.height, 14 * 16);
    EXPECT_EQ(t.text_row(39), " status");
    frame.keyboard.shift_state = kana_locked;
    const std::string change = update();
    EXPECT_EQ(count_of(change, "a=T"), 1) << "the keyboard's image alone";
    EXPECT_EQ(update(), "");

    // In sixels: an image from the start of the row under the screen.
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_sixel, 8, 16}, 80, 40);
    frame.keyboard_wanted = true;
    EXPECT_NE(update().find("\x1b[26H\x1bP"), std::string::npos);

    // A row fewer: the keyboard in characters, no image of it.
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_kitty, 8, 16}, 80, 39);
    frame.keyboard_wanted = true;
    terminal_model low(80, 39, 1);
    low.feed(update());
    EXPECT_EQ(low.images.count(kitty_keyboard_image), 0u);
    EXPECT_NE(low.text_row(1 + 25).find("!    @    #"), std::string::npos) << "centred: one row above";
    frame.keyboard_wanted = false;
}

TEST(TerminalPixels, ATerminalTooSmallForTheScreenGetsCharacters) {
    menu_like_screen();
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_sixel, 8, 16}, 70, 26);
    const std::string out = update();
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    start_terminal_frame(&frame, {width_one, width_one, false, false, pixels_kitty, 8, 16}, 80, 20);
    EXPECT_EQ(update().find("\x1b_G"), std::string::npos);
}

TEST(TerminalPixels, At80By24TheImagesMoveWithTheView) {
    menu_like_screen();
    for (pixel_protocol p : {pixels_sixel, pixels_kitty}) {
        SCOPED_TRACE(p == pixels_sixel ? "sixel" : "kitty");
        start_terminal_frame(&frame, {width_one, width_one, false, false, p, 8, 16}, 80, 24);
        terminal_model t(80, 24, 1);
        write_at(machine, damage, 1, 1, "top", white);
        t.feed(update());
        write_at(machine, damage, 25, 10, "row25", white);  // the view moves down a row
        t.feed(update());
        EXPECT_EQ(t.image_faults, "");
        EXPECT_NE(t.text_row(23).find("row25"), std::string::npos);
        if (p == pixels_kitty) {
            for (const auto& [id, image] : t.images) {
                if (image.row >= 0) {
                    EXPECT_EQ(id, kitty_band_image(image.row + 1)) << image.row;
                }
            }
        } else {
            // Text row 2 is now the terminal's first: its cells came up with the screen.
            EXPECT_TRUE(t.grid[0][30].pixels);
        }
        EXPECT_EQ(t.unknown, "");
    }
}

}  // namespace
