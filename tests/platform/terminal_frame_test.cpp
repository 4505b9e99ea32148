// The terminal's frame, fed to a small terminal of our own (terminal_model.h) that draws
// ambiguous signs one or two columns wide: every text cell shows what the text plane holds
// whatever the terminal's width for them, a change costs the cells it changed, and the status
// goes where the terminal has room for it.
#include "platform/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/keys/keyboard.h"
#include "platform/text/cp932_utf8.h"
#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/text_plane.h"
#include "platform/text/utf8.h"
#include "tests/platform/terminal_model.h"
#include "tests/platform/terminal_screens.h"

namespace {

machine_planes machine;
damage_marks damage;
painter paint{bitmap_of(machine), &damage};
terminal_frame frame;  // large: kept out of the stack

// A screen like the menu's: boxes with bands over a pattern, captions with arrows in them.
void menu_like_screen() {
    draw_patterned_box(machine, damage);
    write_at(machine, damage, 9, 15, "差→中→ 薬→ 小", yellow);
    write_at(machine, damage, 12, 14, "左手→右手", magenta | 8);  // the highlight: reverse video
    write_at(machine, damage, 14, 10, "※★◎■”’↑… ＡＢ", white);
}

void start(int width, int height, column_width ambiguous, bool keyboard = false) {
    start_terminal_frame(&frame, {ambiguous, width_one, false, false}, width, height);
    frame.keyboard_wanted = keyboard;
    frame.keyboard = {picture_us_host, nothing_expected, 0};
}

std::string update(const std::string& status = " status") {
    std::string out;
    update_terminal_frame(&frame, machine, damage, status, &out);
    return out;
}

bool is_picture(const std::string& text) {
    utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return text == " " || (c.code_point >= 0x2500 && c.code_point <= 0x259F) || c.code_point >= 0x1FB00;
}

// The cells of text rows first_row.. shown from the terminal's row first_shown that the model
// shows otherwise than the text plane holds them, one a line; "" when all are right. A pair's
// right half may be blank (the terminal drew its sign narrow) but must have the pair's colours.
std::string text_differences(const terminal_model& t, int first_row = 1, int first_shown = 0, int rows = 25,
                             int first_column_shown = 0) {
    std::string wrong;
    for (int r = 0; r < rows; ++r) {
        const text_cell* cells = machine.text[first_row - 1 + r];
        const std::vector<model_cell> shown(t.grid[first_shown + r].begin() + first_column_shown,
                                            t.grid[first_shown + r].end());
        auto report = [&](int c, const std::string& what) {
            wrong += "row " + std::to_string(first_row + r) + " column " + std::to_string(c + 1) + ": " + what +
                     ", shown '" + shown[c].text + "'\n";
        };
        for (int c = 0; c < text_columns && c < t.width - first_column_shown; ++c) {
            const text_cell& cell = cells[c];
            if (cell.kind == cell_lead && c + 1 < text_columns && cells[c + 1].kind == cell_trail) {
                const utf8_char& u = cp932_double_utf8(cell.byte, cells[c + 1].byte);
                const std::string glyph(u.bytes, u.length);
                if (shown[c].text != glyph) report(c, "wanted '" + glyph + "'");
                if (c + 1 < t.width - first_column_shown) {
                    if (shown[c + 1].text != "" && shown[c + 1].text != " ") report(c + 1, "wanted the pair's right half");
                    if (shown[c + 1].background != shown[c].background) report(c + 1, "in another background");
                }
                ++c;
                continue;
            }
            const utf8_char& u = cp932_single_utf8(cell.kind == cell_single ? cell.byte : ' ');
            const std::string glyph = u.length ? std::string(u.bytes, u.length) : " ";
            if (glyph == " " ? !is_picture(shown[c].text) : shown[c].text != glyph) report(c, "wanted '" + glyph + "'");
        }
    }
    return wrong;
}

struct width_case {
    column_width asked;   // what the frame was told
    int terminal_width;   // how the terminal draws ambiguous signs
};

const width_case width_cases[] = {{width_unknown, 1}, {width_unknown, 2}, {width_one, 1}, {width_two, 2}};

TEST(TerminalFrame, EveryTextCellShowsWhatThePlaneHoldsWhateverTheAmbiguousWidth) {
    for (const width_case& w : width_cases) {
        SCOPED_TRACE("told " + std::to_string(w.asked) + ", draws " + std::to_string(w.terminal_width));
        terminal_model t(80, 26, w.terminal_width);
        menu_like_screen();
        start(80, 26, w.asked);
        t.feed(update());
        EXPECT_EQ(text_differences(t), "");
        EXPECT_EQ(t.unknown, "");

        // A page turn: new captions over the old ones, the signs moved by a column, the
        // highlight moved on.
        write_at(machine, damage, 9, 15, "一行目→ 二行目 ■三", yellow);
        write_at(machine, damage, 12, 14, "ﾃｽﾄ abc\\~", magenta);
        write_at(machine, damage, 14, 9, "→→→ 平仮名", white | 8);
        paint.draw_colour = red;
        raster_rectangle(paint, draw_filled, 0, 200, 639, 215);
        t.feed(update());
        EXPECT_EQ(text_differences(t), "");

        text_clear(machine, damage);
        write_at(machine, damage, 1, 1, "□", white);
        t.feed(update());
        EXPECT_EQ(text_differences(t), "");
    }
}

TEST(TerminalFrame, ColoursOfTextAndReverseVideo) {
    terminal_model t(80, 26, 1);
    reset_planes(machine, damage);
    reset_painter(paint);
    show_graphics(machine, damage, true);
    paint.draw_colour = blue;
    raster_rectangle(paint, draw_filled, 0, 32, 639, 47);  // text row 3 on blue
    write_at(machine, damage, 3, 1, "A", red);
    write_at(machine, damage, 3, 2, "B", green | 8);
    write_at(machine, damage, 4, 1, "C", yellow);
    start(80, 26, width_one);
    t.feed(update());
    EXPECT_EQ(t.grid[2][0].foreground, ansi_colour(red));
    EXPECT_EQ(t.grid[2][0].background, ansi_colour(blue));
    EXPECT_EQ(t.grid[2][1].foreground, ansi_colour(blue));  // reversed: the glyph shows the graphics
    EXPECT_EQ(t.grid[2][1].background, ansi_colour(green));
    EXPECT_EQ(t.grid[2][5].background, ansi_colour(blue));
    EXPECT_EQ(t.grid[3][0].background, ansi_colour(black));

    // True colour sends the colours themselves.
    start_terminal_frame(&frame, {width_one, width_one, true, false}, 80, 26);
    const std::string out = update();
    EXPECT_NE(out.find("38;2;255;0;0"), std::string::npos);
    EXPECT_NE(out.find("48;2;0;0;255"), std::string::npos);
}

TEST(TerminalFrame, AChangeCostsTheCellsItChanged) {
    menu_like_screen();
    start(80, 26, width_one);
    terminal_model t(80, 26, 1);
    const std::string full = update();
    t.feed(full);
    EXPECT_EQ(update(), "");  // nothing changed

    write_at(machine, damage, 20, 40, "x", white);  // one cell
    std::string one = update();
    EXPECT_LE(one.size(), 16u) << one;
    t.feed(one);
    EXPECT_EQ(text_differences(t), "");

    write_at(machine, damage, 20, 40, "x", white);  // written again as it was: the row is marked, nothing is sent
    EXPECT_EQ(update(), "");

    paint.draw_colour = red;  // the graphics under one blank cell
    raster_rectangle(paint, draw_filled, 400, 320, 407, 335);
    one = update();
    EXPECT_LE(one.size(), 16u) << one;
    t.feed(one);
    EXPECT_EQ(t.grid[20][50].background, ansi_colour(red));

    // A page turn's worth of changes costs less than painting the screen.
    write_at(machine, damage, 9, 15, "一行目→ 二行目 ■三", yellow);
    write_at(machine, damage, 14, 9, "→→→ 平仮名", white | 8);
    const std::string page = update();
    t.feed(page);
    EXPECT_LT(page.size(), full.size());
    EXPECT_EQ(text_differences(t), "");

    // A repaint clears the terminal and sends everything.
    repaint_terminal_frame(&frame, 80, 26);
    const std::string again = update();
    EXPECT_EQ(again.find("\x1b[0m\x1b[?25l\x1b[H\x1b[2J"), 0u);
    terminal_model fresh(80, 26, 1);
    fresh.feed(again);
    EXPECT_EQ(text_differences(fresh), "");
}

TEST(TerminalFrame, TheCursorStandsAtTheTextPositionWhenShown) {
    menu_like_screen();
    start(80, 26, width_one);
    terminal_model t(80, 26, 1);
    t.feed(update());
    EXPECT_FALSE(t.cursor_visible);
    machine.cursor_shown = true;
    text_set_position(machine, damage, 5, 7);
    t.feed(update());
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_EQ(t.row, 4);
    EXPECT_EQ(t.column, 6);
    write_at(machine, damage, 22, 3, "abc", white);  // the cursor moves on with the output
    t.feed(update());
    EXPECT_EQ(t.row, 21);
    EXPECT_EQ(t.column, 5);
    EXPECT_EQ(update(), "");
}

TEST(TerminalFrame, TheStatusGoesInRow26OrInTheTitle) {
    menu_like_screen();
    start(80, 26, width_one);
    terminal_model t(80, 26, 1);
    t.feed(update(" kana lock (F12): ON"));
    EXPECT_EQ(t.text_row(25), " kana lock (F12): ON");
    EXPECT_EQ(t.title, "");
    t.feed(update(" kana lock (F12): off"));
    EXPECT_EQ(t.text_row(25), " kana lock (F12): off");

    start(80, 25, width_one);
    terminal_model title(80, 25, 1);
    title.feed(update(" kana lock (F12): ON"));
    EXPECT_EQ(title.title, "Rudatype: kana lock (F12): ON");
    EXPECT_EQ(text_differences(title), "");
}

TEST(TerminalFrame, At80By24TheViewFollowsOutputOnRow25) {
    menu_like_screen();
    start(80, 24, width_one);
    terminal_model t(80, 24, 1);
    t.feed(update());
    EXPECT_EQ(text_differences(t, 1, 0, 24), "");
    EXPECT_EQ(t.title, "Rudatype: status");

    write_at(machine, damage, 25, 30, "the bottom row", cyan);
    t.feed(update());
    EXPECT_EQ(text_differences(t, 2, 0, 24), "");

    write_at(machine, damage, 1, 1, "the top row", cyan);
    const std::string back = update();
    EXPECT_LT(back.size(), 400u);  // one row scrolled in, not the screen
    t.feed(back);
    EXPECT_EQ(text_differences(t, 1, 0, 24), "");
}

TEST(TerminalFrame, ASmallerTerminalGetsWhatFitsAndANote) {
    reset_planes(machine, damage);
    reset_painter(paint);
    write_at(machine, damage, 1, 1, "abcdefghij", white);
    write_at(machine, damage, 2, 10, "漢", white);  // straddles the edge of a 10-column terminal
    write_at(machine, damage, 20, 1, "hidden", white);
    start(10, 12, width_one);
    terminal_model t(10, 12, 1);
    t.feed(update());
    EXPECT_EQ(t.text_row(0), "abcdefghij");
    EXPECT_EQ(t.text_row(1), "");
    EXPECT_EQ(t.text_row(11), "This termi");
    EXPECT_EQ(t.grid[11][0].background, ansi_colour(cyan));
    for (int r = 0; r < 12; ++r) EXPECT_EQ(t.text_row(r).find("hidden"), std::string::npos);
}

// A highlight drawn as a bar of a pattern (romaji's chosen course): the blanks of its text are
// blanks of the bar's colour, not the pattern's shade; where no text stands on the pattern it
// keeps its shade.
TEST(TerminalFrame, TheBlanksOfAHighlightAreBlanks) {
    reset_planes(machine, damage);
    reset_painter(paint);
    show_graphics(machine, damage, true);
    static const uint8_t chequered[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    paint.has_fill_pattern = true;
    std::memcpy(paint.fill_pattern, chequered, sizeof chequered);
    paint.draw_colour = cyan;
    raster_rectangle(paint, draw_filled, 80, 4 * 16, 399, 6 * 16 - 1);  // rows 5 and 6, columns 11-50
    paint.has_fill_pattern = false;
    write_at(machine, damage, 5, 13, "1 abc     57", yellow);
    start(80, 26, width_one);
    terminal_model t(80, 26, 1);
    t.feed(update());
    for (int column : {13, 17, 21, 10}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(t.grid[4][column].text, " ");
        EXPECT_EQ(t.grid[4][column].background, ansi_colour(cyan));
    }
    EXPECT_EQ(t.grid[4][14].text, "a");
    EXPECT_EQ(t.grid[4][14].background, ansi_colour(cyan));
    EXPECT_NE(t.grid[5][20].text, " ") << "the bar's row without text keeps the pattern";

    // The highlight moved: its old blanks show the pattern again.
    write_at(machine, damage, 5, 13, "            ", yellow);
    t.feed(update());
    EXPECT_NE(t.grid[4][17].text, " ");
}

// The column of the first cell of the row that shows text, -1 when none does.
int column_of(const terminal_model& t, int row, const std::string& text) {
    for (int c = 0; c < t.width; ++c)
        if (t.grid[row][c].text == text) return c;
    return -1;
}

// The keyboard's rows under the screen, as the frame builds them for a US keyboard: two rows a
// row of keys, the strip under them.
constexpr int number_row = 25, letter_row = 29, strip_row = 35;

TEST(TerminalFrame, TheKeyboardStandsUnderTheScreenWhereThereAreRows) {
    menu_like_screen();
    start(80, 37, width_one, true);
    frame.keyboard = {picture_us_host, 'a', 0};
    terminal_model t(80, 37, 1);
    t.feed(update());
    EXPECT_EQ(text_differences(t), "") << "the screen as it was, above the keyboard";
    EXPECT_NE(t.text_row(number_row).find("!    @    #"), std::string::npos) << t.text_row(number_row);
    EXPECT_EQ(t.text_row(36), " status");
    EXPECT_EQ(t.title, "");
    const int a = column_of(t, letter_row, "A"), s = column_of(t, letter_row, "S");
    ASSERT_GE(a, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(t.grid[letter_row][a].background, ansi_colour(red)) << "the key to press";
    EXPECT_EQ(t.grid[letter_row][s].background, ansi_colour(cyan)) << "the ring finger's";
    EXPECT_EQ(t.grid[letter_row + 1][a + 2].text, "\xEF\xBE\x81") << "its kana, チ";
    const int kana_light = column_of(t, strip_row, "\xE3\x82\xAB")  /* カ */;
    ASSERT_GE(kana_light, 0);
    EXPECT_NE(t.grid[strip_row][kana_light].background, ansi_colour(green));

    // The kana lock turned on: its light, and the key of the character asked lit still.
    frame.keyboard.shift_state = kana_locked;
    const std::string change = update();
    EXPECT_LT(change.size(), 400u) << "the keyboard's cells that changed, not the screen";
    t.feed(change);
    EXPECT_EQ(t.grid[strip_row][kana_light].background, ansi_colour(green));
    EXPECT_EQ(text_differences(t), "");
    EXPECT_EQ(update(), "");

    // A drill of a lesson with TAB named: its keys take the finger names' place, ★'s meaning
    // stands before the lights.
    frame.keyboard.hints = screen_hints(screen_drill, mark_tab);
    t.feed(update());
    const std::string strip = t.text_row(strip_row);
    EXPECT_NE(strip.find("End:HELP Esc:end "), std::string::npos) << strip;
    EXPECT_NE(strip.find("\xE2\x98\x85 Tab F1" /* ★, its second cell, Tab */), std::string::npos) << strip;
    EXPECT_EQ(t.grid[strip_row][kana_light].background, ansi_colour(green));
    EXPECT_EQ(text_differences(t), "");

    // No row for the status under it: the status goes in the title. A row fewer: no keyboard,
    // the status under the screen as before.
    start(80, 36, width_one, true);
    terminal_model no_status(80, 36, 1);
    no_status.feed(update());
    EXPECT_EQ(no_status.text_row(strip_row).find("status"), std::string::npos);
    EXPECT_EQ(no_status.title, "Rudatype: status");
    start(80, 35, width_one, true);
    terminal_model low(80, 35, 1);
    low.feed(update());
    EXPECT_EQ(low.text_row(4 + 25), " status") << "the screen and the status in the middle";
    EXPECT_EQ(low.text_row(4 + 26), "");
}

TEST(TerminalFrame, ALargerTerminalShowsItAllInItsMiddle) {
    menu_like_screen();
    machine.cursor_shown = true;
    struct size_case {
        int width, height;
        bool keyboard;
        int top, left;  // of the screen
        int status_row;
    };
    const size_case cases[] = {
        {120, 40, false, 7, 20, 32},
        {120, 40, true, 1, 20, 37},
        {81, 27, false, 0, 0, 25},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        text_set_position(machine, damage, 5, 7);
        start(c.width, c.height, width_one, c.keyboard);
        terminal_model t(c.width, c.height, 1);
        t.feed(update());
        EXPECT_EQ(text_differences(t, 1, c.top, 25, c.left), "");
        for (int row = 0; row < c.top; ++row) EXPECT_EQ(t.text_row(row), "");
        EXPECT_EQ(t.text_row(c.status_row), std::string(c.left, ' ') + " status");
        EXPECT_EQ(t.row, c.top + 4);
        EXPECT_EQ(t.column, c.left + 6);
        // A change lands in its place too.
        write_at(machine, damage, 20, 1, "here", white);
        t.feed(update());
        EXPECT_EQ(text_differences(t, 1, c.top, 25, c.left), "");
        write_at(machine, damage, 20, 1, "    ", white);
    }
    machine.cursor_shown = false;
}

TEST(TerminalFrame, WithoutAStatusRowTheKanaLockShowsInTheScreensLastCells) {
    for (int height : {24, 25}) {
        SCOPED_TRACE(height);
        menu_like_screen();
        start(80, height, width_one, true);
        terminal_model t(80, height, 1);
        t.feed(update());
        const int top = 1;  // row 25 is blank: at 80 x 24 too the view starts at row 1
        frame.keyboard.shift_state = kana_locked;
        t.feed(update());
        EXPECT_EQ(t.grid[height - 1][78].text, "\xE3\x82\xAB");
        EXPECT_EQ(t.grid[height - 1][78].background, ansi_colour(green));
        EXPECT_EQ(text_differences(t, top, 0, height - 1), "") << "the rest of the screen as it is";
        frame.keyboard.shift_state = 0;
        t.feed(update());
        EXPECT_EQ(text_differences(t, top, 0, height), "") << "and all of it once the lock is off";
    }
}

}  // namespace
