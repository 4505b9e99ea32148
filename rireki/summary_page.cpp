// Page 1: how much was practised, the streaks, the minutes of the last fourteen days, and the
// latest and the best runs.
#include <algorithm>
#include <cstdio>

#include "rireki/chart.h"
#include "rireki/cp932_text.h"
#include "rireki/page_look.h"
#include "rireki/rireki_view.h"
#include "screen/screen.h"

namespace {

// Fourteen slots of five columns, from column 8, end at column 77.
constexpr int bar_days = 14;
constexpr int figures_column = 6;
constexpr int runs_column = 44;
constexpr int first_figure_row = 4;
// The cut for the program and lesson line: it starts at column 46, so 34 columns end at column 79.
constexpr int lesson_columns = 34;
// Where a figure stands after its label, and a run's lines after their heading.
constexpr int figure_offset = 18;
constexpr int run_offset = 12;
constexpr int run_detail_offset = 2;
// Two more than run_offset, because this heading is one full-width character longer than that of
// the fastest run.
constexpr int surest_offset = 14;

// The bars: one slot of five columns a day, the bar three columns wide, its foot on the top
// edge of foot_row.
constexpr int bars_title_row = 12;
constexpr int bars_top_row = 14;
constexpr int bars_foot_row = 23;
constexpr int first_slot_column = 8;
constexpr int slot_columns = 5;
constexpr int bar_columns = 3;

// The number is right-aligned in six places, so that the units of the figures stand under each
// other.
std::string number_with(long long n, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%6lld %s", n, unit);
    return text;
}

void print_figure(int row, const char* label, const std::string& value) {
    print_at(row, figures_column, colour_cyan, label);
    print_at(row, figures_column + figure_offset, colour_white, value);
}

// The start of a run in the local time of the place where it was made: the offset stored with the
// run is used, not that of this machine. 23:00 UTC with an offset of 540 minutes becomes 08:00 on
// the next day.
std::string when_of(const run_figures& r) {
    const int32_t day = local_day(r.started_utc, r.utc_offset_minutes);
    const int64_t local = r.started_utc + static_cast<int64_t>(r.utc_offset_minutes) * 60;
    // % keeps the sign of a negative number in C++, so a day is added and the remainder taken
    // again. A local time of -60 seconds gives 86340, which is minute 1439, or 23:59.
    const int64_t minute_of_day = ((local % 86400) + 86400) % 86400 / 60;
    char time_text[8];
    std::snprintf(time_text, sizeof time_text, "%02d:%02d", static_cast<int>(minute_of_day / 60),
                  static_cast<int>(minute_of_day % 60));
    return date_of_day(day) + " " + time_text;
}

std::string speeds_of(const run_figures& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f 字/分　%.0f 打鍵/分　正答率 %s", per_minute(r.right, r.seconds),
                  per_minute(r.keys, r.seconds), percent_text(share_right(r.right, r.asked), r.asked > 0).c_str());
    return text;
}

// Fills rows 4 to 9 of the right half: three rows for the latest run, an empty one, then one row
// each for the fastest and the surest run. The bars' title on row 12 limits how far this may grow.
void print_runs(const rireki_view& view) {
    const figures& f = view.data;
    int row = first_figure_row;
    print_at(row, runs_column, colour_cyan, "最新の練習");
    print_at(row++, runs_column + run_offset, colour_white, when_of(f.latest));
    print_at(row++, runs_column + run_detail_offset, colour_white,
             first_columns(cp932_of_utf8(f.latest.program + "  " + f.latest.lesson), lesson_columns));
    print_at(row++, runs_column + run_detail_offset, colour_white, speeds_of(f.latest));
    ++row;
    print_at(row, runs_column, colour_cyan, "最高の速さ");
    // Without a known fastest run there is no speed or date to show, so a dash takes their place;
    // the surest run below is treated alike.
    if (f.fastest.known) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f 字/分（%s）", per_minute(f.fastest.right, f.fastest.seconds),
                      date_of_day(local_day(f.fastest.started_utc, f.fastest.utc_offset_minutes)).c_str());
        print_at(row, runs_column + run_offset, colour_white, text);
    } else {
        print_at(row, runs_column + run_offset, colour_white, "－");
    }
    ++row;
    print_at(row, runs_column, colour_cyan, "最高の正答率");
    if (f.surest.known) {
        print_at(row, runs_column + surest_offset, colour_white,
                 percent_text(share_right(f.surest.right, f.surest.asked), true) + "（" +
                     date_of_day(local_day(f.surest.started_utc, f.surest.utc_offset_minutes)) + "）");
    } else {
        print_at(row, runs_column + surest_offset, colour_white, "－");
    }
}

// Works in two passes: the first finds the longest day, which sets the scale, and the second draws
// each day against it. Text rows and columns count from 1 and are 16 and 8 pixels in size, hence
// the - 1 in the conversions to pixels.
void draw_bars(const rireki_view& view) {
    print_at(bars_title_row, figures_column, colour_cyan, "最近十四日の練習時間（分）");
    double most = 0;
    for (int i = 0; i < bar_days; ++i) most = std::max(most, seconds_on(view.data, view.today - i) / 60);
    const double scale = round_scale_up(most);
    // Foot at 351 and top at 208, which leaves 143 pixels for the highest bar.
    const int foot_y = 16 * (bars_foot_row - 1) - 1;
    const int top_y = 16 * (bars_top_row - 1);
    set_draw_colour(colour_white);
    draw_line(8 * (first_slot_column - 1) - 4, foot_y + 1, 8 * (first_slot_column - 1 + bar_days * slot_columns), foot_y + 1,
              false);
    for (int i = 0; i < bar_days; ++i) {
        // Day 0 of the loop is thirteen days ago and the last one is today, so time runs from left
        // to right.
        const int32_t day = view.today - (bar_days - 1 - i);
        const double minutes = seconds_on(view.data, day) / 60;
        const int column = first_slot_column + i * slot_columns;
        const int x1 = 8 * (column - 1), x2 = 8 * (column - 1 + bar_columns) - 1;
        // 30 minutes on a scale of 60 give half of 143, cut to 71 pixels.
        const int height = static_cast<int>((foot_y - top_y) * (minutes / scale));
        if (minutes > 0) {
            set_draw_colour(day == view.today ? colour_yellow : colour_cyan);
            // Even a few seconds of practice show as a bar, since the height is at least 1.
            draw_rectangle(shape_filled, x1, foot_y - std::max(height, 1), x2, foot_y);
            char value[16];
            std::snprintf(value, sizeof value, "%3.0f", minutes);
            // The value stands on the text row above the bar's top.
            const int value_row = (foot_y - std::max(height, 1)) / 16;
            // A bar 71 pixels high has its top at 280, and 280 / 16 is 17, the row just above it
            // because rows count from 1. A bar of full height gives row 13, the highest one
            // allowed here.
            print_at(std::max(value_row, bars_top_row - 1), column, colour_white, value);
        }
        // Drops the first three characters to leave the day alone; substr throws if the text is
        // shorter than that.
        print_at(bars_foot_row, column, day == view.today ? colour_yellow : colour_white,
                 month_and_day(day).substr(3));
    }
}

}  // namespace

void draw_summary_page(const rireki_view& view) {
    start_page("学習の記録：まとめ", summary_page, rireki_page_count,
               "ROLL UP/DOWN：頁　HELP：説明　RETURN：メニュー　ESC：終了");
    const figures& f = view.data;
    int row = first_figure_row;
    print_figure(row++, "練習した回数", number_with(f.runs, "回"));
    print_figure(row++, "練習した日数", number_with(static_cast<long long>(f.practised.size()), "日"));
    print_figure(row++, "練習時間の合計", "  " + hours_and_minutes(f.seconds));
    print_figure(row++, "今の連続日数", number_with(current_streak(f, view.today), "日"));
    print_figure(row++, "最長の連続日数", number_with(longest_streak(f), "日"));
    print_runs(view);
    draw_bars(view);
}
