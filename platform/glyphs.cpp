// STUB: replaced by the glyph lookup.
#include "platform/glyphs.h"
static const uint8_t blank[32] = {};
const uint8_t* half_width_glyph(uint8_t) { return blank; }
const uint8_t* full_width_glyph(uint8_t, uint8_t) { return blank; }
