#include "platform/keys/keyboard_picture.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/machine/glyphs.h"
#include "platform/keys/keyboard.h"
#include "platform/text/sjis.h"

namespace {

using colour = uint32_t;  // 0xRRGGBB

constexpr colour case_colour = 0x26282E;
constexpr colour ink = 0x1C1D21;
constexpr colour kana_ink = 0xA3122A;
constexpr colour strip_ink = 0xD8DADF;
constexpr colour white = 0xFFFFFF;
constexpr colour black = 0x000000;
// The keys to press: a red that no finger colour comes near, with the character to type on it
// in yellow.
constexpr colour lit_fill = lit_key_colour;
constexpr colour lit_legend = 0xFFEE4A;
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

struct canvas {
    uint32_t* pixels;

    void put(int x, int y, colour c) {
        if (x >= 0 && x < keyboard_picture_width && y >= 0 && y < keyboard_picture_height)
            pixels[y * keyboard_picture_width + x] = c;
    }

    void fill(int x, int y, int w, int h, colour c) {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) put(col, row, c);
    }

    // 16 rows of bytes_per_row bytes, bit 7 the leftmost pixel.
    void glyph(int x, int y, const uint8_t* rows, int bytes_per_row, colour c) {
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8 * bytes_per_row; ++col)
                if (rows[row * bytes_per_row + col / 8] & (0x80 >> (col % 8))) put(x + col, y + row, c);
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
};

span key_span(const picture_key& k, int y) {
    const int right = k.x + k.width - 2;
    if (y >= k.y + 1 && y <= k.y + k.height - 2) return {true, k.x + 1, right};
    if (k.lower_height > 0 && y > k.y + k.height - 2 && y <= k.y + k.height + k.lower_height - 2)
        return {true, k.lower_x + 1, right};
    return {false, 0, 0};
}

// One pixel row of a key's body: row is the shape's span in it, above and below those of its
// neighbours, shaded that of the third row down, whose reach decides where the shade falls.
void draw_key_row(uint32_t* line, const span& row, const span& above, const span& below, const span& shaded,
                  colour fill, colour outline, colour shade, bool pressed) {
    // Most rows lie inside the key, neither at its top or bottom nor in its shade: the sides in
    // the outline, the rest in the fill.
    if (above.covers(row) && below.covers(row) && (pressed || shaded.covers(row))) {
        line[row.first] = line[row.last] = outline;
        std::fill(line + row.first + 1, line + row.last, fill);
        return;
    }
    for (int x = row.first; x <= row.last; ++x) {
        const bool side = x == row.first || x == row.last;
        const bool edge = !above.holds(x) || !below.holds(x);
        if (side && edge) continue;  // a rounded corner
        line[x] = side || edge ? outline : !pressed && !shaded.holds(x) ? shade : fill;
    }
}

// The key's body with a darker outline, rounded corners and a shaded lower edge; pressed keys
// sit a pixel lower, without the shade. Every row looks at the spans of the row above it and of
// rows below it: the spans from one row above to three below slide down with the row, so that
// each is worked out once per key (the picture is drawn again at every question).
void draw_key_body(canvas& c, const picture_key& k, colour fill, bool pressed) {
    const int drop = pressed ? 1 : 0;
    const colour outline = mix(fill, black, 40);
    const colour shade = mix(fill, black, 14);
    constexpr int looked_at = 5;  // rows y - 1 to y + 3
    span spans[looked_at];
    for (int i = 0; i < looked_at; ++i) spans[i] = key_span(k, k.y - 1 + i);
    for (int y = k.y; y < k.y + k.height + k.lower_height; ++y) {
        const span& row = spans[1];
        if (row.any && y + drop < keyboard_picture_height)
            draw_key_row(c.pixels + (y + drop) * keyboard_picture_width, row, spans[0], spans[2], spans[4], fill,
                         outline, shade, pressed);
        std::copy(spans + 1, spans + looked_at, spans);
        spans[looked_at - 1] = key_span(k, y + looked_at - 1);
    }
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
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            int d = dx * dx + dy * dy;
            if (d > r * r + r) continue;
            c.put(cx + dx, led_centre_y + dy, d > r * r - r ? mix(lamp, black, 45) : d < 5 && on ? mix(lamp, white, 60) : lamp);
        }
    draw_text(c, cx + r + 4, strip_text_y, name, on ? strip_ink : mix(case_colour, strip_ink, 55));
}

}  // namespace

void draw_keyboard_picture(const keyboard_view& view, uint32_t* pixels) {
    canvas c{pixels};
    std::fill(pixels, pixels + keyboard_picture_width * keyboard_picture_height, case_colour);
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
    draw_finger_key(c);
    draw_led(c, kana_led_centre_x, "カナ", view.shift_state & kana_locked);
    draw_led(c, caps_led_centre_x, "CAPS", view.shift_state & caps_locked);
}

namespace {

// The picture as bytes, R, G and B of each pixel and, with four bytes a pixel, 255.
void draw_as_bytes(const keyboard_view& view, uint8_t* out, int bytes_per_pixel) {
    std::vector<uint32_t> pixels(static_cast<size_t>(keyboard_picture_height) * keyboard_picture_width);
    draw_keyboard_picture(view, pixels.data());
    for (uint32_t pixel : pixels) {
        out[0] = static_cast<uint8_t>(pixel >> 16);
        out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel);
        if (bytes_per_pixel == 4) out[3] = 0xFF;
        out += bytes_per_pixel;
    }
}

}  // namespace

void draw_keyboard_picture_rgb(const keyboard_view& view, uint8_t* rgb) { draw_as_bytes(view, rgb, 3); }

void draw_keyboard_picture_rgba(const keyboard_view& view, uint8_t* rgba) { draw_as_bytes(view, rgba, 4); }
