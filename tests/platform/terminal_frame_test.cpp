#include "platform/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"

namespace {

machine_state machine;

void put_text(int row, int column, const char* cp932, uint8_t attribute) {
    for (size_t i = 0; cp932[i]; ++i) {
        text_cell& cell = machine.text[row - 1][column - 1 + i];
        uint8_t b = static_cast<uint8_t>(cp932[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
        cell = {b, attribute, lead ? cell_lead : cell_single};
        if (lead) {
            ++i;
            machine.text[row - 1][column - 1 + i] = {static_cast<uint8_t>(cp932[i]), attribute, cell_trail};
        }
    }
    machine_changed(machine);
}

void fill_cell_pixels(int row, int column, int count, uint8_t colour) {
    for (int i = 0; i < count; ++i)
        machine.graphics[(row - 1) * cell_height_px + i / cell_width_px][(column - 1) * cell_width_px + i % cell_width_px] =
            colour;
}

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TerminalFrame, AnsiColoursSwapRedAndBlue) {
    const uint8_t ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (uint8_t c = 0; c < 8; ++c) EXPECT_EQ(ansi_colour(c), ansi[c]) << int(c);
}

TEST(TerminalFrame, CellBackgroundIsTheCommonestColourCoveringAQuarter) {
    reset_machine(machine);
    machine.graphics_shown = true;
    fill_cell_pixels(1, 1, 32, blue);              // exactly a quarter
    fill_cell_pixels(1, 2, 31, blue);              // just less
    fill_cell_pixels(1, 3, 40, red);               // red 40, then green 30 over the first pixels
    fill_cell_pixels(1, 3, 30, green);
    fill_cell_pixels(2, 80, 128, white);           // the whole cell, bottom right of row 2
    for (int x = 0; x < 640; x += 2) machine.graphics[399][x] = cyan;  // 4 pixels per cell
    uint8_t backgrounds[text_rows][text_columns];
    approximate_cell_backgrounds(machine, backgrounds);
    EXPECT_EQ(backgrounds[0][0], ansi_colour(blue));
    EXPECT_EQ(backgrounds[0][1], 0);
    EXPECT_EQ(backgrounds[0][2], 0);  // red 10 left, green 30: neither covers a quarter
    EXPECT_EQ(backgrounds[1][79], ansi_colour(white));
    EXPECT_EQ(backgrounds[1][78], 0);
    EXPECT_EQ(backgrounds[24][5], 0);

    fill_cell_pixels(1, 3, 40, red);
    approximate_cell_backgrounds(machine, backgrounds);
    EXPECT_EQ(backgrounds[0][2], ansi_colour(red));

    // Text mode hides the graphics.
    machine.graphics_shown = false;
    approximate_cell_backgrounds(machine, backgrounds);
    EXPECT_EQ(backgrounds[0][0], 0);
    EXPECT_EQ(backgrounds[1][79], 0);
}

TEST(TerminalFrame, TextInUtf8WithColourCodesOnlyWhereTheyChange) {
    reset_machine(machine);
    machine.graphics_shown = true;
    put_text(1, 1, "漢A", 5);     // magenta: ANSI 35
    put_text(1, 4, "ｱ", 5);
    put_text(2, 1, "B", 12);      // red, reversed
    put_text(2, 2, "C", 20);      // red, blinking
    fill_cell_pixels(3, 1, 128, blue);
    machine.cursor_shown = false;

    std::string frame;
    build_terminal_frame(machine, &frame, 80, 25, nullptr);
    EXPECT_EQ(occurrences(frame, utf8(u8"漢")), 1u);
    EXPECT_NE(frame.find(utf8(u8"\x1b[1;1H\x1b[35;40m漢Aｱ  ")), std::string::npos);
    // Row 2: reverse red, then turning reverse off needs a reset; the blanks after it keep
    // blinking, which shows nothing.
    EXPECT_NE(frame.find("\x1b[2;1H\x1b[31;7mB\x1b[0;31;40;5mC   "), std::string::npos);
    // Row 3: the blue background of the first cell and back to black.
    EXPECT_NE(frame.find("\x1b[3;1H\x1b[44m \x1b[40m "), std::string::npos);
    // The reset at the start and the end, and the five changes above: nothing per cell.
    EXPECT_EQ(occurrences(frame, "m"), 7u);
    EXPECT_EQ(frame.find("\x1b[?25h"), std::string::npos);

    machine.cursor_shown = true;
    machine.text_row = 5;
    machine.text_column = 7;
    frame.clear();
    build_terminal_frame(machine, &frame, 80, 25, nullptr);
    EXPECT_EQ(frame.substr(frame.size() - 12), "\x1b[5;7H\x1b[?25h");
}

TEST(TerminalFrame, AmbiguousWidthCharactersGetTheirColumnBack) {
    reset_machine(machine);
    put_text(1, 1, "■X", 7);  // ■ is one column wide in many terminals
    std::string frame;
    build_terminal_frame(machine, &frame, 80, 25, nullptr);
    EXPECT_NE(frame.find(utf8(u8"■\x1b[3GX")), std::string::npos);
}

TEST(TerminalFrame, SmallTerminalGetsWhatFitsAndANote) {
    reset_machine(machine);
    put_text(1, 1, "abcdefghij", 7);
    put_text(2, 10, "漢", 7);  // straddles the edge of a 10-column terminal
    put_text(20, 1, "hidden", 7);
    std::string frame;
    build_terminal_frame(machine, &frame, 10, 12, nullptr);
    EXPECT_EQ(frame.find("hidden"), std::string::npos);
    EXPECT_EQ(frame.find(utf8(u8"漢")), std::string::npos);
    EXPECT_NE(frame.find("abcdefghij"), std::string::npos);
    EXPECT_EQ(frame.find("abcdefghijk"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[12;1H\x1b[0;30;43mThis termi\x1b[K"), std::string::npos);
    EXPECT_EQ(frame.find("\x1b[13;"), std::string::npos);
}

}  // namespace
