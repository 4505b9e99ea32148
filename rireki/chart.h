// Line charts and bars on the graphics plane, their labels on the text plane beside them.
#pragma once

#include <string>
#include <vector>

// A chart's plotting area, its rows of text: the top of the scale stands at the middle of
// top_row, its foot at the middle of bottom_row; points spread evenly from left_column to
// right_column. The scale's labels go in the columns before left_column.
struct chart_frame {
    int left_column, right_column;
    int top_row, bottom_row;
    double low, high;   // the values at the foot and at the top
    int points;         // how many points across
};

int chart_x(const chart_frame& chart, int point);
int chart_y(const chart_frame& chart, double value);

// The axes in white, the scale's two ends labelled with low_label and high_label, and
// first_label / last_label under the first and the last point.
void draw_chart_axes(const chart_frame& chart, const std::string& low_label, const std::string& high_label,
                     const std::string& first_label, const std::string& last_label);

// The values at the points where present is true, joined by lines in colour; dotted lines every
// other pixel. Each point is a small square, so that a lone point shows.
void draw_chart_line(const chart_frame& chart, const std::vector<double>& values, const std::vector<bool>& present,
                     int colour, bool dotted);

// A line from (x1, y1) to (x2, y2) in the drawing colour, every pixel or every other one.
void draw_line(int x1, int y1, int x2, int y2, bool dotted);

// The smallest of 1, 2, 5, 10, 20, 50 ... that is at least value (and at least 1).
double round_scale_up(double value);
