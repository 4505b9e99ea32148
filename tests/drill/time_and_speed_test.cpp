// The time and speed texts that close a drill and its statistics record.
#include <gtest/gtest.h>

#include <string>

#include "drill/time_and_speed.h"

namespace {

std::string time_text_for(double elapsed) {
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, 0, 1, time_text, speed_text);
    return time_text;
}

std::string speed_text_for(double elapsed, int32_t count, int length) {
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, count, length, time_text, speed_text);
    return speed_text;
}

TEST(TimeText, ByLength) {
    struct {
        double elapsed;
        const char* text;
    } cases[] = {
        {0, "訓練秒間： 0 秒"},          {45, "訓練秒間： 45 秒"},         {59, "訓練秒間： 59 秒"},
        {59.9, "訓練秒間： 59 秒"},       {60, "訓練分間：1 分 0 秒"},      {125, "訓練分間：2 分 5 秒"},
        {1799, "訓練分間：29 分 59 秒"},  {1830, "訓練分間：30 分"},        {3600, "訓練時間：1 時間 0 分"},
        {3725, "訓練時間：1 時間 2 分"},  {43199, "訓練時間：11 時間 59 分"}, {-3, "訓練秒間： 0 秒"},
    };
    for (const auto& c : cases) EXPECT_EQ(time_text_for(c.elapsed), c.text) << c.elapsed;
}

TEST(SpeedText, CharactersPerMinute) {
    struct {
        double elapsed;
        int32_t count;
        int length;
        const char* text;
    } cases[] = {
        {125, 117, 1, "平均速度：56 字／分"},
        {60, 30, 2, "平均速度：60 字／分"},
        {7, 1, 1, "平均速度：8 字／分"},
        {100, 0, 3, "平均速度：0 字／分"},
        // Ended within its first second, or a clock set back: no division by zero.
        {0, 5, 1, "平均速度：0 字／分"},
        {-2, 5, 1, "平均速度：0 字／分"},
        // Beyond 16 bits the count still gives a sensible speed.
        {43140, 200000, 3, "平均速度：834 字／分"},
    };
    for (const auto& c : cases) EXPECT_EQ(speed_text_for(c.elapsed, c.count, c.length), c.text) << c.elapsed;
}

TEST(SpeedText, HugeSpeedsFitTheBuffer) {
    std::string text = speed_text_for(1, 2147483647, 2147483647);
    EXPECT_LT(text.size(), time_text_size);
    EXPECT_EQ(text.rfind("平均速度：", 0), 0u);
}

}  // namespace
