// The key hints in the keyboard picture's strip: each screen's line, the marks' meanings, and
// that they are drawn where the finger names stood, leaving the keys as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keys/keyboard_picture.h"
#include "platform/keys/screen_hints.h"
#include "platform/machine/glyphs.h"
#include "platform/text/sjis.h"

namespace {

using picture = std::vector<uint32_t>;

picture drawn(uint8_t hints, picture_layout layout = picture_jis_host) {
    picture pixels(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height);
    draw_keyboard_picture({layout, nothing_expected, 0, hints}, pixels.data());
    return pixels;
}

// Whether text stands at x in the strip's text row in ink: every pixel of its glyphs' dots in
// ink, every other pixel of their cells not.
bool text_drawn(const picture& pixels, int x, const char* text, uint32_t ink) {
    const int y = strip_top_px + (strip_height_px - 16) / 2;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p;) {
        const bool wide = is_sjis_lead(p[0]) && p[1];
        const uint8_t* rows = wide ? full_width_glyph(p[0], p[1]) : half_width_glyph(p[0]);
        const int bytes = wide ? 2 : 1;
        for (int row = 0; row < 16; ++row)
            for (int dot = 0; dot < 8 * bytes; ++dot) {
                const bool set = rows[row * bytes + dot / 8] & (0x80 >> (dot % 8));
                if ((pixels[(y + row) * keyboard_picture_width + x + dot] == ink) != set) return false;
            }
        x += 8 * bytes;
        p += bytes;
    }
    return true;
}

struct hints_case {
    screen_kind kind;
    uint8_t marks;
    const char* keys_begin;  // how the keys line starts, host keys first, in the least room
    const char* marks_line;
};

const hints_case cases[] = {
    {screen_menu, 0, "Enter:start PgDn/Up:page", ""},
    {screen_drill, 0, "End:HELP Esc:end", ""},
    {screen_drill, mark_tab, "End:HELP", "★Tab"},
    {screen_drill, mark_space | mark_return | mark_bs | mark_tab, "End:HELP", "■Space※Enter◎BS★Tab"},
    {screen_drill_help, mark_bs, "any key", "◎BS"},
    {screen_results, 0, "PgDn/Up:page Enter:menu Esc:quit", ""},
    {screen_time_prompt, 0, "0-9", ""},
    {screen_line_prompt, 0, "type", ""},
    {screen_romaji, 0, "End:HELP", ""},
    {screen_romaji_courses, 0, "arrows", ""},
    {screen_rireki, 0, "PgDn/Up:page", ""},
};

// On each layout: the PC-98's strip has room up to the LEDs, the host keyboards' up to their F1.
TEST(ScreenHints, EachScreenHasItsLineDrawnInTheStrip) {
    const size_t keys_pixels = static_cast<size_t>(strip_top_px) * keyboard_picture_width;
    EXPECT_EQ(hints_right_px(picture_pc98), most_hints_right_px);
    for (picture_layout layout : {picture_pc98, picture_jis_host, picture_us_host}) {
        const picture unnamed = drawn(0, layout);
        const int columns = hints_columns(layout);
        for (const hints_case& c : cases) {
            SCOPED_TRACE(std::string(c.keys_begin) + " on layout " + std::to_string(layout));
            const uint8_t hints = screen_hints(c.kind, c.marks);
            const std::string keys = screen_keys_line(hints, columns);
            EXPECT_EQ(keys.rfind(layout == picture_pc98 ? "" : c.keys_begin, 0), 0u) << keys;
            char marks[most_hints_columns + 1];
            screen_marks_line(hints, marks, sizeof marks);
            EXPECT_STREQ(marks, c.marks_line);
            // A byte a column: the keys, a gap and the marks keep left of the LEDs or the strip's keys.
            EXPECT_LE(keys.size() + (*marks ? 1 + std::strlen(marks) : 0), static_cast<size_t>(columns)) << keys;

            const picture pixels = drawn(hints, layout);
            EXPECT_TRUE(text_drawn(pixels, hints_left_px, keys.c_str(), hint_ink_colour));
            if (*marks) {
                const int marks_x = hints_right_px(layout) - 8 * static_cast<int>(std::strlen(marks));
                EXPECT_TRUE(text_drawn(pixels, marks_x, marks, mark_ink_colour));
            }
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + keys_pixels, unnamed.begin())) << "the keys changed";
        }
    }
    // Where there is room the menu names every key it takes.
    EXPECT_STREQ(screen_keys_line(screen_hints(screen_menu), most_hints_columns),
                 "Enter:start Shift+Enter:time PgDn/Up:page F1:履歴 Esc:quit");
}

TEST(ScreenHints, NoScreenNamedKeepsTheFingerNames) {
    EXPECT_STREQ(screen_keys_line(0, most_hints_columns), "");
    EXPECT_STREQ(screen_keys_line(screen_kinds, most_hints_columns), "");
    EXPECT_EQ(screen_hints(screen_kinds, mark_tab), 0);
    // The finger names' first label, 小指, right of its swatch.
    EXPECT_TRUE(text_drawn(drawn(0), keyboard_left_px + 16, "小指", hint_ink_colour));
    EXPECT_FALSE(text_drawn(drawn(screen_hints(screen_menu)), keyboard_left_px + 16, "小指", hint_ink_colour));
}

TEST(ScreenHints, MarksLineStopsAtTheRoomGiven) {
    char small[8];
    screen_marks_line(mark_space | mark_tab, small, sizeof small);
    EXPECT_STREQ(small, "■Space");
}

}  // namespace
