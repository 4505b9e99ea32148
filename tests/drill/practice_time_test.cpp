// The forms of the practice time after "-time".
#include <gtest/gtest.h>

#include "drill/practice_time.h"

namespace {

TEST(PracticeTime, Forms) {
    struct {
        const char* value;
        int32_t seconds;
    } cases[] = {
        {"30", 1800},     {"75", 3540},    {"1:30", 5400},   {"15:00", 39600},
        {"11:75", 43140}, {":30", 1800},    {"2:", 7200},    {"1:2:3", 3720},
        {"0005", 300},    {"11:59", 43140}, {"00:10", 600},
        // Numbers beyond 16 bits are the most their part can be.
        {"999999", 3540}, {"99999999999999999999:99999999999999999999", 43140}, {"1::", 3600},
    };
    for (const auto& c : cases) {
        practice_time_reading r = read_practice_time(c.value);
        EXPECT_EQ(r.status, practice_time_read) << c.value;
        EXPECT_EQ(r.limit, c.seconds) << c.value;
    }
}

TEST(PracticeTime, MissingAndMalformed) {
    EXPECT_EQ(read_practice_time(nullptr).status, practice_time_missing);
    // A time of nothing is refused like a malformed one: it would end the drill at its first key.
    for (const char* value : {"1h30", "-5", "1.5", "-101", "-file", " 30", "30 ", "１０", "\xFF",
                              "00:00", "0", "", ":", "0:00", "00:0"})
        EXPECT_EQ(read_practice_time(value).status, practice_time_malformed) << value;
}

TEST(PracticeTime, ParseSetsFlagAndLimit) {
    // Both start at values the call must change.
    int32_t limit = -1;
    int16_t flag = 0;
    parse_practice_time("1:30", &limit, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(limit, 5400);
}

}  // namespace
