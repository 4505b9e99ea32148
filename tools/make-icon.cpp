// Draws the desktop icon, a key cap with the kana ル on it, at one size:
//
//     make-icon SIZE OUT.png
//
// The icon is drawn for its size rather than shrunk from a large picture: at 16 to 24 pixels a
// shrunk wordmark is a smudge, while one key with one kana still reads. The cap's outline is
// sampled several times per pixel so that its rounded corners are smooth at every size; the
// kana is the PC-98 font's own 16-dot glyph, scaled by a whole factor where the cap has room
// (sharp pixels, as the screen shows them) and averaged down where it has not, its strokes then
// made heavier so that they stay dark instead of fading into the face.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/glyphs.h"
#include "platform/machine/png_image.h"

namespace {

constexpr int largest_icon = 1024;
constexpr int samples_per_side = 8;  // per pixel, for the cap's outline

// The kana on the cap, in Shift-JIS, and the glyph's cell.
constexpr uint8_t kana_lead = 0x83, kana_trail = 0x8B;  // ル
constexpr int glyph_cells = 16;
// Below one pixel a dot, a pixel that the strokes touch at all is drawn nearly full.
constexpr double small_stroke_weight = 2.5;

// The cap in units of the icon's side: its body (the sides seen round the top face) and the top
// face, each a rounded rectangle.
struct rounded_box {
    double left, top, right, bottom, radius;
};
constexpr rounded_box cap_body = {0.03, 0.05, 0.97, 0.97, 0.16};
constexpr rounded_box cap_face = {0.11, 0.09, 0.89, 0.80, 0.11};

struct rgba {
    double r, g, b, a;
};
constexpr rgba body_colour = {0.33, 0.35, 0.42, 1};
constexpr rgba face_top_colour = {0.98, 0.98, 1.00, 1};
constexpr rgba face_bottom_colour = {0.84, 0.86, 0.91, 1};
constexpr rgba kana_colour = {0.05, 0.12, 0.45, 1};

bool inside(const rounded_box& box, double x, double y) {
    if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
    const double cx = std::clamp(x, box.left + box.radius, box.right - box.radius);
    const double cy = std::clamp(y, box.top + box.radius, box.bottom - box.radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= box.radius * box.radius;
}

// How much of the icon pixel (column, row) the box covers, 0 to 1.
double coverage(const rounded_box& box, int column, int row, int size) {
    int hits = 0;
    for (int sy = 0; sy < samples_per_side; ++sy)
        for (int sx = 0; sx < samples_per_side; ++sx) {
            const double x = (column + (sx + 0.5) / samples_per_side) / size;
            const double y = (row + (sy + 0.5) / samples_per_side) / size;
            hits += inside(box, x, y);
        }
    return static_cast<double>(hits) / (samples_per_side * samples_per_side);
}

// Paints colour over pixel with the given cover (the "over" operator on straight alpha).
void paint(rgba* pixel, const rgba& colour, double cover) {
    const double a = colour.a * cover;
    const double out_a = a + pixel->a * (1 - a);
    if (out_a <= 0) return;
    pixel->r = (colour.r * a + pixel->r * pixel->a * (1 - a)) / out_a;
    pixel->g = (colour.g * a + pixel->g * pixel->a * (1 - a)) / out_a;
    pixel->b = (colour.b * a + pixel->b * pixel->a * (1 - a)) / out_a;
    pixel->a = out_a;
}

struct glyph_bounds {
    int left, top, right, bottom;  // inclusive, in the glyph's cells
};

bool plain_dot(const uint8_t* glyph, int x, int y) {
    return x >= 0 && x < glyph_cells && y >= 0 && y < glyph_cells && ((glyph[y * 2 + x / 8] >> (7 - x % 8)) & 1);
}

// The glyph in bold, as the PC-98 drew it: each dot doubled to its right, so that on the cap the
// strokes are as heavy as the key's own legends. The bold glyph is one cell wider.
bool glyph_dot(const uint8_t* glyph, int x, int y) { return plain_dot(glyph, x, y) || plain_dot(glyph, x - 1, y); }

glyph_bounds bounds_of(const uint8_t* glyph) {
    glyph_bounds b = {glyph_cells + 1, glyph_cells, -1, -1};
    for (int y = 0; y < glyph_cells; ++y)
        for (int x = 0; x <= glyph_cells; ++x)
            if (glyph_dot(glyph, x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The kana's share of the icon pixel (column, row): its dots, scaled to `dot` pixels each and
// placed from (left, top), averaged over the pixel.
double kana_cover(const uint8_t* glyph, const glyph_bounds& b, double left, double top, double dot, int column,
                  int row) {
    double covered = 0;
    for (int sy = 0; sy < samples_per_side; ++sy)
        for (int sx = 0; sx < samples_per_side; ++sx) {
            const double x = (column + (sx + 0.5) / samples_per_side - left) / dot;
            const double y = (row + (sy + 0.5) / samples_per_side - top) / dot;
            const int gx = b.left + static_cast<int>(std::floor(x)), gy = b.top + static_cast<int>(std::floor(y));
            if (x >= 0 && y >= 0 && gx <= b.right && gy <= b.bottom && glyph_dot(glyph, gx, gy)) covered += 1;
        }
    return covered / (samples_per_side * samples_per_side);
}

std::vector<uint8_t> draw_icon(int size) {
    const uint8_t* glyph = full_width_glyph(kana_lead, kana_trail);
    const glyph_bounds b = bounds_of(glyph);
    const int glyph_width = b.right - b.left + 1, glyph_height = b.bottom - b.top + 1;
    // The kana fills most of the face: by a whole number of pixels a dot where that fits.
    const double face_width = (cap_face.right - cap_face.left) * size * 0.78;
    const double face_height = (cap_face.bottom - cap_face.top) * size * 0.78;
    double dot = std::min(face_width / glyph_width, face_height / glyph_height);
    if (dot >= 1) dot = std::floor(dot);
    const double kana_left = std::round((cap_face.left + cap_face.right) / 2 * size - glyph_width * dot / 2);
    const double kana_top = std::round((cap_face.top + cap_face.bottom) / 2 * size - glyph_height * dot / 2);

    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            rgba pixel = {0, 0, 0, 0};
            paint(&pixel, body_colour, coverage(cap_body, column, row, size));
            const double shade = (row + 0.5) / size;
            const rgba face = {face_top_colour.r + (face_bottom_colour.r - face_top_colour.r) * shade,
                               face_top_colour.g + (face_bottom_colour.g - face_top_colour.g) * shade,
                               face_top_colour.b + (face_bottom_colour.b - face_top_colour.b) * shade, 1};
            paint(&pixel, face, coverage(cap_face, column, row, size));
            double kana = kana_cover(glyph, b, kana_left, kana_top, dot, column, row);
            if (dot < 1) kana = std::min(1.0, kana * small_stroke_weight);
            paint(&pixel, kana_colour, kana);
            uint8_t* o = &out[(static_cast<size_t>(row) * size + column) * 4];
            o[0] = static_cast<uint8_t>(std::lround(pixel.r * 255));
            o[1] = static_cast<uint8_t>(std::lround(pixel.g * 255));
            o[2] = static_cast<uint8_t>(std::lround(pixel.b * 255));
            o[3] = static_cast<uint8_t>(std::lround(pixel.a * 255));
        }
    return out;
}

bool whole_number(const char* text, int low, int high, int* value) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text, &end, 10);
    if (end == text || *end || errno || n < low || n > high) return false;
    *value = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    if (argc != 3 || !whole_number(argv[1], 1, largest_icon, &size)) {
        std::fprintf(stderr, "usage: make-icon SIZE(1-%d) OUT.png\n", largest_icon);
        return 2;
    }
    std::vector<uint8_t> pixels = draw_icon(size);
    std::string error;
    if (!write_png_rgba(argv[2], pixels.data(), size, size, &error)) {
        std::fprintf(stderr, "make-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
