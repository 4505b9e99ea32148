/*
 * Draws a known screen into the machine's planes and checks what a snapshot makes of it: the text
 * as UTF-8, the attributes as letters, and the files written to a folder. The planes are shared by
 * the tests, so those that take a snapshot first draw the same screen afresh. The file test
 * compares the written text and attributes with the converters' own results, which the tests
 * before it check by value.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/snapshot.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_plane.h"
#include "tests/temporary_folder.h"

namespace {

machine_planes machine;
damage_marks damage;

std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string line_of(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n; ++i) std::getline(in, line);
    return line;
}

// The screen of the tests: a line of mixed text on row 2, a control byte on row 3, and a
// couple of graphics pixels.
void draw_fixture() {
    reset_planes(machine, damage);
    text_clear(machine, damage);
    text_set_position(machine, damage, 2, 3);
    text_set_attribute(machine, damage, 13);
    const char row2[] = "A\\~漢ｱ ";  // stored as code page 932
    // The size without the closing NUL is 7 bytes and fills 7 cells: three ASCII, two for the
    // kanji, one for the kana and one for the space.
    text_write(machine, damage, row2, sizeof row2 - 1);
    machine.text[2][0].byte = 0x07;
    machine.text[2][0].attribute = 31;
    // The first and last pixels, to show up in the plane file at offsets 0 and 399 * 640 + 639 =
    // 255999.
    machine.graphics[0][0] = 4;
    machine.graphics[399][639] = 7;
}

TEST(HeadlessSnapshot, TextIsUtf8WithDoubleByteAndKanaAndTrimmedLines) {
    draw_fixture();
    std::string text = text_plane_as_utf8(machine);
    EXPECT_EQ(line_of(text, 0), "");
    EXPECT_EQ(line_of(text, 1), utf8(u8"  A\\~漢ｱ"));
    EXPECT_EQ(line_of(text, 2), "");
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // One LF for each of the 25 rows, the last and the empty ones included.
    EXPECT_EQ(lines, 25u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(HeadlessSnapshot, AttributesAreOneLetterPerCell) {
    draw_fixture();
    std::string attr = text_attributes_as_letters(machine);
    // Unlike the text, these lines are not trimmed: 80 letters and an LF make 81 bytes a row.
    ASSERT_EQ(attr.size(), 25u * 81);
    // Values above 9 go on as letters, so 13 is D and 31 is V. The seven Ds cover both halves of
    // the kanji and the trailing space that the text drops.
    EXPECT_EQ(line_of(attr, 1).substr(0, 10), "77DDDDDDD7");
    EXPECT_EQ(line_of(attr, 2)[0], 'V');
    EXPECT_EQ(line_of(attr, 24), std::string(80, '7'));
}

TEST(HeadlessSnapshot, WritesTheFourFilesAndNoTemporaryOnes) {
    draw_fixture();
    temporary_folder folder("snaps");
    std::string error;
    ASSERT_TRUE(write_snapshot(machine, folder.path, "shot", &error)) << error;

    std::string plane = read_file(folder / "shot.plane");
    // One byte per pixel, 640 by 400.
    ASSERT_EQ(plane.size(), 256000u);
    EXPECT_EQ(plane[0], 4);
    EXPECT_EQ(plane[255999], 7);
    EXPECT_EQ(plane[1], 0);
    EXPECT_EQ(read_file(folder / "shot.txt"), text_plane_as_utf8(machine));
    EXPECT_EQ(read_file(folder / "shot.attr"), text_attributes_as_letters(machine));
    EXPECT_EQ(read_file(folder / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

    int files = 0;
    DIR* d = opendir(folder.path.c_str());
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(files, 4);
}

TEST(HeadlessSnapshot, UnwritableFolderIsReportedWithTheCause) {
    draw_fixture();
    std::string error;
    // Folders cannot be made in /proc, not even by root, so this fails for every user.
    EXPECT_FALSE(write_snapshot(machine, "/proc/self/no-such-folder", "shot", &error));
    EXPECT_NE(error.find("/proc/self/no-such-folder/shot.png"), std::string::npos) << error;
    // status is a file, so no folder can be made beneath it.
    EXPECT_FALSE(make_snapshot_folder("/proc/self/status/x", &error));
    EXPECT_NE(error.find("/proc/self/status/x"), std::string::npos) << error;
}

}  // namespace
