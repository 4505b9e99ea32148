#include "platform/window/display/display_smooth.h"

#include <algorithm>
#include <cstddef>

smooth_axis make_smooth_axis(int source, int shown) {
    // In units where a picture pixel is shown long and a window pixel source long, window
    // pixel i covers [i * source, (i + 1) * source) and picture pixel p [p * shown, (p + 1) * shown).
    smooth_axis axis;
    axis.first.resize(static_cast<size_t>(shown));
    axis.next_weight.resize(static_cast<size_t>(shown));
    for (int i = 0; i < shown; ++i) {
        const int64_t start = int64_t(i) * source, end = start + source;
        const int first = static_cast<int>(start / shown);
        const int64_t over = std::max<int64_t>(0, end - int64_t(first + 1) * shown);
        axis.first[size_t(i)] = first;
        axis.next_weight[size_t(i)] =
            first + 1 < source ? static_cast<uint16_t>((over * smooth_weight_whole + source / 2) / source) : 0;
    }
    return axis;
}

void shown_span(const smooth_axis& axis, int first_source, int count, int* first, int* shown_count) {
    const int last_source = first_source + count - 1;
    const int shown = static_cast<int>(axis.first.size());
    int from = shown, to = 0;
    for (int i = 0; i < shown; ++i) {
        const int takes_last = axis.first[size_t(i)] + (axis.next_weight[size_t(i)] > 0 ? 1 : 0);
        if (takes_last < first_source || axis.first[size_t(i)] > last_source) continue;
        from = std::min(from, i);
        to = i + 1;
    }
    *first = from < to ? from : 0;
    *shown_count = from < to ? to - from : 0;
}

namespace {

// a and b mixed, b by weight of smooth_weight_whole, a channel of 8 bits at a time.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
    if (weight == 0) return a;
    const uint32_t keep = smooth_weight_whole - weight;
    // Rounded to the nearest: the halves of the weight's unit added before the shift.
    const uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8;
    const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight + 0x008000) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

}  // namespace

void smooth_rows(const uint32_t* source, int source_pitch, const smooth_axis& columns, const smooth_axis& rows,
                 int first_row, int row_count, uint32_t* to, int pitch_words, int first_column,
                 int column_count) {
    const int width = static_cast<int>(columns.first.size());
    const int end = column_count < 0 ? width : std::min(width, first_column + column_count);
    for (int r = 0; r < row_count; ++r) {
        const size_t row = size_t(first_row + r);
        const uint32_t* upper = source + size_t(rows.first[row]) * source_pitch;
        const uint32_t weight_down = rows.next_weight[row];
        const uint32_t* lower = weight_down > 0 ? upper + source_pitch : upper;
        uint32_t* line = to + size_t(r) * pitch_words;
        for (int x = first_column; x < end; ++x) {
            const int p = columns.first[size_t(x)];
            const uint32_t weight_right = columns.next_weight[size_t(x)];
            const int q = weight_right > 0 ? p + 1 : p;
            line[x] = mix(mix(upper[p], upper[q], weight_right), mix(lower[p], lower[q], weight_right), weight_down);
        }
    }
}
