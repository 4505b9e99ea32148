// The screen state services as the programs and the box routines rely on them.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

constexpr uint8_t dotted[8] = {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00};

// Leaves a mark on both planes: red over the whole screen, read back at its middle, and a text
// whose first letter lands in text[9][9], since positions count from 1.
void draw_something() {
    set_draw_colour(red);
    draw_rectangle(3, 0, 0, 639, 399);
    set_text_position(10, 10);
    console_puts("text");
}

TEST(VideoMode, GraphicsModeClearsBothPlanesAndTextModeOnlyHidesTheGraphics) {
    use_scripted_keys_on_screen({});
    draw_something();
    set_text_colour(5);
    // Mode 3 only stops showing the graphics; pixels, text and text colour all stay.
    set_video_mode(3);
    EXPECT_FALSE(machine.graphics_shown);
    EXPECT_EQ(machine.graphics[200][320], red);
    EXPECT_EQ(machine.text[9][9].byte, 't');
    EXPECT_EQ(get_text_colour(), 5) << "the text colour stays as last set";

    set_video_mode(0x51);
    EXPECT_TRUE(machine.graphics_shown);
    EXPECT_EQ(machine.graphics[200][320], black);
    EXPECT_EQ(machine.text[9][9].byte, ' ');
    EXPECT_EQ(machine.text_row, 1);
    EXPECT_EQ(machine.text_column, 1);
    EXPECT_EQ(get_text_colour(), 7) << "the graphics mode starts with white text";

    // Drawn again because the mode before cleared both planes, and the unknown mode needs
    // something it could lose.
    draw_something();
    set_video_mode(0x12);
    EXPECT_TRUE(machine.graphics_shown);
    EXPECT_EQ(machine.graphics[200][320], red) << "an unknown mode loses nothing";

    // Clears pixels and text and takes the text position back to the first cell, without a change
    // of mode.
    clear_screen(0);
    EXPECT_EQ(machine.graphics[200][320], black);
    EXPECT_EQ(machine.text[9][9].byte, ' ');
    EXPECT_EQ(machine.text_row, 1);
    EXPECT_EQ(machine.text_column, 1);
}

TEST(Colours, SettersGiveThePreviousColourAndLargeDrawColoursDrawInWhite) {
    use_scripted_keys_on_screen({});
    EXPECT_EQ(set_text_colour(12), 7);
    // The setter returns the colour in force before, 12, even though 40 itself is replaced by 7.
    EXPECT_EQ(set_text_colour(40), 12);
    EXPECT_EQ(get_text_colour(), 7) << "outside 0-31 gives 7";

    EXPECT_EQ(set_draw_colour(15), 7);
    EXPECT_EQ(get_draw_colour(), 15);
    EXPECT_EQ(set_draw_colour(2), 15) << "the previous colour is the one the caller set";
    // The colour is kept as given, 15, and turned into white only when a pixel is painted.
    set_draw_colour(15);
    set_pixel(5, 5);
    EXPECT_EQ(machine.graphics[5][5], white);
    // A negative colour paints black, not white.
    set_draw_colour(-3);
    set_pixel(6, 5);
    EXPECT_EQ(machine.graphics[5][6], black);
}

TEST(FillMask, IsCopiedAndNullMeansNone) {
    use_scripted_keys_on_screen({});
    uint8_t buffer[8] = {};
    EXPECT_EQ(get_fill_mask(buffer), nullptr);

    uint8_t pattern[8];
    std::memcpy(pattern, dotted, 8);
    set_fill_mask(pattern);
    pattern[0] = 0xFF;  // the caller's array is not the pattern in force
    EXPECT_EQ(get_fill_mask(buffer), buffer);
    EXPECT_EQ(std::memcmp(buffer, dotted, 8), 0);
    EXPECT_NE(get_fill_mask(nullptr), nullptr) << "a set pattern shows even without a buffer";

    set_draw_colour(green);
    // The rectangle covers x 0-7 and y 0-1. Row 0 of the pattern is 0x55, whose top bit is clear,
    // so x 0 stays black and x 1 turns green; row 1 is 0x00 and paints nothing.
    draw_rectangle(3, 0, 0, 7, 1);
    EXPECT_EQ(machine.graphics[0][1], green);
    EXPECT_EQ(machine.graphics[0][0], black);
    EXPECT_EQ(machine.graphics[1][1], black);

    set_fill_mask(nullptr);
    EXPECT_EQ(get_fill_mask(buffer), nullptr);
    draw_rectangle(3, 0, 0, 7, 1);
    EXPECT_EQ(machine.graphics[1][0], green) << "no pattern paints every pixel";
}

TEST(PenPosition, ReadsBackWhatWasSet) {
    use_scripted_keys_on_screen({});
    // Both coordinates lie off the 640 by 400 screen, so the pen position must be kept without
    // clamping.
    move_to(-20, 410);
    screen_point p = get_pen_position();
    EXPECT_EQ(p.x, -20);
    EXPECT_EQ(p.y, 410);
}

}  // namespace
