/*
 * Places a history's values on the graphics plane and draws them as axes, lines and point markers.
 * A chart's frame is given in text rows and columns; two mapping functions turn a point's index
 * and value into pixels, and the drawing functions build on them, so the lines and the scale
 * agree. Lines take whatever drawing colour was set last, so the colour must be set before each
 * one.
 */
#include "rireki/chart.h"

#include <cmath>
#include <cstdlib>

#include "rireki/page_look.h"
#include "screen/screen.h"

namespace {

constexpr int point_half_px = 1;
constexpr int axis_gap_px = 4;

// Rows and columns count from 1, with cells 16 pixels high and 8 wide: row 1 has its middle at 8,
// row 2 at 24.
int middle_of_row(int row) { return 16 * (row - 1) + 8; }
int left_of_column(int column) { return 8 * (column - 1); }

}  // namespace

int chart_x(const chart_frame& chart, int point) {
    const int left = left_of_column(chart.left_column), right = left_of_column(chart.right_column);
    // A lone point goes in the middle, which also avoids dividing by zero below.
    if (chart.points <= 1) return (left + right) / 2;
    // Multiplied before dividing, so that rounding does not add up: from 80 to 560 with 5 points,
    // point 1 stands at 200.
    return left + (right - left) * point / (chart.points - 1);
}

int chart_y(const chart_frame& chart, double value) {
    const int top = middle_of_row(chart.top_row), bottom = middle_of_row(chart.bottom_row);
    const double span = chart.high - chart.low;
    // An empty or reversed scale puts every value at the foot. Otherwise, with the foot at 200,
    // the top at 40 and a scale of 0 to 50, the value 20 has share 0.4 and lands at 136.
    double share = span > 0 ? (value - chart.low) / span : 0;
    if (!(share >= 0)) share = 0;  // below the foot, or not a number
    if (share > 1) share = 1;
    return bottom - static_cast<int>(std::lround(share * (bottom - top)));
}

void draw_line(int x1, int y1, int x2, int y2, bool dotted) {
    // Bresenham's line: one pixel for each step along the longer axis.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int step = 0;; ++step) {
        if (!dotted || step % 2 == 0) set_pixel(x1, y1);
        // Tested after drawing, so both ends are included and a line of no length still gives one
        // pixel.
        if (x1 == x2 && y1 == y2) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void draw_chart_axes(const chart_frame& chart, const std::string& low_label, const std::string& high_label,
                     const std::string& first_label, const std::string& last_label) {
    const int left = left_of_column(chart.left_column) - axis_gap_px;
    const int right = left_of_column(chart.right_column) + axis_gap_px;
    // The axes stand a few pixels outside the plotting area, so that markers at its edge do not
    // touch them.
    const int top = middle_of_row(chart.top_row), bottom = middle_of_row(chart.bottom_row) + axis_gap_px;
    set_draw_colour(colour_white);
    draw_line(left, top, left, bottom, false);
    draw_line(left, bottom, right, bottom, false);
    // The top of the scale as a dotted line across, so that the eye can measure against it.
    set_draw_colour(colour_blue);
    draw_line(left + 1, top, right, top, true);
    const auto label_column = [&](const std::string& label) {
        // Right-aligned with one blank column before the chart: at left_column 10, a label of
        // three characters starts in column 6.
        return chart.left_column - 1 - static_cast<int>(label.size());
    };
    print_at(chart.top_row, label_column(high_label), colour_white, high_label);
    print_at(chart.bottom_row, label_column(low_label), colour_white, low_label);
    print_at(chart.bottom_row + 1, chart.left_column, colour_white, first_label);
    if (chart.points > 1)
        print_at(chart.bottom_row + 1, chart.right_column - static_cast<int>(last_label.size()) + 1, colour_white,
                 last_label);
}

void draw_chart_line(const chart_frame& chart, const std::vector<double>& values, const std::vector<bool>& present,
                     int colour, bool dotted) {
    set_draw_colour(colour);
    // The last point present, -1 before the first. Absent points are skipped, so the line runs
    // straight across a gap.
    int last = -1;
    for (int i = 0; i < static_cast<int>(values.size()) && i < chart.points; ++i) {
        if (!present[static_cast<size_t>(i)]) continue;
        const int x = chart_x(chart, i), y = chart_y(chart, values[static_cast<size_t>(i)]);
        if (last >= 0)
            draw_line(chart_x(chart, last), chart_y(chart, values[static_cast<size_t>(last)]), x, y, dotted);
        draw_rectangle(shape_filled, x - point_half_px, y - point_half_px, x + point_half_px, y + point_half_px);
        last = i;
    }
}

double round_scale_up(double value) {
    // Beyond any count a history holds the scale stops growing; the lines then run off its top.
    constexpr double largest_scale = 1e15;
    // Negated so that a value that is not a number also ends here; the loop below would never
    // finish with it.
    if (!(value < largest_scale)) return largest_scale;
    double step = 1;
    for (;;) {
        // For 130 the steps of 1 and 10 fall short, then 100 is too small and 200 is returned.
        for (double factor : {1.0, 2.0, 5.0})
            if (step * factor >= value) return step * factor;
        step *= 10;
    }
}
