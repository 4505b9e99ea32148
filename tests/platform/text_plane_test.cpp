#include "platform/machine/text_plane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "platform/text/sjis.h"

namespace {

machine_planes machine;
damage_marks damage;

void write(const std::string& bytes) { text_write(machine, damage, bytes.data(), bytes.size()); }

const text_cell& at(int row, int column) { return machine.text[row - 1][column - 1]; }

// One row's bytes, trailing blanks trimmed.
std::string row_text(int row) {
    std::string text;
    for (int column = 1; column <= text_columns; ++column) text += static_cast<char>(at(row, column).byte);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void expect_position(int row, int column) {
    EXPECT_EQ(machine.text_row, row);
    EXPECT_EQ(machine.text_column, column);
}

// No half of a double-byte character without its other half, and the position on the plane.
void expect_consistent_plane() {
    EXPECT_GE(machine.text_row, 1);
    EXPECT_LE(machine.text_row, text_rows);
    EXPECT_GE(machine.text_column, 1);
    EXPECT_LE(machine.text_column, text_columns);
    for (int row = 1; row <= text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column) {
            const text_cell& cell = at(row, column);
            if (cell.kind == cell_lead) {
                ASSERT_LT(column, text_columns) << row;
                ASSERT_EQ(at(row, column + 1).kind, cell_trail) << row << "," << column;
                ASSERT_TRUE(is_sjis_lead(cell.byte));
                ASSERT_TRUE(is_sjis_trail(at(row, column + 1).byte));
            } else if (cell.kind == cell_trail) {
                ASSERT_GT(column, 1) << row;
                ASSERT_EQ(at(row, column - 1).kind, cell_lead) << row << "," << column;
            }
        }
}

class TextPlane : public ::testing::Test {
protected:
    void SetUp() override { reset_planes(machine, damage); }
};

TEST_F(TextPlane, WritesInTheTextColourAndMovesOn) {
    text_set_position(machine, damage, 3, 10);
    text_set_attribute(machine, damage, 13);
    const uint32_t generation = damage.generation;
    write("Ab");
    EXPECT_GT(damage.generation, generation);
    EXPECT_EQ(row_text(3), std::string(9, ' ') + "Ab");
    EXPECT_EQ(at(3, 10).attribute, 13);
    EXPECT_EQ(at(3, 11).attribute, 13);
    EXPECT_EQ(at(3, 12).attribute, 7);
    expect_position(3, 12);
}

TEST_F(TextPlane, LineEndsAndCarriageReturns) {
    text_set_position(machine, damage, 5, 20);
    write("one\ntwo\rT");
    EXPECT_EQ(row_text(5), std::string(19, ' ') + "one");
    EXPECT_EQ(row_text(6), "Two");
    expect_position(6, 2);
}

TEST_F(TextPlane, OtherControlBytesPrintNothing) {
    text_set_position(machine, damage, 2, 2);
    write(std::string("\x01\x07\x08\x09\x1B\x7F\0", 7));
    expect_position(2, 2);
    for (int column = 1; column <= text_columns; ++column) EXPECT_EQ(at(2, column).byte, ' ');
}

TEST_F(TextPlane, OutputPastColumn80WrapsOnlyWhenMoreComes) {
    text_set_position(machine, damage, 4, 1);
    write(std::string(80, 'x'));
    expect_position(4, 80);
    write("\n");  // a full row and its line end make one line, not two
    write("y");
    EXPECT_EQ(row_text(5), "y");

    text_set_position(machine, damage, 7, 79);
    write("abc");
    EXPECT_EQ(row_text(7), std::string(78, ' ') + "ab");
    EXPECT_EQ(row_text(8), "c");
    expect_position(8, 2);
}

// The wrap waiting after a full row is the machine's: a reset drops it, so a row filled anew
// after the reset fills to its end instead of wrapping early.
TEST_F(TextPlane, ResetDropsAWaitingWrap) {
    write(std::string(80, 'x'));
    reset_planes(machine, damage);
    write(std::string(80, 'y'));
    EXPECT_EQ(row_text(1), std::string(80, 'y'));
    EXPECT_EQ(row_text(2), "");
    static machine_planes other;
    damage_marks other_damage{};
    reset_planes(other, other_damage);
    text_write(other, other_damage, "z", 1);
    EXPECT_EQ(row_text(1), std::string(80, 'y')) << "each machine keeps its own text plane";
}

TEST_F(TextPlane, FillingTheBottomRightCellDoesNotScroll) {
    write("top");
    text_set_position(machine, damage, 25, 71);
    write(std::string(10, '-'));
    EXPECT_EQ(row_text(1), "top");
    EXPECT_EQ(row_text(25), std::string(70, ' ') + std::string(10, '-'));
    expect_position(25, 80);
}

TEST_F(TextPlane, PastRow25TheTextScrollsAndTheGraphicsStay) {
    machine.graphics[0][0] = 5;
    machine.graphics[399][639] = 3;
    write("first");
    text_set_position(machine, damage, 2, 1);
    write("second");
    text_set_position(machine, damage, 25, 1);
    text_set_attribute(machine, damage, 12);
    write("last\nnew");
    EXPECT_EQ(row_text(1), "second");
    EXPECT_EQ(row_text(24), "last");
    EXPECT_EQ(at(24, 1).attribute, 12);
    EXPECT_EQ(row_text(25), "new");
    EXPECT_EQ(at(25, 5).attribute, 7);  // the row that came in is blank in white
    expect_position(25, 4);
    EXPECT_EQ(machine.graphics[0][0], 5);
    EXPECT_EQ(machine.graphics[399][639], 3);

    text_set_position(machine, damage, 25, 80);
    write("xy");  // wraps at the bottom row: one more scroll
    EXPECT_EQ(row_text(24), "new" + std::string(76, ' ') + "x");
    EXPECT_EQ(row_text(25), "y");
}

TEST_F(TextPlane, DoubleByteCharactersTakeTwoCells) {
    text_set_position(machine, damage, 1, 1);
    write("漢字A");
    const std::string kan = "漢";
    ASSERT_EQ(kan.size(), 2u);
    EXPECT_EQ(at(1, 1).byte, static_cast<uint8_t>(kan[0]));
    EXPECT_EQ(at(1, 1).kind, cell_lead);
    EXPECT_EQ(at(1, 2).byte, static_cast<uint8_t>(kan[1]));
    EXPECT_EQ(at(1, 2).kind, cell_trail);
    EXPECT_EQ(at(1, 3).kind, cell_lead);
    EXPECT_EQ(at(1, 5).byte, 'A');
    EXPECT_EQ(at(1, 5).kind, cell_single);
    expect_position(1, 6);
}

TEST_F(TextPlane, DoubleByteCharactersAtTheRowEnd) {
    // Starting in column 79 it fits; the next output goes to the following row.
    text_set_position(machine, damage, 3, 79);
    write("漢A");
    EXPECT_EQ(at(3, 79).kind, cell_lead);
    EXPECT_EQ(at(3, 80).kind, cell_trail);
    EXPECT_EQ(row_text(4), "A");

    // Starting in column 80 it moves to the next row and column 80 is blanked.
    text_set_position(machine, damage, 6, 1);
    write(std::string(80, '#'));
    text_set_position(machine, damage, 6, 80);
    write("字");
    EXPECT_EQ(at(6, 80).byte, ' ');
    EXPECT_EQ(at(6, 80).kind, cell_single);
    EXPECT_EQ(at(7, 1).kind, cell_lead);
    EXPECT_EQ(at(7, 2).kind, cell_trail);
    expect_position(7, 3);

    // In the bottom right corner it scrolls the plane.
    text_set_position(machine, damage, 25, 80);
    write("字");
    EXPECT_EQ(at(24, 80).byte, ' ');
    EXPECT_EQ(at(25, 1).kind, cell_lead);
    expect_consistent_plane();
}

TEST_F(TextPlane, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
    struct overwrite_case {
        int column;
        std::string text;
        std::string expected_row;
    };
    // The row starts out as "漢字漢字" in columns 1-8.
    const overwrite_case cases[] = {
        {1, "a", "a 字漢字"},       // lead half
        {2, "b", " b字漢字"},       // trail half
        {2, "字", " 字 漢字"},     // one cell to the right: both characters lose a half
        {4, "xy", "漢 xy 字"},
        {8, "ん", "漢字漢 ん"},   // trail of the last character
    };
    for (const auto& c : cases) {
        reset_planes(machine, damage);
        write("漢字漢字");
        text_set_position(machine, damage, 1, c.column);
        write(c.text);
        SCOPED_TRACE(c.column);
        expect_consistent_plane();
        EXPECT_EQ(row_text(1), c.expected_row);
    }
}

TEST_F(TextPlane, LoneLeadBytesShowAsOneBlankCell) {
    struct lone_case {
        std::string bytes;
        std::string expected_row;
        int column_after;
    };
    const lone_case cases[] = {
        {"ab\x81", "ab ", 4},           // at the end of the output
        {"\x81" "1z", " 1z", 4},        // before a byte that is no trail byte
        {"\x9F\x7F" "c", " c", 3},      // 0x7F is never a trail byte (and prints nothing itself)
        {"\xE0\n", " ", 1},             // before a line end, which still ends the line
        {"\x80\xA0\xFD\xFF", "    ", 5},  // bytes that are no character still take their cell
    };
    for (const auto& c : cases) {
        reset_planes(machine, damage);
        text_set_position(machine, damage, 10, 1);
        write(std::string(12, '='));
        text_set_position(machine, damage, 10, 1);
        write(c.bytes);
        SCOPED_TRACE(c.expected_row);
        expect_consistent_plane();
        EXPECT_EQ(row_text(10), c.expected_row + std::string(12 - c.expected_row.size(), '='));
        EXPECT_EQ(machine.text_column, c.column_after);
    }
    // A lead byte that ends one write and a trail byte that starts the next do not join.
    reset_planes(machine, damage);
    write("\x8A");
    write("\xBF");
    EXPECT_EQ(at(1, 1).kind, cell_single);
    EXPECT_EQ(at(1, 1).byte, ' ');
    EXPECT_EQ(at(1, 2).kind, cell_single);
}

TEST_F(TextPlane, PositionAndAttributeAreClamped) {
    const struct {
        int row, column, expected_row, expected_column;
    } positions[] = {{0, 0, 1, 1}, {-5, 40, 1, 40}, {26, 81, 25, 80}, {1000, -1000, 25, 1}, {12, 34, 12, 34}};
    for (const auto& p : positions) {
        text_set_position(machine, damage, p.row, p.column);
        expect_position(p.expected_row, p.expected_column);
    }
    const struct {
        int given, kept;
    } attributes[] = {{0, 0}, {31, 31}, {32, 7}, {-1, 7}, {255, 7}, {24, 24}};
    int previous = machine.text_attribute;
    for (const auto& a : attributes) {
        EXPECT_EQ(text_set_attribute(machine, damage, a.given), previous);
        EXPECT_EQ(machine.text_attribute, a.kept);
        previous = a.kept;
    }
}

TEST_F(TextPlane, ClearEmptiesEveryCell) {
    text_set_attribute(machine, damage, 9);
    text_set_position(machine, damage, 12, 40);
    write("字 text");
    text_clear(machine, damage);
    for (int row = 1; row <= text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column) {
            ASSERT_EQ(at(row, column).byte, ' ');
            ASSERT_EQ(at(row, column).attribute, 7);
            ASSERT_EQ(at(row, column).kind, cell_single);
        }
    expect_position(1, 1);
}

// Every pair of bytes, written at the row end over double-byte characters, keeps the plane whole
// and touches nothing beyond the cells it can reach.
TEST_F(TextPlane, AnyBytePairKeepsThePlaneConsistent) {
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; trail += (lead >= 0x80 ? 1 : 17)) {
            text_clear(machine, damage);
            text_set_position(machine, damage, 24, 77);
            write("漢字");  // columns 77-80
            write("字");    // row 25, columns 1-2
            write("漢");
            text_set_position(machine, damage, 24, 78 + (lead + trail) % 3);
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            text_write(machine, damage, pair, 2);
            expect_consistent_plane();
            ASSERT_EQ(row_text(23), "") << lead << " " << trail;
            if (HasFatalFailure()) return;
        }
}

}  // namespace
