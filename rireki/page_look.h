// What every page of the history program shares: the title box, the row of keys at the bottom,
// and the forms of times, dates and rates.
#pragma once

#include <cstdint>
#include <string>

// The text rows every page keeps to: the title in its box, the hint at the bottom.
constexpr int title_row = 2;
constexpr int hint_row = 25;

// Clears the screen and draws the title centred in its box, the page's place among the pages
// after it ("1/4"), and the hint row.
void start_page(const std::string& title, int page, int pages, const char* hint);

// Prints text at (row, column) in colour.
void print_at(int row, int column, int colour, const std::string& text);

// "3時間25分", "25分", "0分" for the seconds given.
std::string hours_and_minutes(double seconds);
// "1993/07/05" and "07/05" for a day counted from 1970-01-01.
std::string date_of_day(int32_t day);
std::string month_and_day(int32_t day);
// "95.0%" for a share of 0.95; "－" when nothing was asked.
std::string percent_text(double share, bool any);
