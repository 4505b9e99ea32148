/*
 * Checks how a menu place, a page, an item and a keyboard choice, is read from text and handed on
 * through an environment variable. The reader is tried on text alone first, then together with the
 * functions that set and read the variable.
 */
#include "screen/menu_place.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/hand_over.h"

namespace {

TEST(MenuPlace, ReadsOnlyTheExactForm) {
    struct {
        const char* text;
        bool read;
        menu_place place;
    } cases[] = {
        {"0 0 jis", true, {0, 0, false}},
        {"12 3 101", true, {12, 3, true}},
        {"999 999 jis", true, {999, 999, false}},
        {"007 0 101", true, {7, 0, true}},
        // The environment may hold anything: each of these is ignored whole.
        {"", false, {}},
        {"12", false, {}},
        {"12 3", false, {}},
        {"12 3 ", false, {}},
        {"12 3 us", false, {}},
        {"12 3 101 ", false, {}},
        {"12 3 1010", false, {}},
        {"12  3 jis", false, {}},
        {" 12 3 jis", false, {}},
        {"-1 0 jis", false, {}},
        {"+1 0 jis", false, {}},
        {"1000 0 jis", false, {}},
        {"0 99999999999999999999 jis", false, {}},
        {"1\t3 jis", false, {}},
        {"1 3 JIS", false, {}},
        {"a b jis", false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<menu_place> place = read_menu_place(c.text);
        ASSERT_EQ(place.has_value(), c.read) << '"' << c.text << '"';
        // Rejected texts hold no place to compare.
        if (!place) continue;
        EXPECT_EQ(place->page, c.place.page) << c.text;
        EXPECT_EQ(place->item, c.place.item) << c.text;
        EXPECT_EQ(place->keyboard_101, c.place.keyboard_101) << c.text;
        // What menu_place_text writes must be readable again, though it need not equal the text
        // read: 007 comes in as page 7.
        EXPECT_TRUE(read_menu_place(menu_place_text(*place).c_str()).has_value()) << c.text;
    }
    EXPECT_FALSE(read_menu_place(nullptr).has_value());
}

TEST(MenuPlace, TravelsInTheEnvironment) {
    // A value inherited from the surroundings would make the first check fail.
    unsetenv(hand_over_variable(menu_place_field).c_str());
    EXPECT_FALSE(handed_menu_place().has_value());
    hand_on_menu_place({15, 1, true});
    EXPECT_STREQ(std::getenv(hand_over_variable(menu_place_field).c_str()), "15 1 101");
    const std::optional<menu_place> handed = handed_menu_place();
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->page, 15);
    EXPECT_EQ(handed->item, 1);
    EXPECT_TRUE(handed->keyboard_101);
    // A valid beginning does not save the value: the extra words make the whole of it unreadable.
    setenv(hand_over_variable(menu_place_field).c_str(), "15 1 101 and more", 1);
    EXPECT_FALSE(handed_menu_place().has_value());
    // Removes the bad value so that it does not reach tests run later in this process.
    unsetenv(hand_over_variable(menu_place_field).c_str());
}

}  // namespace
