/*
 * Sets the planes to their starting state and stamps changed rows with a fresh generation number,
 * bumped before any row is stamped so that the new stamps exceed every older one.
 */
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>

void reset_planes(machine_planes& planes, damage_marks& damage) {
    // The generation goes on counting, so that whoever showed the planes before sees every row
    // as changed.
    std::memset(&planes, 0, sizeof planes);
    // Zeroed cells would hold byte 0 in colour 0, so each is written as a white space.
    for (auto& row : planes.text)
        for (auto& cell : row) cell = text_cell{0x20, 7, cell_single};
    planes.text_row = 1;
    planes.text_column = 1;
    planes.text_attribute = 7;
    mark_graphics_rows(damage, 0, screen_height_px - 1);
    mark_text_rows(damage, 1, text_rows);
}

// The bump comes before the clipping, so a range wholly off the plane still raises the generation.
void mark_graphics_rows(damage_marks& damage, int64_t first, int64_t last) {
    mark_changed(damage);
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, screen_height_px - 1);
    if (first > last) return;
    for (int64_t y = first; y <= last; ++y) damage.graphics_row_generation[y] = damage.generation;
    // Rows 10 to 20 touch bands 0 and 1.
    for (int64_t band = first / cell_height_px; band <= last / cell_height_px; ++band)
        damage.graphics_band_generation[band] = damage.generation;
    damage.graphics_generation = damage.generation;
}

void mark_text_rows(damage_marks& damage, int first, int last) {
    mark_changed(damage);
    first = std::max(first, 1);
    last = std::min(last, text_rows);
    for (int row = first; row <= last; ++row) damage.text_row_generation[row - 1] = damage.generation;
}

void show_graphics(machine_planes& planes, damage_marks& damage, bool shown) {
    if (planes.graphics_shown == shown) return;
    planes.graphics_shown = shown;
    mark_graphics_rows(damage, 0, screen_height_px - 1);
}
