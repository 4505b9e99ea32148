// A small terminal for the frame tests: it takes what the frame sends (cursor moves, colours,
// scrolling, clearing, the title, UTF-8 text with line wrap off) and keeps the grid of cells a
// terminal would show, drawing East Asian ambiguous signs one or two columns wide as told. Like
// xterm and tmux, writing over either half of a two-column character blanks the other half.
// It draws pixels too, in cells of cell_width x cell_height: sixel images over the cells they
// cover, which a character written into a cell takes back (as xterm, mlterm and WezTerm do),
// and kitty images placed under the text, which it keeps apart and composes when asked.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/compose.h"
#include "platform/text/cp932_utf8.h"
#include "platform/text/utf8.h"

struct model_cell {
    std::string text;  // "" for the right half of a two-column character
    int foreground = -1, background = -1;
    bool pixels = false;  // shows a sixel image's pixels, not the character
};

// A kitty image and where it is placed.
struct model_image {
    int width = 0, height = 0;
    std::vector<int> colours;  // machine colour numbers, row by row; -1 for one of no machine colour
    bool placed = false;
    int row = 0, column = 0, columns = 0, rows = 0, z = 0;
};

struct terminal_model {
    int width, height;
    int ambiguous_columns;  // 1 or 2
    std::vector<std::vector<model_cell>> grid;
    int row = 0, column = 0;
    int foreground = -1, background = -1;
    bool cursor_visible = true;
    std::string title;
    std::string unknown;  // sequences the model does not know, for the test to show

    // Pixels: the colour number of each of the screen's pixels drawn in sixels (-1 where none
    // was), the kitty images by their id, and what the model found wrong with the images.
    int cell_width = 8, cell_height = 16;
    std::vector<int> sixel_pixels;
    std::map<uint32_t, model_image> images;
    std::string image_faults;
    std::string kitty_data, kitty_keys;  // of an image sent in parts, so far

    terminal_model(int w, int h, int ambiguous, int cell_w = 8, int cell_h = 16)
        : width(w), height(h), ambiguous_columns(ambiguous), cell_width(cell_w), cell_height(cell_h) {
        clear();
        sixel_pixels.assign(static_cast<size_t>(width * cell_width * height * cell_height), -1);
    }

    void clear() { grid.assign(height, std::vector<model_cell>(width, model_cell{" ", -1, -1})); }

    int& sixel_pixel(int x, int y) { return sixel_pixels[static_cast<size_t>(y * width * cell_width + x)]; }

    // The machine colour of an RGB value, or -1.
    static int colour_of_rgb(uint32_t rgb) {
        for (int c = 0; c < 8; ++c)
            if (colour_rgb[c] == rgb) return c;
        return -1;
    }
    static int percent(uint32_t rgb, int shift) { return static_cast<int>(((rgb >> shift) & 0xFF) * 100 / 255); }

    // DCS P1;P2;P3 q "Pan;Pad;Ph;Pv #c;2;r;g;b ... sixels $ - !n ... ST, drawn at the cursor.
    void sixel(const std::string& body) {
        const size_t q = body.find('q');
        if (q == std::string::npos) return;
        const int x0 = column * cell_width, y0 = row * cell_height;
        int x = 0, y = 0, colour = -1, declared_width = 0, declared_height = 0;
        int registers[256];
        for (int& r : registers) r = -1;
        size_t i = q + 1;
        auto number = [&]() {
            int n = 0;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9') n = n * 10 + (body[i++] - '0');
            return n;
        };
        int bottom = 0;
        while (i < body.size()) {
            const char c = body[i];
            if (c == '"') {
                ++i;
                std::vector<int> p;
                while (true) {
                    p.push_back(number());
                    if (i < body.size() && body[i] == ';') ++i; else break;
                }
                if (p.size() == 4) declared_width = p[2], declared_height = p[3];
            } else if (c == '#') {
                ++i;
                const int reg = number();
                if (i < body.size() && body[i] == ';') {
                    ++i;
                    std::vector<int> p;
                    while (true) {
                        p.push_back(number());
                        if (i < body.size() && body[i] == ';') ++i; else break;
                    }
                    if (p.size() == 4 && p[0] == 2 && reg < 256)
                        for (int m = 0; m < 8; ++m)
                            if (percent(colour_rgb[m], 16) == p[1] && percent(colour_rgb[m], 8) == p[2] &&
                                percent(colour_rgb[m], 0) == p[3])
                                registers[reg] = m;
                }
                colour = reg < 256 ? registers[reg] : -1;
            } else if (c == '$') {
                x = 0, ++i;
            } else if (c == '-') {
                x = 0, y += 6, ++i;
            } else if (c == '!' || (c >= '?' && c <= '~')) {
                int repeat = 1;
                if (c == '!') {
                    ++i;
                    repeat = number();
                }
                if (i >= body.size()) break;
                const int bits = body[i++] - '?';
                for (int n = 0; n < repeat; ++n, ++x)
                    for (int k = 0; k < 6; ++k) {
                        if (!(bits & (1 << k))) continue;
                        const int px = x0 + x, py = y0 + y + k;
                        if (px >= width * cell_width || py >= height * cell_height) {
                            image_faults += "sixel pixel off the screen\n";
                            continue;
                        }
                        if (colour < 0) image_faults += "sixel in a colour of no register\n";
                        sixel_pixel(px, py) = colour;
                        if (py + 1 > bottom) bottom = py + 1;
                    }
            } else {
                ++i;
            }
        }
        // The cells under the image's declared size show its pixels.
        const int last_row = (y0 + declared_height - 1) / cell_height, last_column = (x0 + declared_width - 1) / cell_width;
        if (last_row >= height - 1) image_faults += "a sixel image reaches the last row, which scrolls the screen\n";
        for (int r = row; r <= last_row && r < height; ++r)
            for (int col = column; col <= last_column && col < width; ++col) grid[r][col].pixels = true;
        if (bottom > y0 + declared_height + 5) image_faults += "sixels below the declared size\n";
    }

    static std::vector<uint8_t> base64(const std::string& text) {
        std::vector<uint8_t> out;
        uint32_t v = 0;
        int bits = 0;
        for (char c : text) {
            int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+' ? 62 : c == '/' ? 63 : -1;
            if (d < 0) continue;
            v = v << 6 | static_cast<uint32_t>(d);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<uint8_t>(v >> bits));
            }
        }
        return out;
    }

    static std::map<std::string, std::string> keys_of(const std::string& control) {
        std::map<std::string, std::string> keys;
        size_t at = 0;
        while (at < control.size()) {
            size_t comma = control.find(',', at);
            if (comma == std::string::npos) comma = control.size();
            const std::string pair = control.substr(at, comma - at);
            const size_t equals = pair.find('=');
            if (equals != std::string::npos) keys[pair.substr(0, equals)] = pair.substr(equals + 1);
            at = comma + 1;
        }
        return keys;
    }

    // APC G keys ; payload ST of the kitty graphics protocol: transmit and place, or delete.
    void kitty(const std::string& body) {
        const size_t semicolon = body.find(';');
        const std::string control = body.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
        const std::string payload = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
        std::map<std::string, std::string> keys = keys_of(control);
        if (kitty_keys.empty() && keys.count("a") == 0 && keys.count("m") == 0) return;
        if (kitty_data.empty() && kitty_keys.empty()) kitty_keys = control;
        kitty_data += payload;
        if (keys["m"] == "1") return;
        keys = keys_of(kitty_keys);
        const std::string data = kitty_data;
        kitty_keys.clear();
        kitty_data.clear();
        if (keys["a"] == "d") {
            images.clear();
            return;
        }
        if (keys["a"] != "T" || keys["f"] != "24") {
            image_faults += "a kitty command the model does not know: " + kitty_keys + "\n";
            return;
        }
        model_image image;
        image.width = std::stoi(keys["s"]);
        image.height = std::stoi(keys["v"]);
        std::vector<uint8_t> bytes = base64(data);
        std::vector<uint8_t> rgb(static_cast<size_t>(image.width * image.height * 3));
        if (keys["o"] == "z") {
            uLongf length = rgb.size();
            if (uncompress(rgb.data(), &length, bytes.data(), bytes.size()) != Z_OK || length != rgb.size())
                image_faults += "a kitty image that does not unpack\n";
        } else if (bytes.size() == rgb.size()) {
            rgb = bytes;
        } else {
            image_faults += "a kitty image of the wrong size\n";
        }
        for (size_t p = 0; p + 2 < rgb.size(); p += 3)
            image.colours.push_back(colour_of_rgb(uint32_t{rgb[p]} << 16 | uint32_t{rgb[p + 1]} << 8 | rgb[p + 2]));
        image.placed = true;
        image.row = row;
        image.column = column;
        image.columns = std::stoi(keys["c"]);
        image.rows = std::stoi(keys["r"]);
        image.z = std::stoi(keys["z"]);
        if (keys["C"] != "1") image_faults += "a kitty image that moves the cursor\n";
        if (keys["q"] != "2") image_faults += "a kitty image the terminal would answer\n";
        images[static_cast<uint32_t>(std::stoul(keys["i"]))] = image;
    }

    // The colour of the screen's pixel (x, y) that the kitty images give it; -1 where none does.
    int kitty_pixel(int x, int y) const {
        int colour = -1;
        for (const auto& [id, image] : images) {
            const int left = image.column * cell_width, top = image.row * cell_height;
            const int w = image.columns * cell_width, h = image.rows * cell_height;
            if (x < left || y < top || x >= left + w || y >= top + h) continue;
            colour = image.colours[static_cast<size_t>((y - top) * image.height / h * image.width +
                                                       (x - left) * image.width / w)];
        }
        return colour;
    }

    // The East Asian ambiguous characters this program sends: everything below U+1100 that is
    // not ASCII, the punctuation, arrows, maths, shapes and box drawing of U+2000-U+27FF, and the
    // circled numbers and such of U+2460-U+24FF; the quadrants, the right half block and the
    // light shade are neutral.
    static bool ambiguous(uint32_t cp) {
        if (cp == 0x2590 || cp == 0x2591 || (cp >= 0x2596 && cp <= 0x259F)) return false;
        if (cp >= 0x2574 && cp <= 0x257F) return false;
        return (cp >= 0xA1 && cp < 0x1100) || (cp >= 0x2010 && cp <= 0x27FF);
    }

    int columns_of(uint32_t cp) const {
        if (is_wide_code_point(cp)) return 2;
        return ambiguous(cp) ? ambiguous_columns : 1;
    }

    // Blanks the other half of a two-column character that cell (row, c) is half of.
    void break_pair(int c) {
        std::vector<model_cell>& line = grid[row];
        if (line[c].text.empty() && c > 0) line[c - 1].text = " ";
        if (c + 1 < width && !line[c].text.empty() && line[c + 1].text.empty()) line[c + 1].text = " ";
    }

    void put(const std::string& text, uint32_t cp) {
        const int n = columns_of(cp);
        if (column + n > width) {  // line wrap is off: the last column takes it, if anything
            column = width - n;
            if (column < 0) return;
        }
        for (int i = 0; i < n; ++i) break_pair(column + i);
        grid[row][column] = {text, foreground, background, false};
        if (n == 2) grid[row][column + 1] = {"", foreground, background, false};
        column += n;
        if (column >= width) column = width - 1;
    }

    static std::vector<int> numbers(const std::string& p) {
        std::vector<int> out;
        int value = 0;
        bool any = false;
        for (char c : p) {
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                any = true;
            } else if (c == ';') {
                out.push_back(any ? value : 0);
                value = 0;
                any = false;
            }
        }
        if (any || !out.empty()) out.push_back(any ? value : 0);
        return out;
    }

    void rendition(const std::vector<int>& p) {
        if (p.empty()) foreground = background = -1;
        for (size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            if (v == 0) {
                foreground = background = -1;
            } else if (v == 39) {
                foreground = -1;
            } else if (v == 49) {
                background = -1;
            } else if (v >= 30 && v <= 37) {
                foreground = v - 30;
            } else if (v >= 40 && v <= 47) {
                background = v - 40;
            } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                const int ansi = (p[i + 2] ? 1 : 0) | (p[i + 3] ? 2 : 0) | (p[i + 4] ? 4 : 0);
                (v == 38 ? foreground : background) = ansi;
                i += 4;
            }
        }
    }

    void scroll(int by) {
        for (auto& [id, image] : images) image.row -= by;
        const size_t row_pixels = static_cast<size_t>(width * cell_width * cell_height);
        if (by > 0) {
            sixel_pixels.erase(sixel_pixels.begin(), sixel_pixels.begin() + static_cast<long>(row_pixels));
            sixel_pixels.insert(sixel_pixels.end(), row_pixels, -1);
        } else {
            sixel_pixels.erase(sixel_pixels.end() - static_cast<long>(row_pixels), sixel_pixels.end());
            sixel_pixels.insert(sixel_pixels.begin(), row_pixels, -1);
        }
        if (by > 0) {
            grid.erase(grid.begin());
            grid.push_back(std::vector<model_cell>(width, model_cell{" ", foreground, background}));
        } else {
            grid.pop_back();
            grid.insert(grid.begin(), std::vector<model_cell>(width, model_cell{" ", foreground, background}));
        }
    }

    void control_sequence(const std::string& parameters, char final) {
        std::vector<int> p = numbers(parameters);
        auto at = [&](size_t i, int otherwise) { return i < p.size() && p[i] > 0 ? p[i] : otherwise; };
        const bool private_mode = !parameters.empty() && (parameters[0] == '?' || parameters[0] == '>');
        switch (final) {
            case 'H': row = at(0, 1) - 1, column = at(1, 1) - 1; break;
            case 'G': column = at(0, 1) - 1; break;
            case 'C': column += at(0, 1); break;
            case 'm':
                if (!private_mode) rendition(p);
                break;
            case 'J':
                clear();
                std::fill(sixel_pixels.begin(), sixel_pixels.end(), -1);
                break;
            case 'S': scroll(1); break;
            case 'T': scroll(-1); break;
            case 'h':
            case 'l':
                if (parameters == "?25") cursor_visible = final == 'h';
                break;
            case 't': break;  // the title saved or restored
            default: unknown += "CSI " + parameters + final + "\n";
        }
        if (row >= height) row = height - 1;
        if (column >= width) column = width - 1;
    }

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const uint8_t b = static_cast<uint8_t>(bytes[i]);
            if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
                control_sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (b == 0x1b && i + 1 < bytes.size() && (bytes[i + 1] == 'P' || bytes[i + 1] == '_')) {
                const size_t end = bytes.find("\x1b\\", i);
                const std::string body = bytes.substr(i + 2, end - i - 2);
                if (bytes[i + 1] == 'P') sixel(body);
                else if (!body.empty() && body[0] == 'G') kitty(body);
                else unknown += "APC " + body + "\n";
                i = end == std::string::npos ? bytes.size() : end + 2;
            } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == ']') {
                size_t end = bytes.find('\x07', i);
                const std::string body = bytes.substr(i + 2, end - i - 2);
                if (body.compare(0, 2, "2;") == 0) title = body.substr(2);
                i = end + 1;
            } else if (b == '\r') {
                column = 0, ++i;
            } else if (b == '\n') {
                if (row + 1 < height) ++row;
                ++i;
            } else if (b == '\b') {
                if (column > 0) --column;
                ++i;
            } else if (b < 0x20) {
                unknown += "control " + std::to_string(b) + "\n";
                ++i;
            } else {
                utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(bytes.data()) + i, bytes.size() - i);
                const size_t n = c.status == utf8_whole ? c.length : 1;
                put(bytes.substr(i, n), c.code_point);
                i += n;
            }
        }
    }

    // Row r as the headless text dump writes a row: the characters in order, trailing blanks cut.
    std::string text_row(int r) const {
        std::string out;
        for (const model_cell& c : grid[r]) out += c.text;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
};
