/*
 * Checks the welcome panel in two ways: by running it against scripted keys and a scripted clock,
 * and by drawing its letter outlines one at a time and examining the pixels. Both read the shared
 * screen machine, so each case loads its own script first.
 */
#include "menu/welcome_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menu_keys.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

constexpr int64_t start_clock = 741880980;

TEST(WelcomePanel, SwallowsTypedKeysAndStaysEightSeconds) {
    struct {
        const char* what;
        std::vector<key_press> keys;
        // Keys still unread when the panel returns. In the Ctrl-W case the panel takes Ctrl-W and
        // x and leaves y, hence 1.
        size_t keys_left;
    } cases[] = {
        {"no key", {}, 0},
        {"keys typed while it shows are lost", typed("abc"), 0},
        {"Ctrl-W holds it for one more key only", {{0x1117, ctrl_held}, typed("x")[0], typed("y")[0]}, 1},
    };
    for (const auto& c : cases) {
        use_scripted_keys_on_screen(c.keys, start_clock);
        show_welcome_panel();
        EXPECT_EQ(scripted_keys_left(), c.keys_left) << c.what;
        // The clock stands exactly 8 past its start in the Ctrl-W case too, so waiting for the
        // extra key adds no time.
        EXPECT_EQ(scripted_clock(), start_clock + 8) << c.what;
        EXPECT_FALSE(machine.cursor_shown);
        EXPECT_EQ(machine.text[21][40].byte, ' ') << c.what;  // the screen is clear again
        EXPECT_TRUE(std::all_of(&machine.graphics[0][0], &machine.graphics[0][0] + 640 * 400,
                                [](uint8_t p) { return p == 0; }))
            << c.what;
    }
}

int count_colour(int colour) {
    return static_cast<int>(std::count(&machine.graphics[0][0], &machine.graphics[0][0] + 640 * 400, colour));
}

// Each letter alone: the blue copy lies inside the magenta one with a rim of at least 3 pixels,
// and the letter stands within the logo's region at its height.
TEST(WelcomePanel, EveryLetterKeepsAMagentaRimInsideTheLogoRegion) {
    for (const logo_letter& letter : logo_letters) {
        use_scripted_keys_on_screen({});
        // The counts below take in the whole plane, so the previous letter must be gone before
        // this one is drawn.
        set_video_mode(0x51);
        set_draw_colour(5);
        draw_polygon(3, letter.outer, letter.outer_count);
        const int magenta = count_colour(5);
        set_draw_colour(1);
        draw_polygon(3, letter.inner, letter.inner_count);
        // Blue painted over magenta moves pixels from one count to the other and keeps the sum. A
        // blue pixel outside the outer shape would raise it.
        EXPECT_EQ(count_colour(1) + count_colour(5), magenta) << "blue outside the magenta letter";
        EXPECT_GT(count_colour(1), magenta / 3);

        // Start values beyond either end, so that the first painted pixel sets both.
        int top = 400, bottom = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                const int p = machine.graphics[y][x];
                if (p == 0) continue;
                EXPECT_TRUE(x >= 60 && x <= 577 && y >= 19 && y <= 309) << x << "," << y;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (p != 1) continue;
                // Inside the region checked above, a step of 3 stays on the plane: x from 57 to
                // 580, y from 16 to 312.
                for (const auto& [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}})
                    ASSERT_NE(machine.graphics[y + dy][x + dx], 0) << "rim thinner than 3 at " << x << "," << y;
            }
        EXPECT_GE(bottom - top + 1, 210);
        EXPECT_LE(bottom - top + 1, 270);
    }
}

}  // namespace
