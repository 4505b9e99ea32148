// The history tests' comparison of two runs, field by field, characters and keys typed instead.
#pragma once

#include <gtest/gtest.h>

#include "history/run.h"

// gtest's ASSERT needs a function that returns void, and it leaves only this function: the calling
// test goes on.
inline void expect_same(const run_record& a, const run_record& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.started_utc, b.started_utc);
    EXPECT_EQ(a.utc_offset_minutes, b.utc_offset_minutes);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.lesson, b.lesson);
    EXPECT_EQ(a.layout, b.layout);
    // Compared without tolerance, so seconds must come back to the last bit.
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.keys, b.keys);
    ASSERT_EQ(a.characters.size(), b.characters.size());
    for (size_t i = 0; i < a.characters.size(); ++i) {
        const character_result &x = a.characters[i], &y = b.characters[i];
        EXPECT_EQ(x.character, y.character);
        EXPECT_EQ(x.asked, y.asked);
        EXPECT_EQ(x.right, y.right);
        EXPECT_EQ(x.right_ms, y.right_ms);
        // The loop indexes both lists by the length of one, so unequal lengths end the comparison
        // here, before any later character.
        ASSERT_EQ(x.instead.size(), y.instead.size());
        for (size_t k = 0; k < x.instead.size(); ++k) {
            EXPECT_EQ(x.instead[k].character, y.instead[k].character);
            EXPECT_EQ(x.instead[k].count, y.instead[k].count);
        }
    }
}
