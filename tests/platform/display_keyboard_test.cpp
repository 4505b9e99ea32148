// The keyboard picture under the window's screen goes to the window again only where it changed:
// nothing when the view is the same, the strips of the keys that came or went lit when the
// awaited character changed, everything after the window was uncovered and then again only
// what changed.
#ifdef RUDATYPE_HAVE_DISPLAY  // the window back end is built

#include "platform/window/display/display_keyboard.h"

#include <gtest/gtest.h>

#include "platform/keys/keyboard.h"

namespace {

int strips_to_send(const display_keyboard& k) {
    int n = 0;
    for (bool changed : k.strip_changed) n += changed;
    return n;
}

void take_all(display_keyboard& k) {
    for (bool& changed : k.strip_changed) changed = false;
}

TEST(DisplayKeyboard, OnlyTheStripsThatChangedAreSentAgain) {
    display_keyboard k;
    reset_display_keyboard(k);
    const keyboard_view first{picture_us_host, 'a', 0};
    EXPECT_TRUE(update_display_keyboard(k, first));
    EXPECT_EQ(strips_to_send(k), keyboard_strips) << "the first picture goes whole";
    take_all(k);

    EXPECT_FALSE(update_display_keyboard(k, first)) << "the same view sends nothing";

    // From the A key to the Z key: the strips of the A and Z rows, not the number row's or the
    // strip under the keys.
    EXPECT_TRUE(update_display_keyboard(k, {picture_us_host, 'z', 0}));
    EXPECT_GT(strips_to_send(k), 0);
    EXPECT_LT(strips_to_send(k), keyboard_strips / 2);
    EXPECT_FALSE(k.strip_changed[0]);
    EXPECT_FALSE(k.strip_changed[keyboard_strips - 1]);
    take_all(k);

    // The kana lock turns which legends are strong and lights the LED and F12 under the keys.
    EXPECT_TRUE(update_display_keyboard(k, {picture_us_host, 'z', kana_locked}));
    EXPECT_TRUE(k.strip_changed[keyboard_strips - 1] || k.strip_changed[keyboard_strips - 2]);
    take_all(k);

    resend_display_keyboard(k);
    EXPECT_TRUE(update_display_keyboard(k, {picture_us_host, 'z', kana_locked}));
    EXPECT_EQ(strips_to_send(k), keyboard_strips) << "an uncovered window gets the whole picture";
    take_all(k);

    // Once it has it, the next question sends only what that changed.
    EXPECT_TRUE(update_display_keyboard(k, {picture_us_host, 'a', kana_locked}));
    EXPECT_LT(strips_to_send(k), keyboard_strips / 2);
}

}  // namespace

#endif
