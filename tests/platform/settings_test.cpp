// The settings read from the environment: what each value gives in the folder that reads it, the
// one way a bad one is refused, the clock's range, and the session clock that runs on across
// program replacement.
#include "platform/system/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_settings.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/system/hand_over.h"
#include "platform/system/session_clock.h"
#include "platform/terminal/terminal_settings.h"
#include "platform/window/window_settings.h"

namespace {

// Includes variables that the desktop and the terminal set, not just the RUDATYPE_ ones; one
// missing here would let the environment of whoever runs the tests decide the results.
const char* const setting_names[] = {"RUDATYPE_DISPLAY", "RUDATYPE_KEYS",     "RUDATYPE_SNAPSHOTS", "RUDATYPE_CLOCK",
                                     "RUDATYPE_SCALE",   "RUDATYPE_KEYBOARD", "DISPLAY",            "WAYLAND_DISPLAY",
                                     "SDL_VIDEODRIVER",  "RUDATYPE_TERMINAL_GRAPHICS", "COLORTERM", "TERM",
                                     "TERM_PROGRAM", "RUDATYPE_KEYBOARD_PICTURE"};

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : setting_names) unsetenv(name);
        // A clock offset left from a hand-over would otherwise carry into the next test's session
        // clock.
        withdraw_handed("CLOCK_OFFSET");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Settings, UnsetGivesTheDefaults) {
    const headless_settings h = read_headless_settings();
    EXPECT_EQ(h.keys_path, "");
    EXPECT_EQ(h.snapshot_folder, ".");
    EXPECT_FALSE(h.clock_start.has_value());
    EXPECT_FALSE(h.keyboard.layout_given);
    EXPECT_EQ(h.keyboard.picture, keyboard_picture_by_default);
    const window_settings w = read_window_settings();
    // The setting takes 1 to 16, so 0 can only mean that no scale was given.
    EXPECT_EQ(w.scale, 0);
    EXPECT_FALSE(w.display_available);
    const terminal_settings t = read_terminal_settings();
    EXPECT_EQ(t.graphics, terminal_graphics_auto);
    EXPECT_FALSE(t.true_colour);
    EXPECT_FALSE(t.sextants);
    EXPECT_EQ(t.layout, host_layout_us);
}

// Every setting set to nothing is the same as unset, whichever it is.
TEST_F(Settings, EmptyIsUnset) {
    for (const char* name : setting_names) setenv(name, "", 1);
    const headless_settings h = read_headless_settings();
    EXPECT_EQ(h.keys_path, "");
    EXPECT_EQ(h.snapshot_folder, ".");
    EXPECT_FALSE(h.clock_start.has_value());
    EXPECT_FALSE(h.keyboard.layout_given);
    EXPECT_EQ(h.keyboard.picture, keyboard_picture_by_default);
    const window_settings w = read_window_settings();
    EXPECT_EQ(w.scale, 0);
    EXPECT_FALSE(w.display_available);
    EXPECT_EQ(read_terminal_settings().graphics, terminal_graphics_auto);
}

TEST_F(Settings, GoodValuesAreTakenAsGiven) {
    setenv("RUDATYPE_KEYS", "road.keys", 1);
    setenv("RUDATYPE_SNAPSHOTS", "snaps", 1);
    // This is 2 to the 53rd, the highest start accepted: it comes back as clock_limit below, and
    // one second more is refused in the test of bad values.
    setenv("RUDATYPE_CLOCK", "9007199254740992", 1);
    setenv("RUDATYPE_SCALE", "16", 1);
    setenv("RUDATYPE_KEYBOARD", "jis", 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    setenv("RUDATYPE_TERMINAL_GRAPHICS", "cells", 1);
    setenv("COLORTERM", "truecolor", 1);
    setenv("TERM", "xterm-kitty", 1);
    setenv("RUDATYPE_KEYBOARD_PICTURE", "off", 1);
    const headless_settings h = read_headless_settings();
    EXPECT_EQ(h.keys_path, "road.keys");
    EXPECT_EQ(h.snapshot_folder, "snaps");
    EXPECT_EQ(h.clock_start, clock_limit);
    EXPECT_TRUE(h.keyboard.layout_given);
    EXPECT_EQ(h.keyboard.layout, host_layout_jis);
    EXPECT_EQ(h.keyboard.picture, keyboard_picture_off);
    const terminal_settings t = read_terminal_settings();
    EXPECT_EQ(t.graphics, terminal_graphics_cells);
    EXPECT_TRUE(t.true_colour);
    EXPECT_TRUE(t.sextants);
    EXPECT_EQ(t.layout, host_layout_jis);
    const window_settings w = read_window_settings();
    EXPECT_EQ(w.scale, 16);
    EXPECT_TRUE(w.display_available);

    // A display or a folder set to nothing names none.
    setenv("RUDATYPE_SNAPSHOTS", "", 1);
    // WAYLAND_DISPLAY alone made a display available above, so both it and DISPLAY are emptied to
    // get none.
    setenv("WAYLAND_DISPLAY", "", 1);
    setenv("DISPLAY", "", 1);
    EXPECT_EQ(read_headless_settings().snapshot_folder, ".");
    EXPECT_FALSE(read_window_settings().display_available);
    // A named SDL video driver counts as a display by itself; offscreen needs no display server.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(read_window_settings().video_driver_named);
    EXPECT_TRUE(read_window_settings().display_available);
    setenv("RUDATYPE_KEYBOARD_PICTURE", "on", 1);
    EXPECT_EQ(read_window_settings().keyboard.picture, keyboard_picture_on);
    setenv("RUDATYPE_TERMINAL_GRAPHICS", "sixel", 1);
    EXPECT_EQ(read_terminal_settings().graphics, terminal_graphics_sixel);
    setenv("RUDATYPE_TERMINAL_GRAPHICS", "kitty", 1);
    EXPECT_EQ(read_terminal_settings().graphics, terminal_graphics_kitty);
}

// Whichever back end runs, platform_open reads every back end's settings first: a bad one is
// refused before anything is shown.
void open_the_platform() {
    static machine_planes planes;
    static damage_marks damage;
    // An empty key script, so that the setting under test is what ends the program. If nothing is
    // refused the function returns, which fails the exit check.
    setenv("RUDATYPE_KEYS", "/dev/null", 1);
    platform_open_with(planes, damage, find_backend("headless"));
}

TEST_F(Settings, BadValuesAreRefusedByNameValueAndWhatToGive) {
    // The message is a regular expression matched from the start of the error output, which is why
    // the plus in +5 is escaped; it may stop short of the full text.
    struct bad_case {
        const char* name;
        const char* value;
        const char* message;
    };
    // The clock values fail for different reasons: the first is one above the limit,
    // 9223372036854775807 fits int64_t but is far beyond the limit, and the long row of nines does
    // not fit at all. A sign or a leading space is refused, though strtoll would take either.
    // Words are matched by case, so JIS and Sixel fail.
    const bad_case cases[] = {
        {"RUDATYPE_DISPLAY", "sdl", "RUDATYPE_DISPLAY=sdl: unknown display; give headless, window or terminal\n"},
        {"RUDATYPE_CLOCK", "9007199254740993", "RUDATYPE_CLOCK=9007199254740993: not a whole number of seconds"},
        {"RUDATYPE_CLOCK", "9223372036854775807", "RUDATYPE_CLOCK=9223372036854775807: not a whole number"},
        {"RUDATYPE_CLOCK", "99999999999999999999999", "RUDATYPE_CLOCK=99999999999999999999999: not a whole number"},
        {"RUDATYPE_CLOCK", "-1", "RUDATYPE_CLOCK=-1: not a whole number"},
        {"RUDATYPE_CLOCK", "+5", "RUDATYPE_CLOCK=\\+5: not a whole number"},
        {"RUDATYPE_CLOCK", " 12", "RUDATYPE_CLOCK= 12: not a whole number"},
        {"RUDATYPE_TERMINAL_GRAPHICS", "png",
         "RUDATYPE_TERMINAL_GRAPHICS=png: unknown terminal graphics; give auto, cells, sixel or kitty"},
        {"RUDATYPE_TERMINAL_GRAPHICS", "Sixel", "RUDATYPE_TERMINAL_GRAPHICS=Sixel: unknown terminal graphics"},
        {"RUDATYPE_SCALE", "0", "RUDATYPE_SCALE=0: not a whole number from 1 to 16; give the window's scale"},
        {"RUDATYPE_SCALE", "17", "RUDATYPE_SCALE=17: not a whole number from 1 to 16"},
        {"RUDATYPE_SCALE", "2x", "RUDATYPE_SCALE=2x: not a whole number from 1 to 16"},
        {"RUDATYPE_KEYBOARD", "JIS", "RUDATYPE_KEYBOARD=JIS: unknown keyboard layout; give jis or us"},
        {"RUDATYPE_KEYBOARD_PICTURE", "yes", "RUDATYPE_KEYBOARD_PICTURE=yes: give on or off"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // setenv below runs in the test's own process, so the bad value of the case before would
        // still be set and could be refused first.
        SetUp();
        setenv(c.name, c.value, 1);
        // The open runs in a child process, so neither its exit nor the RUDATYPE_KEYS it sets
        // reaches this one.
        EXPECT_EXIT(open_the_platform(), ::testing::ExitedWithCode(2), std::string("^") + c.message);
    }
}

// The clock given to a real-time back end starts at RUDATYPE_CLOCK and runs on with the system
// clock, through a hand-over to the next program too. Generous bounds: they hold however slowly
// the test runs.
TEST_F(Settings, SessionClockStartsAtTheSettingAndRunsOnAcrossAHandOver) {
    // The start lies in 1993, far behind the system clock, so a clock that ignored the setting
    // would break the upper bound. The slack allows the test an hour.
    constexpr int64_t start = 741880980, slack = 3600;
    setenv("RUDATYPE_CLOCK", "741880980", 1);
    start_session_clock();
    int64_t first = session_clock_seconds();
    EXPECT_GE(first, start);
    EXPECT_LT(first, start + slack);
    EXPECT_EQ(session_clock_ms_until(start), 0);
    // The target is two hours past first, at most 7,200,000 ms away; more than 3,600,000 must
    // remain unless the test has taken an hour.
    EXPECT_GT(session_clock_ms_until(first + 2 * slack), slack * 1000);

    hand_on_session_clock();
    unsetenv("RUDATYPE_CLOCK");  // the next program takes the handed clock, not a setting
    start_session_clock();
    EXPECT_GE(session_clock_seconds(), first);
    // Had the offset been lost, the clock would now show the system time, far above this bound.
    EXPECT_LT(session_clock_seconds(), start + slack);

    // A broken hand-over starts the clock anew from the settings, here the system clock.
    hand_on_text("CLOCK_OFFSET", "soon");
    start_session_clock();
    EXPECT_GT(session_clock_seconds(), start + 365LL * 24 * 3600);
}

TEST_F(Settings, SessionClockStaysInRangeAtItsEnds) {
    setenv("RUDATYPE_CLOCK", "9007199254740992", 1);
    start_session_clock();
    EXPECT_EQ(session_clock_seconds(), clock_limit);
    // A target past clock_limit is cut to it, and the clock already stands there, so nothing is
    // left to wait.
    EXPECT_EQ(session_clock_ms_until(INT64_MAX), 0) << "no wait beyond the clock's end";
    setenv("RUDATYPE_CLOCK", "0", 1);
    start_session_clock();
    EXPECT_GE(session_clock_seconds(), 0);
    // The target is cut to clock_limit here too: 9007199254740992 seconds times 1000 still fits
    // int64_t, whose highest value is about 9.22e18, while INT64_MAX seconds in milliseconds would
    // not.
    EXPECT_LE(session_clock_ms_until(INT64_MAX), clock_limit * 1000);
    EXPECT_GT(session_clock_ms_until(INT64_MAX), (clock_limit - 3600) * 1000);
    // A target far in the past gives 0; plainly subtracting the clock from INT64_MIN would
    // overflow as soon as the clock is above 0.
    EXPECT_EQ(session_clock_ms_until(INT64_MIN), 0);
}

}  // namespace
