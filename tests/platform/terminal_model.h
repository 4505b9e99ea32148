// A small terminal for the frame tests: it takes what the frame sends (cursor moves, colours,
// scrolling, clearing, the title, UTF-8 text with line wrap off) and keeps the grid of cells a
// terminal would show, drawing East Asian ambiguous signs one or two columns wide as told. Like
// xterm and tmux, writing over either half of a two-column character blanks the other half.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp932_utf8.h"
#include "platform/utf8.h"

struct model_cell {
    std::string text;  // "" for the right half of a two-column character
    int foreground = -1, background = -1;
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

    terminal_model(int w, int h, int ambiguous) : width(w), height(h), ambiguous_columns(ambiguous) { clear(); }

    void clear() { grid.assign(height, std::vector<model_cell>(width, model_cell{" ", -1, -1})); }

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
        grid[row][column] = {text, foreground, background};
        if (n == 2) grid[row][column + 1] = {"", foreground, background};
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
            case 'J': clear(); break;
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
