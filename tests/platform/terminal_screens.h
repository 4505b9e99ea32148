// What the terminal tests draw on the machine: text written at a place, and a background like the
// menu's, a cross pattern in green over the whole screen with a black box framed in cyan on it.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/text_plane.h"

inline void write_at(machine_planes& m, damage_marks& damage, int row, int column, const char* cp932, int attribute) {
    text_set_position(m, damage, row, column);
    text_set_attribute(m, damage, attribute);
    text_write(m, damage, cp932, std::strlen(cp932));
}

// Resets the machine first, and shows its graphics.
inline void draw_patterned_box(machine_planes& m, damage_marks& damage) {
    reset_planes(m, damage);
    show_graphics(m, damage, true);
    static const uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
    painter p{bitmap_of(m), &damage};
    p.has_fill_pattern = true;
    std::memcpy(p.fill_pattern, cross, sizeof cross);
    p.draw_colour = green;
    raster_rectangle(p, draw_filled, 0, 0, 639, 399);
    p.has_fill_pattern = false;
    p.draw_colour = black;
    raster_rectangle(p, draw_filled, 100, 120, 300, 150);
    p.draw_colour = cyan;
    raster_rectangle(p, draw_outline, 100, 120, 300, 150);
}
