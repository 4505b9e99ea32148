// A picture shown between two whole scales: the same as the picture scaled by a whole factor
// (nearest pixel) and averaged down to the size shown, and a change to some of its rows changes
// only the window rows that the span of those rows names.
#ifdef RUDATYPE_HAVE_DISPLAY  // the window back end is built

#include "platform/window/display/display_smooth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

struct picture {
    int width, height;
    std::vector<uint32_t> words;
};

picture random_picture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    picture p{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t& w : p.words) w = random() & 0xFFFFFF;
    return p;
}

std::vector<uint32_t> smoothed(const picture& p, int columns, int rows) {
    std::vector<uint32_t> out(size_t(columns) * rows);
    smooth_rows(p.words.data(), p.width, make_smooth_axis(p.width, columns), make_smooth_axis(p.height, rows), 0,
                rows, out.data(), columns);
    return out;
}

// The picture scaled by k with each pixel copied, then each shown pixel the average of the
// scaled pixels it covers, by their shares: in doubles, the filter as written down.
std::vector<double> reference(const picture& p, int columns, int rows, int channel) {
    const int k = (columns + p.width - 1) / p.width;
    const double across = double(p.width) * k / columns, down = double(p.height) * k / rows;
    std::vector<double> out(size_t(columns) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            double sum = 0;
            for (int sy = int(y * down); sy < int((y + 1) * down) + 1 && sy < p.height * k; ++sy)
                for (int sx = int(x * across); sx < int((x + 1) * across) + 1 && sx < p.width * k; ++sx) {
                    const double wide = std::min(sx + 1.0, (x + 1) * across) - std::max(double(sx), x * across);
                    const double high = std::min(sy + 1.0, (y + 1) * down) - std::max(double(sy), y * down);
                    if (wide <= 0 || high <= 0) continue;
                    const uint32_t w = p.words[size_t(sy / k) * p.width + sx / k];
                    sum += wide * high * ((w >> (channel * 8)) & 0xFF);
                }
            out[size_t(y) * columns + x] = sum / (across * down);
        }
    return out;
}

TEST(DisplaySmooth, AsTheScreenScaledWholeAndAveragedDown) {
    // The screen's and the picture's shapes at the sizes that common displays give, small.
    struct size_case {
        int width, height, columns, rows;
    } cases[] = {{64, 40, 72, 45}, {64, 40, 128, 80}, {64, 40, 100, 62}, {64, 21, 91, 30}, {10, 10, 17, 13}};
    for (const size_case& c : cases) {
        const picture p = random_picture(c.width, c.height, unsigned(c.columns));
        const std::vector<uint32_t> shown = smoothed(p, c.columns, c.rows);
        for (int channel = 0; channel < 3; ++channel) {
            const std::vector<double> expected = reference(p, c.columns, c.rows, channel);
            for (size_t i = 0; i < shown.size(); ++i)
                ASSERT_NEAR(double((shown[i] >> (channel * 8)) & 0xFF), expected[i], 2.0)
                    << c.columns << " x " << c.rows << ", pixel " << i << ", channel " << channel;
        }
    }
}

TEST(DisplaySmooth, AWholeScaleCopiesPixels) {
    const picture p = random_picture(16, 8, 7);
    const std::vector<uint32_t> shown = smoothed(p, 48, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(shown[size_t(y) * 48 + x], p.words[size_t(y / 3) * 16 + x / 3]);
}

TEST(DisplaySmooth, ChangedRowsReachOnlyTheirSpan) {
    // Bands of 16 rows of a 400-row screen shown at 455 and 1010 rows.
    for (int rows : {455, 1010, 641}) {
        picture p = random_picture(32, 400, unsigned(rows));
        const std::vector<uint32_t> before = smoothed(p, 40, rows);
        const smooth_axis axis = make_smooth_axis(400, rows);
        for (int band : {0, 1, 12, 24}) {
            picture changed = p;
            for (int y = band * 16; y < band * 16 + 16; ++y)
                for (int x = 0; x < 32; ++x) changed.words[size_t(y) * 32 + x] ^= 0xFFFFFF;
            const std::vector<uint32_t> after = smoothed(changed, 40, rows);
            int first = 0, count = 0;
            shown_span(axis, band * 16, 16, &first, &count);
            EXPECT_GT(count, 0);
            for (int y = 0; y < rows; ++y) {
                bool differs = false;
                for (int x = 0; x < 40; ++x) differs |= before[size_t(y) * 40 + x] != after[size_t(y) * 40 + x];
                if (differs) {
                    EXPECT_TRUE(y >= first && y < first + count) << rows << " rows, band " << band << ", row " << y;
                }
            }
        }
    }
}

TEST(DisplaySmooth, ChangedColumnsReachOnlyTheirSpanAndAreWrittenAlone) {
    const picture p = random_picture(64, 40, 3);
    const int columns = 144, rows = 90;
    const smooth_axis across = make_smooth_axis(p.width, columns), down = make_smooth_axis(p.height, rows);
    const std::vector<uint32_t> before = smoothed(p, columns, rows);
    for (int first_source : {0, 16, 48}) {
        picture changed = p;
        for (int y = 0; y < p.height; ++y)
            for (int x = first_source; x < first_source + 16; ++x) changed.words[size_t(y) * p.width + x] ^= 0xFFFFFF;
        int first = 0, count = 0;
        shown_span(across, first_source, 16, &first, &count);
        // Only the span's columns, written over a picture of the words before the change, give
        // the whole changed picture; nothing outside them is touched.
        std::vector<uint32_t> shown = before;
        smooth_rows(changed.words.data(), p.width, across, down, 0, rows, shown.data(), columns, first, count);
        EXPECT_TRUE(shown == smoothed(changed, columns, rows)) << "columns from " << first_source;
    }
}

}  // namespace

#endif
