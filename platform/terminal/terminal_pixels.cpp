#include "platform/terminal/terminal_pixels.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/machine/compose.h"
#include "platform/terminal/append_number.h"

const char kitty_delete_images[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

namespace {

constexpr int colours = 8;
constexpr int sixel_height = 6;  // pixel rows in one sixel
constexpr char sixel_base = '?';  // the sixel of no pixels; bit k of (c - '?') is the k-th row
constexpr int shortest_repeat = 4;  // from here on "!n" and the sixel are shorter than the sixels

// One colour of a sixel row, run-length coded; the sixels of no pixels at its end left out.
void append_sixels(const uint8_t* sixels, int width, std::string* out) {
    while (width > 0 && sixels[width - 1] == 0) --width;
    for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && sixels[x + run] == sixels[x]) ++run;
        const char c = static_cast<char>(sixel_base + sixels[x]);
        if (run >= shortest_repeat) {
            out->push_back('!');
            append_number(out, run);
            out->push_back(c);
        } else {
            out->append(static_cast<size_t>(run), c);
        }
        x += run;
    }
}

// A colour's share of 255 as the percentage sixel colour registers take.
int percent(uint32_t rgb, int shift) { return static_cast<int>(((rgb >> shift) & 0xFF) * 100 / 255); }

const char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(const uint8_t* bytes, size_t length, std::string* out) {
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out->push_back(base64_digits[(v >> shift) & 63]);
    }
    if (i < length) {
        const uint32_t v = uint32_t{bytes[i]} << 16 | (i + 1 < length ? uint32_t{bytes[i + 1]} << 8 : 0);
        out->push_back(base64_digits[(v >> 18) & 63]);
        out->push_back(base64_digits[(v >> 12) & 63]);
        out->push_back(i + 1 < length ? base64_digits[(v >> 6) & 63] : '=');
        out->push_back('=');
    }
}

// The kitty protocol takes at most 4096 bytes of base64 in one escape sequence.
constexpr size_t kitty_chunk = 4096;
constexpr uint32_t kitty_first_image = 0x52540000;  // "RT": ids of our own, far from the small ones

}  // namespace

void append_sixel_band(const uint8_t (&plane)[screen_height_px][screen_width_px], int row, int first, int last,
                       int cell_width, int cell_height, std::string* out) {
    const int cells = last - first + 1;
    const int width = cells * cell_width;
    // Where each pixel of the band comes from: the nearest pixel of the cell's 8 x 16.
    static std::vector<uint16_t> from_x;
    from_x.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        from_x[x] = static_cast<uint16_t>((first + x / cell_width) * cell_width_px + (x % cell_width) * cell_width_px / cell_width);

    // Background 1: the pixels of no sixel are left as they are. The raster attributes give a
    // square pixel and the size.
    out->append("\x1bP0;1;0q\"1;1;");
    append_number(out, width);
    out->push_back(';');
    append_number(out, cell_height);
    for (int c = 0; c < colours; ++c) {
        out->push_back('#');
        append_number(out, c);
        out->append(";2;");
        append_number(out, percent(colour_rgb[c], 16));
        out->push_back(';');
        append_number(out, percent(colour_rgb[c], 8));
        out->push_back(';');
        append_number(out, percent(colour_rgb[c], 0));
    }
    static std::vector<uint8_t> sixels;
    sixels.resize(static_cast<size_t>(colours) * width);  // cleared for each sixel row below
    for (int top = 0; top < cell_height; top += sixel_height) {
        std::fill(sixels.begin(), sixels.end(), 0);
        unsigned used = 0;
        for (int k = 0; k < sixel_height && top + k < cell_height; ++k) {
            const uint8_t* source = plane[row * cell_height_px + (top + k) * cell_height_px / cell_height];
            for (int x = 0; x < width; ++x) {
                const int c = source[from_x[x]] & (colours - 1);
                sixels[static_cast<size_t>(c) * width + x] |= static_cast<uint8_t>(1 << k);
                used |= 1u << c;
            }
        }
        bool first_colour = true;
        for (int c = 0; c < colours; ++c) {
            if (!(used & (1u << c))) continue;
            if (!first_colour) out->push_back('$');  // back to the start of the sixel row
            first_colour = false;
            out->push_back('#');
            append_number(out, c);
            append_sixels(&sixels[static_cast<size_t>(c) * width], width, out);
        }
        if (top + sixel_height < cell_height) out->push_back('-');  // the next sixel row
    }
    out->append("\x1b\\");
}

uint32_t kitty_band_image(int row) { return kitty_first_image + static_cast<uint32_t>(row); }

void append_kitty_band(const uint8_t (&plane)[screen_height_px][screen_width_px], int row, int columns,
                       std::string* out) {
    constexpr int band_bytes = screen_width_px * cell_height_px * 3;
    static uint8_t rgb[band_bytes];
    uint8_t* p = rgb;
    for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            const uint32_t colour = colour_rgb[plane[y][x] & (colours - 1)];
            *p++ = static_cast<uint8_t>(colour >> 16);
            *p++ = static_cast<uint8_t>(colour >> 8);
            *p++ = static_cast<uint8_t>(colour);
        }
    append_kitty_rgb({rgb, screen_width_px, cell_height_px}, kitty_band_image(row), columns, 1, out);
}

void append_kitty_rgb(const rgb_picture& picture, uint32_t id, int columns, int rows, std::string* out) {
    const size_t bytes = size_t(picture.width) * picture.height * 3;
    static std::vector<uint8_t> packed;
    uLongf packed_length = compressBound(bytes);
    packed.resize(packed_length);
    static std::string text;
    text.clear();
    if (compress2(packed.data(), &packed_length, picture.rgb, bytes, Z_BEST_SPEED) == Z_OK) {
        append_base64(packed.data(), packed_length, &text);
    } else {
        packed_length = 0;  // not compressed: the protocol takes the pixels as they are
        append_base64(picture.rgb, bytes, &text);
    }

    // Transmitted and placed at once; a new image of the same id and placement replaces the old.
    // The cursor stays where it is (C=1) and the terminal answers nothing (q=2).
    for (size_t at = 0; at < text.size() || at == 0; at += kitty_chunk) {
        const bool more = at + kitty_chunk < text.size();
        out->append("\x1b_G");
        if (at == 0) {
            out->append("a=T,f=24,s=");
            append_number(out, picture.width);
            out->append(",v=");
            append_number(out, picture.height);
            if (packed_length) out->append(",o=z");
            out->append(",i=");
            out->append(std::to_string(id));
            out->append(",p=1,c=");
            append_number(out, columns);
            out->append(",r=");
            append_number(out, rows);
            out->append(",C=1,q=2,z=");
            out->append(std::to_string(kitty_under_backgrounds));
            out->push_back(',');
        }
        out->append(more ? "m=1;" : "m=0;");
        out->append(text, at, kitty_chunk);
        out->append("\x1b\\");
    }
}

namespace {

// The colours of a picture as sixel colour registers: each colour its own while registers are
// left, then the nearest of those taken.
struct sixel_palette {
    static constexpr int most_registers = 256;
    std::vector<uint32_t> colours;

    int register_of(uint32_t rgb) {
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == rgb) return static_cast<int>(i);
        if (colours.size() < most_registers) {
            colours.push_back(rgb);
            return static_cast<int>(colours.size() - 1);
        }
        int best = 0;
        long best_distance = -1;
        for (size_t i = 0; i < colours.size(); ++i) {
            long distance = 0;
            for (int shift : {16, 8, 0}) {
                const long d = long((colours[i] >> shift) & 0xFF) - long((rgb >> shift) & 0xFF);
                distance += d * d;
            }
            if (best_distance < 0 || distance < best_distance) best = static_cast<int>(i), best_distance = distance;
        }
        return best;
    }
};

uint32_t rgb_at(const rgb_picture& picture, int x, int y) {
    const uint8_t* p = picture.rgb + (size_t(y) * picture.width + x) * 3;
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

}  // namespace

void append_sixel_rgb(const rgb_picture& picture, int columns, int rows, int cell_width, int cell_height,
                      std::string* out) {
    const int width = columns * cell_width, height = rows * cell_height;
    // Each pixel of the image as a register, the picture's nearest pixel.
    std::vector<uint16_t> registers(size_t(width) * height);
    sixel_palette palette;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            registers[size_t(y) * width + x] = static_cast<uint16_t>(
                palette.register_of(rgb_at(picture, x * picture.width / width, y * picture.height / height)));
    out->append("\x1b" "P0;1;0q\"1;1;");
    append_number(out, width);
    out->push_back(';');
    append_number(out, height);
    for (size_t c = 0; c < palette.colours.size(); ++c) {
        out->push_back('#');
        append_number(out, static_cast<int>(c));
        out->append(";2;");
        append_number(out, percent(palette.colours[c], 16));
        out->push_back(';');
        append_number(out, percent(palette.colours[c], 8));
        out->push_back(';');
        append_number(out, percent(palette.colours[c], 0));
    }
    std::vector<uint8_t> sixels(palette.colours.size() * width);
    std::vector<bool> used(palette.colours.size());
    for (int top = 0; top < height; top += sixel_height) {
        std::fill(sixels.begin(), sixels.end(), 0);
        std::fill(used.begin(), used.end(), false);
        for (int k = 0; k < sixel_height && top + k < height; ++k)
            for (int x = 0; x < width; ++x) {
                const int c = registers[size_t(top + k) * width + x];
                sixels[size_t(c) * width + x] |= static_cast<uint8_t>(1 << k);
                used[c] = true;
            }
        bool first_colour = true;
        for (size_t c = 0; c < palette.colours.size(); ++c) {
            if (!used[c]) continue;
            if (!first_colour) out->push_back('$');
            first_colour = false;
            out->push_back('#');
            append_number(out, static_cast<int>(c));
            append_sixels(&sixels[c * width], width, out);
        }
        if (top + sixel_height < height) out->push_back('-');
    }
    out->append("\x1b\\");
}
