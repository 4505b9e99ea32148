#include "platform/keys/keyboard_picture.h"

#include <algorithm>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/keys/keyboard.h"
#include "platform/machine/glyphs.h"
#include "platform/machine/painter.h"
#include "platform/machine/raster.h"
#include "platform/text/sjis.h"

namespace {

using colour = uint32_t;  // 0xRRGGBB

constexpr colour case_colour = 0x26282E;
constexpr colour ink = 0x1C1D21;
constexpr colour kana_ink = 0xA3122A;
constexpr colour strip_ink = hint_ink_colour;
constexpr colour white = 0xFFFFFF;
constexpr colour black = 0x000000;
// The keys to press: a red that no finger colour comes near, with the character to type on it
// in yellow.
constexpr colour lit_fill = lit_key_colour;
constexpr colour lit_legend = mark_ink_colour;
constexpr colour held_fill = 0x555B66;
constexpr colour led_on = led_on_colour;
constexpr colour led_off = 0x3A443C;

// One colour a finger, the same on both hands, as the drills by finger group the keys.
colour finger_colour(typing_finger f) {
    switch (f) {
    case left_little: case right_little: return 0xD9C6F5;
    case left_ring: case right_ring: return 0xA9CDF7;
    case left_middle: case right_middle: return 0xB3E6A8;
    case left_index: case right_index: return 0xF9DD8F;
    case thumbs: return 0xDCDCDC;
    case no_finger: break;
    }
    return 0x9EA4AE;
}

// a and b mixed, percent of b.
colour mix(colour a, colour b, int percent) {
    colour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<colour>((ca * (100 - percent) + cb * percent) / 100) << shift;
    }
    return out;
}

// The picture is painted in colour numbers, as the screen is, into a bitmap of its own size; its
// colours are numbered as they are first used, the case's first (so that clearing the bitmap
// paints the case), and turned into pixels only when the picture is done.
constexpr int palette_limit = 256;

struct palette {
    colour colours[palette_limit];
    int count = 0;

    uint8_t number_of(colour c) {
        for (int i = 0; i < count; ++i)
            if (colours[i] == c) return static_cast<uint8_t>(i);
        // The picture has some forty colours; should a change ever need more, the last one stands in.
        if (count == palette_limit) return palette_limit - 1;
        colours[count] = c;
        return static_cast<uint8_t>(count++);
    }
};

struct canvas {
    painter& paint;
    palette& colours;

    void use(colour c) { paint.draw_colour = colours.number_of(c); }

    void fill(int x, int y, int w, int h, colour c) {
        if (w <= 0 || h <= 0) return;
        use(c);
        raster_rectangle(paint, draw_filled, x, y, x + w - 1, y + h - 1);
    }

    // 16 rows of bytes_per_row bytes, bit 7 the leftmost pixel.
    void glyph(int x, int y, const uint8_t* rows, int bytes_per_row, colour c) {
        use(c);
        raster_glyph(paint, x, y, rows, bytes_per_row, 16);
    }
};

// The US keycaps print the backslash and the tilde where the JIS X 0201 font has the yen sign
// and the overline. The backslash is the font's slash turned over, so that it matches its style.
const uint8_t* backslash_glyph() {
    static uint8_t rows[16];
    static bool made = false;
    if (!made) {
        const uint8_t* slash = half_width_glyph('/');
        for (int row = 0; row < 16; ++row) {
            uint8_t turned = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (slash[row] & (1 << bit)) turned |= static_cast<uint8_t>(0x80 >> bit);
            rows[row] = static_cast<uint8_t>(turned << 1);
        }
        made = true;
    }
    return rows;
}

constexpr uint8_t tilde_glyph[16] = {0, 0, 0, 0, 0, 0, 0x76, 0xDC, 0, 0, 0, 0, 0, 0, 0, 0};

const uint8_t* legend_glyph(picture_layout layout, uint8_t character) {
    if (layout == picture_us_host && character == '\\') return backslash_glyph();
    if (layout == picture_us_host && character == '~') return tilde_glyph;
    return half_width_glyph(character);
}

// A label's width: 8 pixels a byte, a double-byte character 16.
int text_width(const char* text) { return 8 * static_cast<int>(std::strlen(text)); }

void draw_text(canvas& c, int x, int y, const char* text, colour ink_colour) {
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p;) {
        if (is_sjis_lead(p[0]) && p[1]) {
            c.glyph(x, y, full_width_glyph(p[0], p[1]), 2, ink_colour);
            x += 16;
            p += 2;
        } else {
            c.glyph(x, y, half_width_glyph(p[0]), 1, ink_colour);
            x += 8;
            p += 1;
        }
    }
}

// The shape of a key: its rectangle less a pixel of gap all round, and for the L-shaped RETURN
// the lower part joined on. Gives the columns of the shape in pixel row y, false for a row it
// does not reach.
struct span {
    bool any;
    int first, last;
    bool holds(int x) const { return any && x >= first && x <= last; }
    bool covers(const span& other) const { return any && first <= other.first && last >= other.last; }
    bool operator==(const span&) const = default;
};

span key_span(const picture_key& k, int y) {
    const int right = k.x + k.width - 2;
    if (y >= k.y + 1 && y <= k.y + k.height - 2) return {true, k.x + 1, right};
    if (k.lower_height > 0 && y > k.y + k.height - 2 && y <= k.y + k.height + k.lower_height - 2)
        return {true, k.lower_x + 1, right};
    return {false, 0, 0};
}

// The colours of one pixel row of a key's body as runs, left to right; a rounded corner is a gap
// between them.
struct colour_run {
    int16_t first, last;
    uint8_t colour;
    bool operator==(const colour_run&) const = default;
};

constexpr int row_runs_limit = 16;

struct row_runs {
    colour_run runs[row_runs_limit];
    int count = 0;

    bool operator==(const row_runs& other) const {
        return count == other.count && std::equal(runs, runs + count, other.runs);
    }

    // Pixels first to last in colour c, right of the runs so far.
    void add(int first, int last, uint8_t c) {
        if (count > 0 && runs[count - 1].last == first - 1 && runs[count - 1].colour == c)
            runs[count - 1].last = static_cast<int16_t>(last);
        else if (count < row_runs_limit)
            runs[count++] = {static_cast<int16_t>(first), static_cast<int16_t>(last), c};
    }
};

struct key_colours {
    uint8_t fill, outline, shade;
};

// One pixel row of a key's body: row is the shape's span in it, above and below those of its
// neighbours, shaded that of the third row down, whose reach decides where the shade falls.
void key_row_runs(const span& row, const span& above, const span& below, const span& shaded,
                  const key_colours& colours, bool pressed, row_runs& out) {
    out.count = 0;
    if (!row.any) return;
    // Most rows lie inside the key, neither at its top or bottom nor in its shade: the sides in
    // the outline, the rest in the fill.
    if (above.covers(row) && below.covers(row) && (pressed || shaded.covers(row))) {
        out.add(row.first, row.first, colours.outline);
        if (row.last > row.first + 1) out.add(row.first + 1, row.last - 1, colours.fill);
        out.add(row.last, row.last, colours.outline);
        return;
    }
    // A pixel's colour follows from whether it is at a side and which of the three spans hold it,
    // so it stays the same up to the next end of a span: the row is cut there, and each piece
    // takes the colour of its first pixel.
    const int cuts[] = {row.first + 1, row.last,       above.first,  above.last + 1,
                        below.first,   below.last + 1, shaded.first, shaded.last + 1};
    for (int x = row.first, end; x <= row.last; x = end) {
        end = row.last + 1;
        for (int cut : cuts)
            if (cut > x && cut < end) end = cut;
        const bool side = x == row.first || x == row.last;
        const bool edge = !above.holds(x) || !below.holds(x);
        if (side && edge) continue;  // a rounded corner
        out.add(x, end - 1, side || edge ? colours.outline : !pressed && !shaded.holds(x) ? colours.shade : colours.fill);
    }
}

// Rows first_y to last_y that all have the same runs, each run painted as one rectangle.
void paint_rows(canvas& c, const row_runs& runs, int first_y, int last_y) {
    for (int i = 0; i < runs.count; ++i) {
        c.paint.draw_colour = runs.runs[i].colour;
        raster_rectangle(c.paint, draw_filled, runs.runs[i].first, first_y, runs.runs[i].last, last_y);
    }
}

// The key's body with a darker outline, rounded corners and a shaded lower edge; pressed keys
// sit a pixel lower, without the shade. Every row looks at the spans of the row above it and of
// rows below it: the spans from one row above to three below slide down with the row, so that
// each is worked out once per key (the picture is drawn again at every question). Rows alike,
// most of a key, are painted together.
void draw_key_body(canvas& c, const picture_key& k, colour fill, bool pressed) {
    const int drop = pressed ? 1 : 0;
    const key_colours colours{c.colours.number_of(fill), c.colours.number_of(mix(fill, black, 40)),
                              c.colours.number_of(mix(fill, black, 14))};
    constexpr int looked_at = 5;  // rows y - 1 to y + 3
    span spans[looked_at];
    for (int i = 0; i < looked_at; ++i) spans[i] = key_span(k, k.y - 1 + i);
    // The runs of the rows alike so far, and of the row after them.
    row_runs runs[2];
    int alike = 0, alike_from = k.y;
    span before[looked_at] = {};  // the spans of the row before
    for (int y = k.y; y < k.y + k.height + k.lower_height; ++y) {
        // A row whose spans are those of the row before has its runs too.
        const bool same_spans = y > k.y && spans[0] == before[0] && spans[1] == before[1] && spans[2] == before[2] &&
                                spans[4] == before[4];
        std::copy(spans, spans + looked_at, before);
        row_runs& next = runs[1 - alike];
        if (!same_spans) key_row_runs(spans[1], spans[0], spans[2], spans[4], colours, pressed, next);
        if (!same_spans && !(next == runs[alike])) {
            paint_rows(c, runs[alike], alike_from + drop, y - 1 + drop);
            alike = 1 - alike;
            alike_from = y;
        }
        std::copy(spans + 1, spans + looked_at, spans);
        spans[looked_at - 1] = key_span(k, y + looked_at - 1);
    }
    paint_rows(c, runs[alike], alike_from + drop, k.y + k.height + k.lower_height - 1 + drop);
}

// The legends of a character key, keycap style: SHIFT's character above the plain one on the
// left (a letter shows its capital alone), the kana bottom right with SHIFT's small kana or sign
// above it.
struct legend_slot {
    uint8_t state;  // the shift state whose character the slot shows
    bool right;
    bool top;
};

constexpr legend_slot legend_slots[] = {
    {0, false, false}, {shift_held, false, true}, {kana_locked, true, false}, {kana_locked | shift_held, true, true}};

bool is_lower_letter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// The character a slot shows, 0 when it shows none.
uint8_t slot_character(picture_layout layout, const picture_key& k, const legend_slot& slot) {
    uint8_t plain = key_types(layout, k, slot.state & kana_locked);
    uint8_t shown = key_types(layout, k, slot.state);
    if (slot.state == 0 && is_lower_letter(plain)) return 0;  // the capital stands for both
    if ((slot.state & shift_held) && shown == plain) return 0;  // SHIFT leaves it as it is
    return shown;
}

struct key_look {
    colour fill;
    bool pressed;
    bool lit;
};

void draw_character_legends(canvas& c, const keyboard_view& view, const picture_key& k, const key_look& look,
                            const expected_keys& expected, bool is_expected_key) {
    const bool kana_mode = (view.shift_state & kana_locked) != 0;
    const int drop = look.pressed ? 1 : 0;
    for (const legend_slot& slot : legend_slots) {
        uint8_t shown = slot_character(view.layout, k, slot);
        if (!shown) continue;
        colour legend;
        bool typed = false;
        if (look.lit) {
            // The slot of the state that types the character, or the capital of a letter asked
            // in either case.
            const uint8_t typing = expected.state & (shift_held | kana_locked);
            typed = is_expected_key && (slot.state == typing || (!slot.right && !(typing & kana_locked) &&
                                                                      is_lower_letter(key_types(view.layout, k, 0))));
            legend = typed ? lit_legend : mix(look.fill, white, 55);
        } else {
            bool active = slot.right == kana_mode;
            colour strong = look.pressed ? white : slot.right ? kana_ink : ink;
            legend = active ? strong : mix(look.fill, strong, 42);
        }
        int x = slot.right ? k.x + k.width - 6 - 8 : k.x + 5;
        int y = (slot.top ? k.y + 2 : k.y + 18) + drop;
        c.glyph(x, y, legend_glyph(view.layout, shown), 1, legend);
        // The character to type stands out in bold.
        if (typed) c.glyph(x + 1, y, legend_glyph(view.layout, shown), 1, legend);
    }
}

void draw_label(canvas& c, const picture_key& k, const key_look& look) {
    if (!k.label) return;
    colour legend = look.lit ? lit_legend : look.pressed ? white : ink;
    int x = k.x + (k.width - text_width(k.label)) / 2;
    int y = k.y + (k.height - 16) / 2 + (look.pressed ? 1 : 0);
    draw_text(c, x, y, k.label, legend);
}

// The little bars on F and J that the index fingers find without looking.
void draw_home_mark(canvas& c, const picture_key& k, const key_look& look) {
    if (k.role != role_character || (k.pc98_code != key_a + 3 && k.pc98_code != key_a + 6)) return;
    colour bar = look.lit ? lit_legend : mix(look.fill, ink, 75);
    c.fill(k.x + k.width / 2 - 4, k.y + k.height - 5 + (look.pressed ? 1 : 0), 8, 2, bar);
}

bool held(const keyboard_view& view, const picture_key& k) {
    switch (k.role) {
    case role_shift_left: case role_shift_right: return view.shift_state & shift_held;
    case role_ctrl: return view.shift_state & ctrl_held;
    case role_grph: return view.shift_state & grph_held;
    // The PC-98's CAPS and カナ lock mechanically: they stay down while locked.
    case role_caps: return view.layout == picture_pc98 && (view.shift_state & caps_locked);
    case role_kana: return view.layout == picture_pc98 && (view.shift_state & kana_locked);
    default: return false;
    }
}

key_look look_of(const keyboard_view& view, const picture_key& k, int index, const expected_keys& expected) {
    bool lit = index == expected.key || index == expected.shift_key || (expected.toggle_kana && k.role == role_kana);
    bool pressed = held(view, k);
    colour fill = lit ? lit_fill : pressed ? held_fill : finger_colour(k.finger);
    return {fill, pressed, lit};
}

struct finger_name {
    typing_finger finger;
    const char* name;
};

constexpr finger_name finger_names[] = {
    {left_little, "小指"}, {left_ring, "薬指"}, {left_middle, "中指"}, {left_index, "人差指"}, {thumbs, "親指"},
};

constexpr int swatch_px = 12;
constexpr int strip_text_y = strip_top_px + (strip_height_px - 16) / 2;

void draw_finger_key(canvas& c) {
    int x = keyboard_left_px;
    for (const finger_name& f : finger_names) {
        colour swatch = finger_colour(f.finger);
        int y = strip_top_px + (strip_height_px - swatch_px) / 2;
        c.fill(x, y, swatch_px, swatch_px, mix(swatch, black, 40));
        c.fill(x + 1, y + 1, swatch_px - 2, swatch_px - 2, swatch);
        draw_text(c, x + swatch_px + 4, strip_text_y, f.name, strip_ink);
        x += swatch_px + 4 + text_width(f.name) + 12;
    }
}

// A round LED with a darker rim and, when on, a bright centre; its name to the right.
void draw_led(canvas& c, int cx, const char* name, bool on) {
    constexpr int r = led_radius_px;
    const colour lamp = on ? led_on : led_off;
    const uint8_t rim = c.colours.number_of(mix(lamp, black, 45)), centre = c.colours.number_of(mix(lamp, white, 60));
    const uint8_t body = c.colours.number_of(lamp);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            int d = dx * dx + dy * dy;
            if (d > r * r + r) continue;
            c.paint.draw_colour = d > r * r - r ? rim : d < 5 && on ? centre : body;
            raster_pixel(c.paint, cx + dx, led_centre_y + dy);
        }
    draw_text(c, cx + r + 4, strip_text_y, name, on ? strip_ink : mix(case_colour, strip_ink, 55));
}

// The keys of the screen on the left, the marks' meanings right of them, up to the LEDs or the
// keys in the strip.
void draw_hints(canvas& c, const keyboard_view& view, const char* keys) {
    draw_text(c, hints_left_px, strip_text_y, keys, hint_ink_colour);
    char marks[most_hints_columns + 1];
    screen_marks_line(view.hints, marks, sizeof marks);
    if (*marks) draw_text(c, hints_right_px(view.layout) - text_width(marks), strip_text_y, marks, mark_ink_colour);
}

// Paints the picture in colour numbers and numbers its colours.
void paint_picture(const keyboard_view& view, painter& paint, palette& colours) {
    canvas c{paint, colours};
    colours.number_of(case_colour);  // colour 0
    raster_clear(paint);
    const std::span<const picture_key> keys = layout_keys(view.layout);
    const expected_keys expected = keys_for_character(view.layout, view.expected_character, view.shift_state);
    for (size_t i = 0; i < keys.size(); ++i) {
        const picture_key& k = keys[i];
        const key_look look = look_of(view, k, static_cast<int>(i), expected);
        draw_key_body(c, k, look.fill, look.pressed);
        if (k.role == role_character)
            draw_character_legends(c, view, k, look, expected, static_cast<int>(i) == expected.key);
        else
            draw_label(c, k, look);
        draw_home_mark(c, k, look);
    }
    if (const char* hint_keys = screen_keys_line(view.hints, hints_columns(view.layout)); *hint_keys)
        draw_hints(c, view, hint_keys);
    else
        draw_finger_key(c);
    draw_led(c, kana_led_centre_x, "カナ", view.shift_state & kana_locked);
    draw_led(c, caps_led_centre_x, "CAPS", view.shift_state & caps_locked);
}

constexpr size_t picture_pixels = size_t{keyboard_picture_width} * keyboard_picture_height;

// The picture in colour numbers, painted anew at each call, and its colours.
struct painted_picture {
    uint8_t numbers[picture_pixels];
    palette colours;
};

const painted_picture& painted(const keyboard_view& view) {
    static painted_picture picture;
    static_assert(keyboard_picture_width % bitmap_width_step == 0, "the picture is a bitmap the painter takes");
    painter paint{{picture.numbers, keyboard_picture_width, keyboard_picture_height, palette_limit}};
    picture.colours.count = 0;
    paint_picture(view, paint, picture.colours);
    return picture;
}

// The pixels of the picture, each colour number turned into what emit makes of its colour in
// colours (the picture's own, or made from them). Most groups of eight pixels are of one colour
// (the insides of keys, the case), which are looked up once.
template <typename pixel_out>
void compose_picture(const painted_picture& picture, const colour* colours, pixel_out emit) {
    constexpr uint64_t every_byte = 0x0101010101010101;
    static_assert(picture_pixels % 8 == 0, "the picture is whole groups of eight pixels");
    for (size_t i = 0; i < picture_pixels; i += 8) {
        uint64_t group;
        std::memcpy(&group, picture.numbers + i, 8);
        if (group == (group & 0xFF) * every_byte) {
            const colour c = colours[group & 0xFF];
            for (size_t j = 0; j < 8; ++j) emit(i + j, c);
        } else {
            for (size_t j = 0; j < 8; ++j) emit(i + j, colours[picture.numbers[i + j]]);
        }
    }
}

#if defined(__x86_64__)
// The window shows this one at every question. With a byte shuffle across 64 bytes (AVX-512
// VBMI) a palette of up to 64 colours is a table that one instruction looks 64 bytes up in: each
// output byte is the B, G or R of its pixel's colour, or 0, from one of two such pairs of tables.
constexpr int vbmi_palette_limit = 64;

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void compose_xrgb_by_table(const painted_picture& picture,
                                                                        uint32_t* pixels) {
    uint8_t channels[4][vbmi_palette_limit] = {};  // B, G, R and 0 of each colour
    for (int i = 0; i < picture.colours.count; ++i)
        for (int channel = 0; channel < 3; ++channel)
            channels[channel][i] = static_cast<uint8_t>(picture.colours.colours[i] >> (8 * channel));
    const __m512i blue = _mm512_loadu_si512(channels[0]), green = _mm512_loadu_si512(channels[1]);
    const __m512i red = _mm512_loadu_si512(channels[2]), none = _mm512_setzero_si512();
    // Byte j of the 16 pixels from pixel 16k: the number of pixel 16k + j / 4, with bit 6 set
    // where it is looked up in the second table of a pair (G of B and G, 0 of R and 0).
    alignas(64) uint8_t spread[4][64];
    alignas(64) uint8_t second_table_bits[2][64];
    for (int j = 0; j < 64; ++j) {
        for (int k = 0; k < 4; ++k) spread[k][j] = static_cast<uint8_t>(16 * k + j / 4);
        second_table_bits[0][j] = j % 4 == 1 ? 64 : 0;
        second_table_bits[1][j] = j % 4 == 3 ? 64 : 0;
    }
    const __m512i green_bits = _mm512_load_si512(second_table_bits[0]);
    const __m512i none_bits = _mm512_load_si512(second_table_bits[1]);
    constexpr __mmask64 red_and_none = 0xCCCCCCCCCCCCCCCC;  // bytes 2 and 3 of every pixel
    static_assert(picture_pixels % 64 == 0, "the picture is whole groups of 64 pixels");
    for (size_t i = 0; i < picture_pixels; i += 64) {
        const __m512i numbers = _mm512_loadu_si512(picture.numbers + i);
        for (int k = 0; k < 4; ++k) {
            const __m512i spread_numbers = _mm512_permutex2var_epi8(numbers, _mm512_load_si512(spread[k]), numbers);
            const __m512i low = _mm512_permutex2var_epi8(blue, _mm512_or_si512(spread_numbers, green_bits), green);
            const __m512i high = _mm512_permutex2var_epi8(red, _mm512_or_si512(spread_numbers, none_bits), none);
            _mm512_storeu_si512(pixels + i + 16 * k, _mm512_mask_blend_epi8(red_and_none, low, high));
        }
    }
}
#endif

}  // namespace

void draw_keyboard_picture(const keyboard_view& view, uint32_t* pixels) {
    const painted_picture& picture = painted(view);
#if defined(__x86_64__)
    if (picture.colours.count <= vbmi_palette_limit && __builtin_cpu_supports("avx512vbmi"))
        return compose_xrgb_by_table(picture, pixels);
#endif
    compose_picture(picture, picture.colours.colours, [pixels](size_t i, colour c) { pixels[i] = c; });
}

void draw_keyboard_picture_rgb(const keyboard_view& view, uint8_t* rgb) {
    const painted_picture& picture = painted(view);
    compose_picture(picture, picture.colours.colours, [rgb](size_t i, colour c) {
        rgb[3 * i] = static_cast<uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(c);
    });
}

void draw_keyboard_picture_rgba(const keyboard_view& view, uint8_t* rgba) {
    const painted_picture& picture = painted(view);
    // Each colour's four bytes made once, not at every pixel: the page draws this at every question.
    uint32_t words[palette_limit];
    for (int n = 0; n < picture.colours.count; ++n) {
        const colour c = picture.colours.colours[n];
        words[n] = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | uint32_t{0xFF} << 24;
    }
    compose_picture(picture, words, [rgba](size_t i, uint32_t bytes) { std::memcpy(rgba + 4 * i, &bytes, 4); });
}
