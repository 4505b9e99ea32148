// Where the window puts the screen and the keyboard picture: the screen at the largest whole
// scale that leaves room for the picture at scale 1, the picture at the screen's scale where it
// fits and smaller where it does not, centred under the screen, the two in the window's middle;
// both as wide as each other at a smooth scale where that is an eighth wider.
#ifdef RUDATYPE_HAVE_DISPLAY  // the window back end is built

#include "platform/window/display/display_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct layout_case {
    const char* room;
    int width, height;
    bool picture;
    int forced;
    int screen_columns, picture_columns;  // in the window's pixels
    bool smooth;
};

// A 1920 x 1080 desktop less a panel of 44 rows and a title bar of 24: 1012 rows, of which the
// screen at 2 takes 800 and the picture at 1 takes 212; at one scale for both the screen would
// be at 1.
const layout_case cases[] = {
    {"1920 x 1080 desktop", 1920, 1012, true, 0, 1280, 640, false},
    {"room for both at 2", 1280, 1224, true, 0, 1280, 1280, false},
    {"one row short of both at 2", 1280, 1223, true, 0, 1280, 640, false},
    {"a 4K display", 3840, 2112, true, 0, 2560, 1280, false},
    {"too small for anything", 300, 200, true, 0, 640, 640, false},
    {"forced above the room", 1920, 1032, true, 3, 1920, 640, false},
    {"forced below the room", 1920, 1032, true, 1, 640, 640, false},
    {"forced, room for both", 1600, 1352, true, 2, 1280, 1280, false},
    {"forced, room for a smooth one", 1366, 700, true, 1, 640, 640, false},
    {"no picture, 1920 x 1080", 1920, 1032, false, 0, 1648, 0, true},
    {"no picture, a 700 x 450 window", 700, 450, false, 0, 640, 0, false},
    {"no picture, a 1400 x 900 window", 1400, 900, false, 0, 1280, 0, false},
    {"no picture, just over a whole scale", 1300, 820, false, 0, 1280, 0, false},
    {"a vast window", 100000, 100000, true, 0, 640 * largest_window_scale, 640 * largest_window_scale, false},
    // Common displays, less a panel of 44 rows and a title bar of 24.
    {"1024 x 768", 1024, 700, true, 0, 728, 728, true},
    {"1366 x 768", 1366, 700, true, 0, 728, 728, true},
    {"1440 x 900", 1440, 832, true, 0, 864, 864, true},
    {"2560 x 1440", 2560, 1372, true, 0, 1280, 1280, false},
    {"3840 x 2160", 3840, 2092, true, 0, 2560, 1280, false},
    {"1366 x 768, no picture", 1366, 700, false, 0, 1120, 0, true},
    {"2560 x 1440, no picture", 2560, 1372, false, 0, 2192, 0, true},
    {"3840 x 2160, no picture", 3840, 2092, false, 0, 3200, 0, false},
};

TEST(DisplayLayout, ScalesOfTheScreenAndThePicture) {
    for (const layout_case& c : cases) {
        const window_layout at = lay_out_window(c.width, c.height, c.picture, c.forced);
        EXPECT_EQ(at.screen_columns, c.screen_columns) << c.room;
        EXPECT_EQ(at.picture_columns, c.picture_columns) << c.room;
        EXPECT_EQ(at.smooth, c.smooth) << c.room;
        if (c.forced == 0) {
            EXPECT_LE(layout_height(at), std::max(c.height, 612)) << c.room;
        }
        // The rows keep the pictures' shapes, to a row.
        EXPECT_EQ(at.screen_rows, at.screen_columns * 400 / 640) << c.room;
        EXPECT_EQ(at.picture_rows, at.picture_columns * 212 / 640) << c.room;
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
        EXPECT_EQ(window.screen_columns, room.screen_columns) << c.room;
        EXPECT_EQ(window.picture_columns, room.picture_columns) << c.room;
        EXPECT_EQ(window.smooth, room.smooth) << c.room;
        EXPECT_EQ(window.screen_left, 0) << c.room;
        EXPECT_EQ(window.screen_top, 0) << c.room;
    }
}

}  // namespace

#endif
