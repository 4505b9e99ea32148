// The time and speed summary that closes a drill.
#include "drill/time_and_speed.h"

#include <cstdio>
#include <cstring>

#include "screen/boxes.h"
#include "screen/screen.h"

// The larger the time, the coarser the text: 125 seconds give 2 分 5 秒, 1900 seconds give only 31
// 分, and 3725 seconds give 1 時間 2 分.
void format_time_and_speed(double elapsed, int32_t count, int length, char* time_text, char* speed_text) {
    const char* heading = elapsed >= 3600.0 ? "訓練時間：" : elapsed >= 60.0 ? "訓練分間：" : "訓練秒間：";
    // A clock set back could make the time negative, and nothing lasts a hundred years.
    double bounded = elapsed < 0.0 ? 0.0 : elapsed > 2.0e9 ? 2.0e9 : elapsed;
    // The bound of 2.0e9 lies below the int32_t maximum of 2147483647, so this conversion stays in
    // range.
    int32_t s = static_cast<int32_t>(bounded);
    int32_t hours = s / 3600, rest = s % 3600;
    int32_t minutes = rest / 60, seconds = rest % 60;

    // n marks the end of the text so far, where the next part is written over the closing null.
    int n = std::snprintf(time_text, time_text_size, "%s", heading);
    if (hours != 0) n += std::snprintf(time_text + n, time_text_size - n, "%d 時間 ", hours);
    if (hours != 0 || minutes != 0) n += std::snprintf(time_text + n, time_text_size - n, "%d 分", minutes);
    if (hours == 0 && minutes < 30) std::snprintf(time_text + n, time_text_size - n, " %d 秒", seconds);

    // A drill ended within its first second has no speed to speak of.
    long long speed = 0;
    if (elapsed > 0.0) {
        // 50 questions of 4 characters in 100 seconds give 200 / 100 * 60 = 120 characters a
        // minute.
        double per_minute = static_cast<double>(count) * static_cast<double>(length) / elapsed * 60.0;
        // Bounded before the cast, because converting a double beyond the range of long long is
        // undefined.
        speed = per_minute > 9.0e18 ? 9000000000000000000LL
              : per_minute < 0.0 ? 0 : static_cast<long long>(per_minute);
    }
    std::snprintf(speed_text, time_text_size, "平均速度：%lld 字／分", speed);
}

void show_time_and_speed(double elapsed, int32_t count, int length) {
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, count, length, time_text, speed_text);
    show_time_and_speed_texts(time_text, speed_text);
}

namespace {

// The box around rows 2 to 4 at the top of the screen: the time on row 2, the speed on row 4,
// a dotted rule through the middle of row 3 between them.
constexpr int time_row = 2, rule_row = 3, speed_row = 4;
constexpr int box_top_px = 10, box_bottom_px = 70;
// In pixels from the text: the outline stands 7 left of the first column and 7 right of the last.
constexpr int box_left_px = text_cell_width_px + 7, box_right_px = 1;
constexpr int box_band = 2;

}  // namespace

void show_time_and_speed_texts(const char* time_text, const char* speed_text) {
    int time_length = static_cast<int>(std::strlen(time_text));
    int speed_length = static_cast<int>(std::strlen(speed_text));
    int time_column = centred_column(time_length), speed_column = centred_column(speed_length);
    int left = time_column < speed_column ? time_column : speed_column;
    int width = time_length > speed_length ? time_length : speed_length;

    const pixel_box box = {text_cell_width_px * left - box_left_px, box_top_px,
                           text_cell_width_px * (left + width) - box_right_px, box_bottom_px,
                           box_band, colour_magenta, colour_cyan, colour_black};
    draw_pixel_box(box);
    set_draw_colour(colour_cyan);
    move_to(box.x1 + box_band, text_cell_height_px * (rule_row - 1) + text_cell_height_px / 2);
    screen_point start = get_pen_position();
    for (int x = start.x; x <= box.x2 - box_band; x += 2) set_pixel(x, start.y);

    set_text_position(time_row, time_column);
    console_puts(time_text);
    set_text_position(speed_row, speed_column);
    console_puts(speed_text);
}
