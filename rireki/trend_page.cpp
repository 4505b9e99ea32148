// The trend of one key: its accuracy and its mean answer time, day by day.
#include <algorithm>
#include <cstdio>

#include "rireki/chart.h"
#include "rireki/page_look.h"
#include "rireki/rireki_view.h"
#include "screen/keyboard_keys.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// Each chart's caption on the row above its scale; the sentence for a key never asked.
constexpr int caption_column = 4;
constexpr int accuracy_caption_row = 4;
constexpr int time_caption_row = 15;
constexpr int never_asked_row = 10;
constexpr chart_frame accuracy_chart = {10, 76, 6, 12, 0, 100, 0};
constexpr chart_frame time_chart = {10, 76, 17, 22, 0, 0, 0};
constexpr double accuracy_step = 10;

std::string with_decimals(double value, int decimals) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The name of a key on its trend page: the characters it types there, "カ・ヵ".
std::string key_name(int key, bool kana) {
    const keyboard_key k = keyboard_key_at(key);
    const uint8_t first = k.types[kana ? kana_state : plain_state];
    const uint8_t second = k.types[kana ? kana_shifted_state : shifted_state];
    char form[3];
    display_form(first, form);
    std::string name = form;
    if (second && second != first) {
        display_form(second, form);
        name += "・";
        name += form;
    }
    return name;
}

}  // namespace

void draw_trend_page(const rireki_view& view, bool kana, int key) {
    start_page("学習の記録：キーの推移　" + key_name(key, kana), 0, 1,
               "RETURN/SPACE：弱いキーの頁へ　HELP：説明　ESC：終了");
    // The latest days the key was asked, which are the days the figures keep.
    const std::vector<character_day> days = trend_of(view.data, characters_of_key(view, key, kana));
    if (days.empty()) {
        const std::string never_asked = "このキーはまだ出題されていません。";
        print_at(never_asked_row, centred_column(static_cast<int>(never_asked.size())), colour_white, never_asked);
        return;
    }
    const int points = static_cast<int>(days.size());
    std::vector<double> accuracy, seconds;
    std::vector<bool> asked, answered;
    double lowest = 100, slowest = 0;
    for (const character_day& d : days) {
        accuracy.push_back(100 * share_right(d.right, d.asked));
        asked.push_back(d.asked > 0);
        answered.push_back(d.right > 0);
        seconds.push_back(d.right > 0 ? static_cast<double>(d.right_ms) / 1000 / d.right : 0);
        if (d.asked > 0) lowest = std::min(lowest, accuracy.back());
        slowest = std::max(slowest, seconds.back());
    }
    const std::string first_date = month_and_day(days.front().day), last_date = month_and_day(days.back().day);

    print_at(accuracy_caption_row, caption_column, colour_white, "正答率（％）、出題のあった日ごと");
    chart_frame a = accuracy_chart;
    a.low = std::min(100 - accuracy_step, accuracy_step * static_cast<int>(lowest / accuracy_step));
    a.points = points;
    draw_chart_axes(a, with_decimals(a.low, 0), "100", first_date, last_date);
    draw_chart_line(a, accuracy, asked, colour_cyan, false);

    print_at(time_caption_row, caption_column, colour_white, "正しく打つまでの平均時間（秒）");
    chart_frame t = time_chart;
    t.high = round_scale_up(slowest * 10) / 10;
    t.points = points;
    draw_chart_axes(t, "0", with_decimals(t.high, 1), first_date, last_date);
    draw_chart_line(t, seconds, answered, colour_yellow, false);
}
