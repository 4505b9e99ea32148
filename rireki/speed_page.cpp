// Page 2: right characters and keys a minute, day by day, kana and letters apart; and the
// accuracy of each day.
#include <algorithm>
#include <cstdio>

#include "rireki/chart.h"
#include "rireki/page_look.h"
#include "rireki/rireki_view.h"
#include "screen/screen.h"

namespace {

// Both tables are indexed by kind, so their order has to match the values of kana_kind and
// letters_kind: entry 0 is the kana, cyan, and entry 1 the letters, yellow.
constexpr int kind_colours[kind_count] = {colour_cyan, colour_yellow};
const char* const kind_names[kind_count] = {"■仮名", "■英字"};

// Each chart's caption on the row above its scale, at caption_column; the colours' key beside
// the first.
constexpr int caption_column = 4;
constexpr int speed_caption_row = 4;
constexpr int accuracy_caption_row = 17;
constexpr int kind_key_columns[kind_count] = {52, 60};
// The speed chart's high end and the number of points of both charts depend on the data, so
// draw_speed_page sets them on copies of these frames.
constexpr chart_frame speed_chart = {10, 76, 6, 14, 0, 0, 0};
constexpr chart_frame accuracy_chart = {10, 76, 19, 23, 0, 100, 0};
// The accuracy scale reaches down in steps of ten to the lowest day shown.
constexpr double accuracy_step = 10;

// One kind's figures as parallel vectors: index i is the same day in each of them and in
// view.data.days. timed says whether the two speeds of a day count, asked whether its accuracy
// does.
struct day_series {
    std::vector<double> right_per_minute, keys_per_minute, accuracy;
    std::vector<bool> timed, asked;
};

day_series series_of(const std::vector<day_figures>& days, int kind) {
    day_series s;
    // A day without practice of this kind still gets an entry, with its flag false. Leaving it out
    // would shift the later days against the other kind and the dates.
    for (const day_figures& d : days) {
        s.right_per_minute.push_back(per_minute(d.kind_right[kind], d.kind_seconds[kind]));
        s.keys_per_minute.push_back(per_minute(d.kind_keys[kind], d.kind_seconds[kind]));
        s.timed.push_back(d.kind_seconds[kind] > 0);
        s.accuracy.push_back(100 * share_right(d.kind_right[kind], d.kind_asked[kind]));
        s.asked.push_back(d.kind_asked[kind] > 0);
    }
    return s;
}

std::string whole(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

}  // namespace

void draw_speed_page(const rireki_view& view) {
    start_page("学習の記録：速さの推移", speed_page, rireki_page_count,
               "ROLL UP/DOWN：頁　HELP：説明　RETURN：メニュー　ESC：終了");
    // The latest days practised, which are the days the figures keep.
    const std::vector<day_figures>& days = view.data.days;
    const int points = static_cast<int>(days.size());

    day_series series[kind_count] = {series_of(days, kana_kind), series_of(days, letters_kind)};
    double fastest = 0, lowest_accuracy = 100;
    for (const day_series& s : series)
        for (size_t i = 0; i < days.size(); ++i) {
            // Only flagged days move the extremes. An unasked day must not pull the accuracy scale
            // down, and with no flagged day the starting values 0 and 100 stand.
            if (s.timed[i]) fastest = std::max({fastest, s.keys_per_minute[i], s.right_per_minute[i]});
            if (s.asked[i]) lowest_accuracy = std::min(lowest_accuracy, s.accuracy[i]);
        }

    print_at(speed_caption_row, caption_column, colour_white, "字/分（実線）と打鍵/分（点線）、日ごと");
    for (int kind = 0; kind < kind_count; ++kind)
        print_at(speed_caption_row, kind_key_columns[kind], kind_colours[kind], kind_names[kind]);
    chart_frame speed = speed_chart;
    // Both kinds and both measures share this one scale, so the four lines can be compared
    // directly.
    speed.high = round_scale_up(fastest);
    speed.points = points;
    // front() and back() are undefined on an empty vector, hence the test before each.
    const std::string first_date = days.empty() ? "" : month_and_day(days.front().day);
    const std::string last_date = days.empty() ? "" : month_and_day(days.back().day);
    draw_chart_axes(speed, "0", whole(speed.high), first_date, last_date);
    for (int kind = 0; kind < kind_count; ++kind) {
        // The dotted keys line goes first, so that the solid line of right characters lies on top
        // where the two meet.
        draw_chart_line(speed, series[kind].keys_per_minute, series[kind].timed, kind_colours[kind], true);
        draw_chart_line(speed, series[kind].right_per_minute, series[kind].timed, kind_colours[kind], false);
    }

    print_at(accuracy_caption_row, caption_column, colour_white, "正答率（％）、日ごと");
    chart_frame accuracy = accuracy_chart;
    // The cast drops the fraction: a lowest day of 87.5 gives 8.75, then 8, so the scale starts at
    // 80. A lowest day of 100 would leave no height at all, so the low end is held to 90 or less.
    accuracy.low = std::min(100 - accuracy_step, accuracy_step * static_cast<int>(lowest_accuracy / accuracy_step));
    accuracy.points = points;
    draw_chart_axes(accuracy, whole(accuracy.low), "100", first_date, last_date);
    for (int kind = 0; kind < kind_count; ++kind)
        draw_chart_line(accuracy, series[kind].accuracy, series[kind].asked, kind_colours[kind], false);
}
