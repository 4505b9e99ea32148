/*
 * Checks how the text and graphics planes become one picture. Most tests set up the shared machine
 * with write_at or by direct stores, compose it with frame and compare the pixels with glyph bits
 * or the colour table. The fixture resets the planes and fills the graphics with blue, so blue in
 * a result means that the graphics show through. Later tests hold the RGB, XRGB and RGBA outputs
 * against each other, the conversion paths against the colour table, and partial frames against
 * whole ones.
 */
#include "platform/machine/compose.h"
#include "platform/machine/compose_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/glyphs.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_plane.h"

namespace {

machine_planes machine;
// The text calls require a damage record; no test here looks at it.
damage_marks damage;

constexpr uint32_t black_rgb = 0x000000, blue_rgb = 0x0000FF, green_rgb = 0x00FF00, red_rgb = 0xFF0000;

// Composes the machine as it stands now, so planes must be changed before the call. blink_visible
// chooses the phase in which blinking cells are drawn.
std::vector<uint32_t> frame(bool blink_visible = true) {
    std::vector<uint32_t> pixels(screen_width_px * screen_height_px);
    compose_frame_xrgb(planes_of(machine), pixels.data(), blink_visible);
    return pixels;
}

uint32_t pixel(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * screen_width_px + x]; }

// Bit 7 is the leftmost pixel of each byte. With two bytes per row, x = 9 reads the second byte
// with mask 0x40.
bool glyph_bit(const uint8_t* glyph, int bytes_per_row, int x, int y) {
    return glyph[y * bytes_per_row + x / 8] & (0x80 >> (x % 8));
}

// Row and column count from 1. The attribute is set before writing because the cells take the one
// in force; its low three bits are the colour, 8 adds reverse video and 16 adds blinking.
void write_at(int row, int column, int attribute, const std::string& text) {
    text_set_position(machine, damage, row, column);
    text_set_attribute(machine, damage, attribute);
    text_write(machine, damage, text.data(), text.size());
}

void fill_graphics(uint8_t colour) {
    for (auto& line : machine.graphics)
        for (auto& p : line) p = colour;
}

// Checks one 8 x 16 cell at (row, column) against a half-width glyph: glyph pixels in one colour,
// the others in another.
void expect_cell(const std::vector<uint32_t>& pixels, int row, int column, const uint8_t* glyph, uint32_t on,
                 uint32_t off) {
    // Cell (2, 3) starts at pixel x 16, y 16.
    const int x0 = (column - 1) * cell_width_px, y0 = (row - 1) * cell_height_px;
    for (int y = 0; y < cell_height_px; ++y)
        for (int x = 0; x < cell_width_px; ++x)
            ASSERT_EQ(pixel(pixels, x0 + x, y0 + y), glyph_bit(glyph, 1, x, y) ? on : off)
                << "cell " << row << "," << column << " pixel " << x << "," << y;
}

class Compose : public ::testing::Test {
protected:
    void SetUp() override {
        reset_planes(machine, damage);
        machine.graphics_shown = true;
        // Blue differs from the black of an empty screen, so a cell that hides the graphics by
        // mistake is noticed.
        fill_graphics(blue);
    }
};

TEST_F(Compose, GraphicsColours) {
    for (int x = 0; x < screen_width_px; ++x) machine.graphics[7][x] = static_cast<uint8_t>(x % 8);
    const auto pixels = frame();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(pixels, x, 7), colour_rgb[x]);
    EXPECT_EQ(pixel(pixels, 639, 7), 0xFFFFFFu);
    EXPECT_EQ(pixel(pixels, 0, 0), blue_rgb);
    EXPECT_EQ(pixel(pixels, 639, 399), blue_rgb);
    // The table is compared with literal values as well, since the checks above take their
    // expected colours from the table itself.
    const uint32_t expected[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(colour_rgb[i], expected[i]);
}

TEST_F(Compose, GlyphPixelsTakeTheCellColourOverTheGraphics) {
    write_at(2, 3, red, "A ");
    const auto pixels = frame();
    expect_cell(pixels, 2, 3, half_width_glyph('A'), red_rgb, blue_rgb);
    expect_cell(pixels, 2, 4, half_width_glyph(' '), red_rgb, blue_rgb);  // a space draws nothing
    // The cell left of the text was never written and must show the graphics, like a written
    // space.
    expect_cell(pixels, 2, 2, half_width_glyph(' '), red_rgb, blue_rgb);
}

TEST_F(Compose, ReverseVideoInvertsTheWholeCell) {
    write_at(5, 10, 8 + green, "A ");
    const auto pixels = frame();
    expect_cell(pixels, 5, 10, half_width_glyph('A'), blue_rgb, green_rgb);
    expect_cell(pixels, 5, 11, half_width_glyph(' '), blue_rgb, green_rgb);  // a space in reverse is a solid block
}

TEST_F(Compose, BlinkingCellsShowOnlyInTheirVisiblePhase) {
    write_at(1, 1, 16 + red, "A");
    // 24 is blinking and reverse together. In the hidden phase such a cell shows the graphics, not
    // a solid block, because the reversal disappears with the glyph.
    write_at(1, 2, 24 + red, "A");
    write_at(1, 3, red, "A");
    const auto visible = frame(true);
    expect_cell(visible, 1, 1, half_width_glyph('A'), red_rgb, blue_rgb);
    expect_cell(visible, 1, 2, half_width_glyph('A'), blue_rgb, red_rgb);
    const auto hidden = frame(false);
    expect_cell(hidden, 1, 1, half_width_glyph(' '), red_rgb, blue_rgb);
    expect_cell(hidden, 1, 2, half_width_glyph(' '), red_rgb, blue_rgb);
    expect_cell(hidden, 1, 3, half_width_glyph('A'), red_rgb, blue_rgb);
}

TEST_F(Compose, TextModeHidesTheGraphics) {
    machine.graphics_shown = false;
    // Row 25, column 80 is the last cell, so this also checks the far corner of the frame.
    write_at(25, 80, white, "A");
    const auto pixels = frame();
    expect_cell(pixels, 25, 80, half_width_glyph('A'), 0xFFFFFF, black_rgb);
    // The graphics plane is still blue here, so black shows that it was left out.
    EXPECT_EQ(pixel(pixels, 0, 0), black_rgb);
}

TEST_F(Compose, DoubleByteCharacterCoversBothCells) {
    const std::string kan = "漢";
    // Column 79 is the last place where both halves fit in a row of 80.
    write_at(10, 79, green, kan);
    write_at(11, 40, 8 + green, kan);
    // The glyph is looked up by the character's first two bytes, so this file must keep its
    // double-byte encoding. In UTF-8 the literal would have three bytes and name another glyph.
    const uint8_t* glyph = full_width_glyph(static_cast<uint8_t>(kan[0]), static_cast<uint8_t>(kan[1]));
    const auto pixels = frame();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool on = glyph_bit(glyph, 2, x, y);
            ASSERT_EQ(pixel(pixels, 78 * 8 + x, 9 * 16 + y), on ? green_rgb : blue_rgb) << x << "," << y;
            ASSERT_EQ(pixel(pixels, 39 * 8 + x, 10 * 16 + y), on ? blue_rgb : green_rgb) << x << "," << y;
        }
}

TEST_F(Compose, EachHalfOfADoubleByteCharacterHasItsOwnCell) {
    const std::string kan = "漢";
    write_at(3, 1, red, kan);
    // The array counts from 0, so this is row 3, column 2. Changing the attribute alone keeps the
    // right half's byte and kind.
    machine.text[2][1].attribute = 8 + red;          // only the right half in reverse video
    write_at(4, 1, 8 + green, "　");                   // a full-width space in reverse: two solid cells
    machine.text[5][0] = text_cell{0xBF, red, cell_trail};  // a right half with no left half draws nothing
    const uint8_t* glyph = full_width_glyph(static_cast<uint8_t>(kan[0]), static_cast<uint8_t>(kan[1]));
    const auto pixels = frame();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool on = glyph_bit(glyph, 2, x, y);
            // The left half is red on the graphics. The right half has the two exchanged, since
            // its own attribute decides.
            const uint32_t expected = x < 8 ? (on ? red_rgb : blue_rgb) : (on ? blue_rgb : red_rgb);
            ASSERT_EQ(pixel(pixels, x, 32 + y), expected) << x << "," << y;
            ASSERT_EQ(pixel(pixels, x, 48 + y), green_rgb) << x << "," << y;
        }
    expect_cell(pixels, 6, 1, half_width_glyph(' '), red_rgb, blue_rgb);
}

// A busy screen composed both ways gives the same picture.
// The three output forms show the same colours, whatever the graphics and text under them.
TEST_F(Compose, RgbXrgbAndRgbaFramesAgree) {
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) machine.graphics[y][x] = static_cast<uint8_t>((x / 3 + y * 5) % 8);
    // Attributes run from 7 to 31 and so take in each colour in reverse, blinking and both
    // together. The text mixes full-width, half-width and blank cells, and starts one column
    // further right on each row.
    for (int row = 1; row <= text_rows; ++row)
        write_at(row, row, row + 6, "漢字 Text ｱｲｳ \x5C~ 　かな");
    for (bool visible : {true, false}) {
        const auto xrgb = frame(visible);
        std::vector<uint8_t> rgb(screen_width_px * screen_height_px * 3);
        compose_frame_rgb(planes_of(machine), rgb.data(), visible);
        std::vector<uint32_t> rgba(xrgb.size());
        compose_frame_rgba(planes_of(machine), rgba.data(), visible);
        // RGBA is defined by its order in memory, so it is read as bytes; shifting the 32-bit
        // value would depend on the processor's byte order.
        const uint8_t* rgba_bytes = reinterpret_cast<const uint8_t*>(rgba.data());
        for (size_t i = 0; i < xrgb.size(); ++i) {
            const uint32_t from_rgb = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
            ASSERT_EQ(from_rgb, xrgb[i]) << "pixel " << i % screen_width_px << "," << i / screen_width_px;
            const uint8_t* p = rgba_bytes + 4 * i;
            const uint32_t from_rgba = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            ASSERT_EQ(from_rgba, xrgb[i]) << "pixel " << i % screen_width_px << "," << i / screen_width_px;
            // The alpha byte is the fourth in memory and must be opaque.
            ASSERT_EQ(p[3], 0xFF);
        }
    }
}

// Every way a band is converted, the portable one and the processor's wide one, gives the same
// pixels for every byte a colour number can hold (only its low three bits count).
TEST(ComposePaths, EveryPathGivesTheSamePixels) {
    const compose_band_paths paths = compose_paths();
    std::vector<uint8_t> band(text_row_band_pixels);
    // 37 is odd, so i * 37 takes all 256 byte values within 256 pixels, and the first line of 640
    // already holds them all. Adding i / 640 makes the lines differ.
    for (size_t i = 0; i < band.size(); ++i) band[i] = static_cast<uint8_t>(i * 37 + i / 640);
    std::vector<uint8_t> rgb(band.size() * 3);
    std::vector<uint32_t> xrgb(band.size()), rgba(band.size());
    paths.rgb_by_16(band.data(), rgb.data());
    paths.xrgb_by_16(band.data(), xrgb.data());
    paths.rgba_by_16(band.data(), rgba.data());
    for (size_t i = 0; i < band.size(); ++i) {
        // The expected colour ignores the upper five bits: byte 0x25 must give colour 5.
        const uint32_t colour = colour_rgb[band[i] & 7];
        ASSERT_EQ(uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2], colour) << i;
        ASSERT_EQ(xrgb[i], colour) << i;
        ASSERT_EQ(rgba[i], colour_rgba[band[i] & 7]) << i;
    }
    // A null wide path means that the processor lacks the instructions. The portable path has been
    // checked by now, so skipping here loses nothing of it.
    if (!paths.rgb_by_64) GTEST_SKIP() << "this processor has no wide byte shuffle: only the portable path runs";
    std::vector<uint8_t> wide_rgb(rgb.size());
    std::vector<uint32_t> wide_xrgb(xrgb.size()), wide_rgba(rgba.size());
    paths.rgb_by_64(band.data(), wide_rgb.data());
    paths.xrgb_by_64(band.data(), wide_xrgb.data());
    paths.rgba_by_64(band.data(), wide_rgba.data());
    // The portable results were compared with the colour table above, so equality with them is
    // enough for the wide path.
    EXPECT_EQ(wide_rgb, rgb);
    EXPECT_EQ(wide_xrgb, xrgb);
    EXPECT_EQ(wide_rgba, rgba);
}

// Composing some text rows alone gives their pixels as the whole frame has them and leaves the
// rest of the output untouched; rows off the text plane are left out.
TEST_F(Compose, RowsOfARgbaFrameAreThoseOfTheWholeFrame) {
    for (int row = 1; row <= text_rows; ++row) write_at(row, row, row % 8, "漢字 Text ｱｲｳ");
    std::vector<uint32_t> whole(screen_width_px * screen_height_px);
    compose_frame_rgba(planes_of(machine), whole.data(), true);
    // Composed pixels have an alpha byte of 0xFF and this value has no such byte, so it cannot be
    // mistaken for output.
    constexpr uint32_t untouched = 0x12345678;
    // Here the first row counts from 0, unlike in write_at. The pairs give rows 3 and 4, row 0,
    // row 24 alone, rows 0 and 1, and none.
    for (auto [first, count] : {std::pair{3, 2}, {0, 1}, {24, 5}, {-2, 4}, {30, 2}}) {
        std::vector<uint32_t> rows(whole.size(), untouched);
        compose_rows_rgba(planes_of(machine), rows.data(), first, count, true);
        for (int y = 0; y < screen_height_px; ++y) {
            const int row = y / cell_height_px;
            const bool composed = row >= first && row < first + count;
            // Steps of 7 over cells 8 pixels wide still reach each pixel column of a cell in turn,
            // with a seventh of the comparisons.
            for (int x = 0; x < screen_width_px; x += 7)
                ASSERT_EQ(rows[y * screen_width_px + x], composed ? whole[y * screen_width_px + x] : untouched)
                    << "rows " << first << "+" << count << " pixel " << x << "," << y;
        }
    }
}

// The cursor underlines the two bottom pixel rows of its cell in the cell's colour, and a
// position off the text plane draws nothing.
TEST_F(Compose, TextCursorUnderlinesItsCell) {
    write_at(3, 5, red, "A");
    auto pixels = frame();
    // The cursor is drawn into a frame that is already composed, with the colour table of that
    // frame's pixel form.
    draw_text_cursor(planes_of(machine), pixels.data(), colour_rgb, 3, 5);
    // Cell (3, 5) covers x 32 to 39 and y 32 to 47, so its two bottom lines are 46 and 47.
    for (int y = 46; y < 48; ++y)
        for (int x = 32; x < 40; ++x) ASSERT_EQ(pixel(pixels, x, y), red_rgb) << x << "," << y;
    EXPECT_EQ(pixel(pixels, 31, 47), blue_rgb);
    EXPECT_EQ(pixel(pixels, 40, 47), blue_rgb);
    const auto before = pixels;
    // One position beyond each edge: above, below, left and right.
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}})
        draw_text_cursor(planes_of(machine), pixels.data(), colour_rgb, row, column);
    EXPECT_EQ(pixels, before);
}

}  // namespace
