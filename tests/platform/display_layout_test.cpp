// Where the window puts the screen and the keyboard picture: the screen at the largest whole
// scale that leaves room for the picture at scale 1, the picture at the screen's scale where it
// fits and smaller where it does not, centred under the screen, the two in the window's middle.
#if __has_include(<SDL_scancode.h>)  // the window back end is built

#include "platform/window/display/display_layout.h"

#include <gtest/gtest.h>

namespace {

struct layout_case {
    const char* room;
    int width, height;
    bool picture;
    int forced;
    int screen_scale, picture_scale;
};

// A 1920 x 1080 desktop less a panel of 44 rows and a title bar of 24: 1012 rows, of which the
// screen at 2 takes 800 and the picture at 1 takes 212; at one scale for both the screen would
// be at 1.
const layout_case cases[] = {
    {"1920 x 1080 desktop", 1920, 1012, true, 0, 2, 1},
    {"room for both at 2", 1280, 1224, true, 0, 2, 2},
    {"one row short of both at 2", 1280, 1223, true, 0, 2, 1},
    {"a 4K display", 3840, 2112, true, 0, 4, 2},
    {"too small for anything", 300, 200, true, 0, 1, 1},
    {"forced above the room", 1920, 1032, true, 3, 3, 1},
    {"forced below the room", 1920, 1032, true, 1, 1, 1},
    {"forced, room for both", 1600, 1352, true, 2, 2, 2},
    {"no picture, 1920 x 1080", 1920, 1032, false, 0, 2, 0},
    {"no picture, a 700 x 450 window", 700, 450, false, 0, 1, 0},
    {"no picture, a 1400 x 900 window", 1400, 900, false, 0, 2, 0},
    {"a vast window", 100000, 100000, true, 0, largest_window_scale, largest_window_scale},
};

TEST(DisplayLayout, ScalesOfTheScreenAndThePicture) {
    for (const layout_case& c : cases) {
        const window_layout at = lay_out_window(c.width, c.height, c.picture, c.forced);
        EXPECT_EQ(at.screen_scale, c.screen_scale) << c.room;
        EXPECT_EQ(at.picture_scale, c.picture_scale) << c.room;
    }
}

TEST(DisplayLayout, PictureCentredUnderTheScreenInTheWindowsMiddle) {
    const window_layout at = lay_out_window(1300, 1100, true);
    ASSERT_EQ(at.screen_scale, 2);
    ASSERT_EQ(at.picture_scale, 1);
    EXPECT_EQ(at.screen_left, (1300 - 1280) / 2);
    EXPECT_EQ(at.screen_top, (1100 - 800 - 212) / 2);
    EXPECT_EQ(at.picture_top, at.screen_top + 800);
    EXPECT_EQ(at.picture_left, at.screen_left + (1280 - 640) / 2);
    EXPECT_EQ(layout_width(at), 1280);
    EXPECT_EQ(layout_height(at), 1012);
}

TEST(DisplayLayout, AWindowOfTheLayoutsSizeGivesTheSameLayout) {
    // The window is made of the size the display's room gives; laid out again in it, nothing moves.
    for (const layout_case& c : cases) {
        const window_layout room = lay_out_window(c.width, c.height, c.picture, c.forced);
        const window_layout window = lay_out_window(layout_width(room), layout_height(room), c.picture);
        EXPECT_EQ(window.screen_scale, room.screen_scale) << c.room;
        EXPECT_EQ(window.picture_scale, room.picture_scale) << c.room;
        EXPECT_EQ(window.screen_left, 0) << c.room;
        EXPECT_EQ(window.screen_top, 0) << c.room;
    }
}

}  // namespace

#endif
