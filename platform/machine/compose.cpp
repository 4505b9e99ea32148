#include "platform/machine/compose.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/machine/compose_paths.h"
#include "platform/machine/glyphs.h"

const uint32_t colour_rgb[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
const uint32_t colour_rgba[8] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

namespace {

// The frame is built one row of text cells (16 pixel rows) at a time in colour numbers, where a
// row of a text cell is one 8-byte word: its glyph byte is spread to a byte mask and blended in
// with logic operations. Only then are the colour numbers turned into output pixels. Rows of
// text cells with nothing to draw are converted straight from the graphics plane.

constexpr uint64_t spread_bits(unsigned bits) {
    uint64_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (0x80u >> i)) mask |= uint64_t{0xFF} << (8 * i);  // leftmost pixel at the lowest address
    return mask;
}

struct byte_masks {
    uint64_t of[256];
};

constexpr byte_masks make_byte_masks() {
    byte_masks masks{};
    for (unsigned bits = 0; bits < 256; ++bits) masks.of[bits] = spread_bits(bits);
    return masks;
}

constexpr byte_masks glyph_masks = make_byte_masks();

constexpr uint64_t every_byte = 0x0101010101010101;

bool glyph_is_blank(const uint8_t* glyph, int stride) {
    uint8_t any = 0;
    for (int r = 0; r < cell_height_px; ++r) any |= glyph[r * stride];
    return any == 0;
}

// The glyph bytes of a cell, or null when it shows none: a half of a double-byte character
// reads its glyph through the cell of the other half.
const uint8_t* cell_glyph(const text_cell* row, int column, int* stride) {
    const text_cell& cell = row[column];
    *stride = 2;
    if (cell.kind == cell_lead) {
        if (column + 1 >= text_columns || row[column + 1].kind != cell_trail) return nullptr;
        return full_width_glyph(cell.byte, row[column + 1].byte);
    }
    if (cell.kind == cell_trail) {
        if (column == 0 || row[column - 1].kind != cell_lead) return nullptr;
        return full_width_glyph(row[column - 1].byte, cell.byte) + 1;
    }
    *stride = 1;
    return cell.byte == 0x20 ? nullptr : half_width_glyph(cell.byte);
}

constexpr int band_pixels = screen_width_px * cell_height_px;

// Blends a glyph one or two cells wide into the band of its text row: glyph pixels in the colour
// and the others kept, or the other way round in reverse video. Row r of the glyph's part in
// cell i is glyph[r * stride + i].
void blend_cells(uint8_t* band, int column, int cells, const uint8_t* glyph, int stride, uint8_t attribute) {
    const uint64_t colour = (attribute & 7) * every_byte;
    const uint64_t invert = attribute & 0x08 ? ~uint64_t{0} : 0;
    uint8_t* pixels = band + column * cell_width_px;
    for (int r = 0; r < cell_height_px; ++r, pixels += screen_width_px, glyph += stride)
        for (int i = 0; i < cells; ++i) {
            const uint64_t mask = glyph_masks.of[glyph[i]] ^ invert;
            uint64_t word;
            std::memcpy(&word, pixels + i * cell_width_px, 8);
            word = (word & ~mask) | (colour & mask);
            std::memcpy(pixels + i * cell_width_px, &word, 8);
        }
}

// The colours are pure, so every output byte is all ones or all zeros by one bit of the colour
// number of one pixel. Sixteen pixels at a time, a byte shuffle puts each output byte over the
// colour number it comes from, and a mask of the bit it shows turns that into 0x00 or 0xFF.
// Where the processor has a byte shuffle instruction (SSSE3 on x86) that is a handful of
// instructions per 16 pixels; the compiler builds a plain version beside it for the others.
typedef uint8_t bytes16 __attribute__((vector_size(16)));

inline bytes16 load16(const uint8_t* from) {
    bytes16 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void store16(uint8_t* to, bytes16 v) { std::memcpy(to, &v, sizeof v); }

inline bytes16 channels(bytes16 spread, bytes16 bits) { return reinterpret_cast<bytes16>((spread & bits) == bits); }

constexpr bytes16 rgb_bits = {4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4};  // R, G, B; the next
constexpr bytes16 xrgb_bits = {1, 2, 4, 0x80, 1, 2, 4, 0x80, 1, 2, 4, 0x80, 1, 2, 4, 0x80};  // B, G, R, none
constexpr bytes16 rgba_bits = {4, 2, 1, 0, 4, 2, 1, 0, 4, 2, 1, 0, 4, 2, 1, 0};  // R, G, B, always set

#if defined(__x86_64__) && (defined(__clang__) || __GNUC__ >= 12)
#define FRAME_CONVERSION __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define FRAME_CONVERSION
#endif

FRAME_CONVERSION void colours_to_rgb(const uint8_t* __restrict colours, uint8_t* __restrict out) {
    // 16 pixels make 48 bytes: three vectors, whose bytes repeat the rgb_bits pattern shifted.
    constexpr bytes16 bits0 = rgb_bits;
    constexpr bytes16 bits1 = {2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2};
    constexpr bytes16 bits2 = {1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1};
    for (int x = 0; x < band_pixels; x += 16, out += 48) {
        const bytes16 c = load16(colours + x) & 7;
        store16(out, channels(__builtin_shufflevector(c, c, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5), bits0));
        store16(out + 16,
                channels(__builtin_shufflevector(c, c, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10), bits1));
        store16(out + 32, channels(__builtin_shufflevector(c, c, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14,
                                                           15, 15, 15),
                                   bits2));
    }
}

#if defined(__x86_64__) && (defined(__clang__) || __GNUC__ >= 12)
// With a byte shuffle across 64 bytes (AVX-512 VBMI), 64 pixels make three output vectors of
// 64 bytes each, one shuffle apiece.
typedef uint8_t bytes64 __attribute__((vector_size(64)));

// The bit each of the 192 output bytes shows: R, G, B over and over.
struct rgb_bits_192 {
    uint8_t of[192];
};

constexpr rgb_bits_192 make_rgb_bits_192() {
    rgb_bits_192 bits{};
    for (int i = 0; i < 192; ++i) bits.of[i] = static_cast<uint8_t>(4 >> (i % 3));
    return bits;
}

constexpr rgb_bits_192 rgb_bits_by_64 = make_rgb_bits_192();

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void colours_to_rgb_by_64(const uint8_t* __restrict colours,
                                                                         uint8_t* __restrict out) {
    bytes64 bits0, bits1, bits2;
    std::memcpy(&bits0, rgb_bits_by_64.of, 64);
    std::memcpy(&bits1, rgb_bits_by_64.of + 64, 64);
    std::memcpy(&bits2, rgb_bits_by_64.of + 128, 64);
    for (int x = 0; x < band_pixels; x += 64, out += 192) {
        bytes64 c;
        std::memcpy(&c, colours + x, sizeof c);
        c &= 7;
        const bytes64 out0 = __builtin_shufflevector(
            c, c, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10,
            11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16, 16, 17, 17, 17, 18, 18, 18, 19, 19, 19,
            20, 20, 20, 21);
        const bytes64 out1 = __builtin_shufflevector(
            c, c, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25, 26, 26, 26, 27, 27, 27, 28, 28, 28, 29, 29,
            29, 30, 30, 30, 31, 31, 31, 32, 32, 32, 33, 33, 33, 34, 34, 34, 35, 35, 35, 36, 36, 36, 37, 37, 37, 38, 38,
            38, 39, 39, 39, 40, 40, 40, 41, 41, 41, 42, 42);
        const bytes64 out2 = __builtin_shufflevector(
            c, c, 42, 43, 43, 43, 44, 44, 44, 45, 45, 45, 46, 46, 46, 47, 47, 47, 48, 48, 48, 49, 49, 49, 50, 50, 50,
            51, 51, 51, 52, 52, 52, 53, 53, 53, 54, 54, 54, 55, 55, 55, 56, 56, 56, 57, 57, 57, 58, 58, 58, 59, 59, 59,
            60, 60, 60, 61, 61, 61, 62, 62, 62, 63, 63, 63);
        const bytes64 rgb0 = reinterpret_cast<bytes64>((out0 & bits0) == bits0);
        const bytes64 rgb1 = reinterpret_cast<bytes64>((out1 & bits1) == bits1);
        const bytes64 rgb2 = reinterpret_cast<bytes64>((out2 & bits2) == bits2);
        std::memcpy(out, &rgb0, 64);
        std::memcpy(out + 64, &rgb1, 64);
        std::memcpy(out + 128, &rgb2, 64);
    }
}

void (*const colours_to_rgb_band)(const uint8_t* __restrict, uint8_t* __restrict) =
    __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") ? colours_to_rgb_by_64 : colours_to_rgb;
#else
void (*const colours_to_rgb_band)(const uint8_t* __restrict, uint8_t* __restrict) = colours_to_rgb;
#endif

// The 16 pixels from colours as four vectors of four bytes a pixel, in the order that bits gives
// (XRGB words or RGBA bytes).
typedef uint32_t words4 __attribute__((vector_size(16)));

template <const bytes16& bits>
inline void words_of_16(const uint8_t* colours, words4 out[4]) {
    const bytes16 c = load16(colours) & 7;
    out[0] = reinterpret_cast<words4>(
        channels(__builtin_shufflevector(c, c, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3), bits));
    out[1] = reinterpret_cast<words4>(
        channels(__builtin_shufflevector(c, c, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7), bits));
    out[2] = reinterpret_cast<words4>(
        channels(__builtin_shufflevector(c, c, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11), bits));
    out[3] = reinterpret_cast<words4>(
        channels(__builtin_shufflevector(c, c, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15), bits));
}

inline void store_words(uint32_t* to, words4 v) { std::memcpy(to, &v, sizeof v); }

template <const bytes16& bits>
inline void colours_to_words(const uint8_t* __restrict colours, uint32_t* __restrict out) {
    words4 v[4];
    for (int x = 0; x < band_pixels; x += 16, out += 16) {
        words_of_16<bits>(colours + x, v);
        for (int i = 0; i < 4; ++i) store_words(out + 4 * i, v[i]);
    }
}

// One plain function for each word order: clang makes target clones of plain functions only.
FRAME_CONVERSION void colours_to_xrgb(const uint8_t* __restrict colours, uint32_t* __restrict out) {
    colours_to_words<xrgb_bits>(colours, out);
}

FRAME_CONVERSION void colours_to_rgba(const uint8_t* __restrict colours, uint32_t* __restrict out) {
    colours_to_words<rgba_bits>(colours, out);
}

#if defined(__x86_64__) && (defined(__clang__) || __GNUC__ >= 12)
// The same 64 pixels to a step where the processor has a byte shuffle across 64 bytes: each
// output vector of 16 pixels is their colour numbers spread four times over, one shuffle.
struct spread_by_four {
    uint8_t of[4][64];  // [k][j]: pixel 16 k + j / 4
};

constexpr spread_by_four make_spread_by_four() {
    spread_by_four spread{};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 64; ++j) spread.of[k][j] = static_cast<uint8_t>(16 * k + j / 4);
    return spread;
}

constexpr spread_by_four pixels_spread = make_spread_by_four();

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void colours_to_words_by_64(const uint8_t* __restrict colours,
                                                                           uint32_t* __restrict out,
                                                                           const bytes16& bits) {
    uint8_t bits_of_64[64];  // the bits of the four bytes of a pixel, for 16 pixels
    for (int i = 0; i < 4; ++i) std::memcpy(bits_of_64 + 16 * i, &bits, 16);
    const __m512i wanted = _mm512_loadu_si512(bits_of_64);
    __m512i spread[4];
    for (int k = 0; k < 4; ++k) spread[k] = _mm512_loadu_si512(pixels_spread.of[k]);
    const __m512i numbers = _mm512_set1_epi8(7);
    for (int x = 0; x < band_pixels; x += 64, out += 64) {
        const __m512i c = _mm512_and_si512(_mm512_loadu_si512(colours + x), numbers);
        for (int k = 0; k < 4; ++k) {
            const __m512i v = _mm512_permutex2var_epi8(c, spread[k], c);
            const __mmask64 set = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, wanted), wanted);
            _mm512_storeu_si512(out + 16 * k, _mm512_movm_epi8(set));
        }
    }
}

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void colours_to_xrgb_by_64(const uint8_t* __restrict colours,
                                                                          uint32_t* __restrict out) {
    colours_to_words_by_64(colours, out, xrgb_bits);
}

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void colours_to_rgba_by_64(const uint8_t* __restrict colours,
                                                                          uint32_t* __restrict out) {
    colours_to_words_by_64(colours, out, rgba_bits);
}

const bool has_wide_byte_shuffle = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
void (*const colours_to_xrgb_band)(const uint8_t* __restrict, uint32_t* __restrict) =
    has_wide_byte_shuffle ? colours_to_xrgb_by_64 : colours_to_xrgb;
void (*const colours_to_rgba_band)(const uint8_t* __restrict, uint32_t* __restrict) =
    has_wide_byte_shuffle ? colours_to_rgba_by_64 : colours_to_rgba;
#else
void (*const colours_to_xrgb_band)(const uint8_t* __restrict, uint32_t* __restrict) = colours_to_xrgb;
void (*const colours_to_rgba_band)(const uint8_t* __restrict, uint32_t* __restrict) = colours_to_rgba;
#endif

// Scales 1 and 2 (the usual windows) store whole vectors; larger scales repeat word by word.
FRAME_CONVERSION void colours_to_xrgb_scaled(const uint8_t* __restrict colours, int count, uint32_t* __restrict out,
                                             int scale) {
    words4 v[4];
    for (int x = 0; x < count; x += 16, colours += 16) {
        words_of_16<xrgb_bits>(colours, v);
        if (scale == 1) {
            for (int i = 0; i < 4; ++i, out += 4) store_words(out, v[i]);
        } else if (scale == 2) {
            for (int i = 0; i < 4; ++i, out += 8) {
                store_words(out, __builtin_shufflevector(v[i], v[i], 0, 0, 1, 1));
                store_words(out + 4, __builtin_shufflevector(v[i], v[i], 2, 2, 3, 3));
            }
        } else {
            for (int i = 0; i < 4; ++i)
                for (int lane = 0; lane < 4; ++lane)
                    for (int k = 0; k < scale; ++k) *out++ = v[i][lane];
        }
    }
}

template <typename unit, typename convert>
void compose(const screen_planes& planes, unit* out, int units_per_band, bool blink_visible,
             convert colours_to_output, int first_row = 0, int row_count = text_rows) {
    uint8_t band[band_pixels];
    for (int row = first_row; row < first_row + row_count; ++row)
        colours_to_output(compose_text_row(planes, row, blink_visible, band),
                          out + static_cast<long>(row) * units_per_band);
}

}  // namespace

compose_band_paths compose_paths() {
    compose_band_paths paths = {colours_to_rgb, colours_to_xrgb, colours_to_rgba, nullptr, nullptr, nullptr};
#if defined(__x86_64__) && (defined(__clang__) || __GNUC__ >= 12)
    if (has_wide_byte_shuffle) {
        paths.rgb_by_64 = colours_to_rgb_by_64;
        paths.xrgb_by_64 = colours_to_xrgb_by_64;
        paths.rgba_by_64 = colours_to_rgba_by_64;
    }
#endif
    return paths;
}

const uint8_t* compose_text_row(const screen_planes& planes, int row, bool blink_visible,
                                uint8_t band[text_row_band_pixels]) {
    static const uint8_t black_band[band_pixels] = {};
    static const uint8_t no_pixels[2 * cell_height_px] = {};
    const uint8_t* graphics = planes.graphics_shown ? planes.graphics[row * cell_height_px] : black_band;
    const text_cell* cells = planes.text[row];
    bool copied = false;
    for (int column = 0; column < text_columns; ++column) {
        const uint8_t attribute = cells[column].attribute;
        if ((attribute & 0x10) && !blink_visible) continue;
        // Both halves of a double-byte character in one colour, the usual case, make one glyph
        // lookup and one blend; any other cell is drawn on its own.
        int width = 1, stride;
        const uint8_t* glyph;
        if (cells[column].kind == cell_lead && column + 1 < text_columns && cells[column + 1].kind == cell_trail &&
            cells[column + 1].attribute == attribute) {
            width = 2;
            stride = 2;
            glyph = full_width_glyph(cells[column].byte, cells[column + 1].byte);
        } else {
            glyph = cell_glyph(cells, column, &stride);
        }
        bool blank = !glyph || glyph_is_blank(glyph, stride);
        if (blank && width == 2) blank = glyph_is_blank(glyph + 1, stride);
        if (blank) {
            if (!(attribute & 0x08)) {
                column += width - 1;
                continue;
            }
            glyph = no_pixels;  // reverse video fills the whole cell
        }
        if (!copied) {
            std::memcpy(band, graphics, band_pixels);
            copied = true;
        }
        blend_cells(band, column, width, glyph, stride, attribute);
        column += width - 1;
    }
    return copied ? band : graphics;
}

void colours_to_xrgb_row(const uint8_t* colours, int count, uint32_t* out, int scale) {
    colours_to_xrgb_scaled(colours, count, out, scale);
}

void compose_frame_rgb(const screen_planes& planes, uint8_t* out, bool blink_visible) {
    compose(planes, out, 3 * band_pixels, blink_visible, colours_to_rgb_band);
}

void compose_frame_xrgb(const screen_planes& planes, uint32_t* out, bool blink_visible) {
    compose(planes, out, band_pixels, blink_visible, colours_to_xrgb_band);
}

void compose_frame_rgba(const screen_planes& planes, uint32_t* out, bool blink_visible) {
    compose(planes, out, band_pixels, blink_visible, colours_to_rgba_band);
}

void compose_rows_rgba(const screen_planes& planes, uint32_t* out, int first_row, int row_count, bool blink_visible) {
    if (first_row < 0) {
        row_count += first_row;
        first_row = 0;
    }
    if (row_count > text_rows - first_row) row_count = text_rows - first_row;
    if (row_count <= 0) return;
    compose(planes, out, band_pixels, blink_visible, colours_to_rgba_band, first_row, row_count);
}

void draw_text_cursor(const screen_planes& planes, uint32_t* frame, const uint32_t colours[8], int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) return;
    constexpr int underline_rows = 2;
    const uint32_t colour = colours[planes.text[row - 1][column - 1].attribute % 8];
    for (int y = row * cell_height_px - underline_rows; y < row * cell_height_px; ++y)
        for (int x = (column - 1) * cell_width_px; x < column * cell_width_px; ++x) frame[y * screen_width_px + x] = colour;
}
