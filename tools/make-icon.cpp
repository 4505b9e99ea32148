// Draws the desktop icon from a snapshot of the welcome panel:
//
//     make-icon PANEL.plane LOGO_HEIGHT SIZE OUT.png
//
// PANEL.plane is the headless back end's graphics plane, 640 x 400 colour numbers. The logo is
// every lit pixel in the rows above LOGO_HEIGHT (the title box below them is left out). It is cut
// out with a margin, centred on a black square as the screen shows it, and scaled down to SIZE x
// SIZE pixels by averaging the area each icon pixel covers, so thin strokes stay visible as
// shades instead of vanishing between samples.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/compose.h"
#include "platform/machine/png_image.h"

namespace {

constexpr double margin_share = 0.04;  // of the square's side, on each side of the logo
constexpr int largest_icon = 1024;

struct box {
    int left, top, right, bottom;  // inclusive
};

bool read_plane(const char* path, std::vector<uint8_t>* plane, std::string* error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        *error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    plane->assign(static_cast<size_t>(screen_width_px) * screen_height_px + 1, 0);
    size_t got = std::fread(plane->data(), 1, plane->size(), file);
    std::fclose(file);
    plane->resize(static_cast<size_t>(screen_width_px) * screen_height_px);
    if (got != plane->size()) {
        *error = std::string(path) + ": not a plane of " + std::to_string(plane->size()) + " bytes";
        return false;
    }
    return true;
}

bool find_logo(const std::vector<uint8_t>& plane, int height, box* logo) {
    *logo = {screen_width_px, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            if (plane[static_cast<size_t>(y) * screen_width_px + x] & 7) {
                logo->left = std::min(logo->left, x);
                logo->right = std::max(logo->right, x);
                logo->top = std::min(logo->top, y);
                logo->bottom = std::max(logo->bottom, y);
            }
    return logo->right >= 0;
}

// The colour of the logo at (x, y): black outside the screen and below the logo's rows, where the
// square would otherwise take in the title box.
void pixel_rgb(const std::vector<uint8_t>& plane, int logo_height, int x, int y, double rgb[3]) {
    uint32_t colour = 0;
    if (x >= 0 && y >= 0 && x < screen_width_px && y < logo_height)
        colour = colour_rgb[plane[static_cast<size_t>(y) * screen_width_px + x] & 7];
    rgb[0] = colour >> 16 & 0xFF;
    rgb[1] = colour >> 8 & 0xFF;
    rgb[2] = colour & 0xFF;
}

// Each icon pixel covers a square of the screen; every screen pixel counts by the part of it
// inside that square.
std::vector<uint8_t> scale_square(const std::vector<uint8_t>& plane, int logo_height, double left, double top,
                                  double side, int size) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    const double step = side / size;
    for (int row = 0; row < size; ++row) {
        const double y0 = top + row * step, y1 = y0 + step;
        for (int column = 0; column < size; ++column) {
            const double x0 = left + column * step, x1 = x0 + step;
            double sum[3] = {0, 0, 0};
            for (int y = static_cast<int>(y0 < 0 ? y0 - 1 : y0); y < y1; ++y) {
                const double cover_y = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                if (cover_y <= 0) continue;
                for (int x = static_cast<int>(x0 < 0 ? x0 - 1 : x0); x < x1; ++x) {
                    const double cover_x = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
                    if (cover_x <= 0) continue;
                    double colour[3];
                    pixel_rgb(plane, logo_height, x, y, colour);
                    for (int c = 0; c < 3; ++c) sum[c] += colour[c] * cover_x * cover_y;
                }
            }
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(row) * size + column) * 3 + c] =
                    static_cast<uint8_t>(std::min(255.0, sum[c] / (step * step) + 0.5));
        }
    }
    return rgb;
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
    int height = 0, size = 0;
    if (argc != 5 || !whole_number(argv[2], 1, screen_height_px, &height) ||
        !whole_number(argv[3], 1, largest_icon, &size)) {
        std::fprintf(stderr, "usage: make-icon PANEL.plane LOGO_HEIGHT(1-%d) SIZE(1-%d) OUT.png\n",
                     screen_height_px, largest_icon);
        return 2;
    }
    std::vector<uint8_t> plane;
    std::string error;
    if (!read_plane(argv[1], &plane, &error)) {
        std::fprintf(stderr, "make-icon: %s\n", error.c_str());
        return 1;
    }
    box logo;
    if (!find_logo(plane, height, &logo)) {
        std::fprintf(stderr, "make-icon: %s: nothing drawn above row %d\n", argv[1], height);
        return 1;
    }
    const double width = logo.right - logo.left + 1, tall = logo.bottom - logo.top + 1;
    const double side = std::max(width, tall) / (1 - 2 * margin_share);
    const double left = logo.left + width / 2 - side / 2, top = logo.top + tall / 2 - side / 2;
    std::vector<uint8_t> rgb = scale_square(plane, height, left, top, side, size);
    if (!write_png_rgb(argv[4], rgb.data(), size, size, &error)) {
        std::fprintf(stderr, "make-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
