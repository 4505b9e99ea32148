#include "platform/machine/glyphs.h"

#include "platform/machine/font_data.h"
#include "platform/text/sjis.h"

namespace {

constexpr uint8_t blank_glyph[32] = {};

// The PC-98 shows its missing characters as an empty frame, so a gap in the font is visible
// rather than silently dropped.
constexpr uint8_t hollow_box_glyph[32] = {
    0x00, 0x00, 0x7F, 0xFE, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02,
    0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x40, 0x02, 0x7F, 0xFE, 0x00, 0x00,
};

// JIS X 0201 graphic characters: ASCII with the yen sign and overline, and the half-width kana.
// The font has pictures for the other bytes too, but on this console they are no characters.
bool is_jis_x0201_character(uint8_t byte) { return (byte >= 0x20 && byte <= 0x7E) || is_half_width_kana(byte); }

}  // namespace

const uint8_t* half_width_glyph(uint8_t byte) {
    return is_jis_x0201_character(byte) ? font_half_width[byte] : blank_glyph;
}

const uint8_t* full_width_glyph(uint8_t lead, uint8_t trail) {
    if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return blank_glyph;
    int row, cell;
    if (!sjis_to_jis(lead, trail, &row, &cell)) return hollow_box_glyph;
    const int index = (row - 1) * jis_cells + (cell - 1);
    if (!(font_full_width_present[index / 8] & (1 << (index % 8)))) return hollow_box_glyph;
    return font_full_width[index];
}
