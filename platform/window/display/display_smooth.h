// A picture shown between two whole scales. Each pixel of the window takes the pixels of the
// picture that it covers, each by the share of it that it covers: the picture scaled by a whole
// factor (nearest pixel) and then averaged down to the size shown gives the same words. A
// window pixel never covers more than one picture pixel, so each takes at most two along each
// axis: the edges between pixels are soft by one window pixel, the rest stays sharp.
#pragma once

#include <cstdint>
#include <vector>

// Along one axis: for each window pixel, the first picture pixel it covers and the weight of
// the one after it, of smooth_weight_whole.
struct smooth_axis {
    std::vector<int> first;
    std::vector<uint16_t> next_weight;
};

constexpr int smooth_weight_whole = 256;

// The axis for a picture of source pixels shown over shown pixels (shown >= source).
smooth_axis make_smooth_axis(int source, int shown);

// The window pixels along the axis that take any of the picture's pixels from first_source,
// count of them: from *first, *count of them (0 when none).
void shown_span(const smooth_axis& axis, int first_source, int count, int* first, int* shown_count);

// The window rows from first_row, row_count of them, of a picture of 0x00RRGGBB words
// (source_pitch words a row) into to (pitch_words a row; its first row is first_row). Only the
// window columns from first_column, column_count of them (-1: to the last), are written.
void smooth_rows(const uint32_t* source, int source_pitch, const smooth_axis& columns, const smooth_axis& rows,
                 int first_row, int row_count, uint32_t* to, int pitch_words, int first_column = 0,
                 int column_count = -1);
