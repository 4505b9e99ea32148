/*
 * Draws the frame the pages share and turns seconds, day numbers and shares into the text they
 * print. start_page clears the screen, so a page calls it before drawing its own content. print_at
 * sets position and colour anew for each text, so no caller depends on what was printed before.
 */
#include "rireki/page_look.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "screen/boxes.h"
#include "screen/screen.h"

namespace {

// The title box, in the colours of the drill's result frame.
constexpr box_look title_look = {8, 4, 4, colour_yellow, colour_magenta, colour_black};
constexpr int page_number_column = 72;

struct tm date_parts(int32_t day) {
    // The day is already local, so it is split as UTC; a time zone applied here could shift the
    // date. Widening before multiplying avoids 32-bit overflow from day 24856 on.
    const time_t t = static_cast<time_t>(day) * 86400;
    struct tm parts {};
    gmtime_r(&t, &parts);
    return parts;
}

}  // namespace

void print_at(int row, int column, int colour, const std::string& text) {
    set_text_position(row, column);
    set_text_colour(colour);
    console_puts(text.c_str());
}

void start_page(const std::string& title, int page, int pages, const char* hint) {
    clear_screen(0);
    // Bytes serve as columns: a double-byte character of code page 932 fills two.
    const int length = static_cast<int>(title.size());
    const int column = centred_column(length);
    draw_box({title_row, column, title_row, column + length - 1, title_look});
    print_at(title_row, column, colour_white, title);
    if (pages > 1) {
        char place[32];
        std::snprintf(place, sizeof place, "%d/%d", page + 1, pages);
        print_at(title_row, page_number_column, colour_green, place);
    }
    print_at(hint_row, centred_column(static_cast<int>(std::strlen(hint))), colour_cyan, hint);
}

std::string hours_and_minutes(double seconds) {
    // No history holds a billion minutes; the bound keeps the conversion defined.
    constexpr double most_minutes = 1e9;
    // Negative or NaN seconds fail the comparison and give 0. Part minutes are dropped below:
    // 12345 seconds are 205.75 minutes, shown as 3時間25分.
    const double whole_minutes = seconds > 0 ? seconds / 60 : 0;
    const long long minutes = static_cast<long long>(whole_minutes < most_minutes ? whole_minutes : most_minutes);
    char text[48];
    if (minutes >= 60)
        std::snprintf(text, sizeof text, "%lld時間%02lld分", minutes / 60, minutes % 60);
    else
        std::snprintf(text, sizeof text, "%lld分", minutes);
    return text;
}

std::string date_of_day(int32_t day) {
    const struct tm parts = date_parts(day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string month_and_day(int32_t day) {
    const struct tm parts = date_parts(day);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d", parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string percent_text(double share, bool any) {
    if (!any) return "－";
    char text[16];
    // Rounded to one decimal, so a share of 0.9996 already reads 100.0%.
    std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
    return text;
}
