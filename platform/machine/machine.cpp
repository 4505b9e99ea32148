#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>

void reset_machine(machine_state& m) {
    // The generation goes on counting, so that whoever showed the machine before sees every row
    // as changed.
    const uint64_t generation = m.generation;
    std::memset(&m, 0, sizeof m);
    m.generation = generation;
    for (auto& row : m.text)
        for (auto& cell : row) cell = text_cell{0x20, 7, cell_single};
    m.text_row = 1;
    m.text_column = 1;
    m.text_attribute = 7;
    mark_graphics_rows(m, 0, screen_height_px - 1);
    mark_text_rows(m, 1, text_rows);
}

void mark_graphics_rows(machine_state& m, int64_t first, int64_t last) {
    machine_changed(m);
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, screen_height_px - 1);
    if (first > last) return;
    for (int64_t y = first; y <= last; ++y) m.graphics_row_generation[y] = m.generation;
    for (int64_t band = first / cell_height_px; band <= last / cell_height_px; ++band)
        m.graphics_band_generation[band] = m.generation;
    m.graphics_generation = m.generation;
}

void mark_text_rows(machine_state& m, int first, int last) {
    machine_changed(m);
    first = std::max(first, 1);
    last = std::min(last, text_rows);
    for (int row = first; row <= last; ++row) m.text_row_generation[row - 1] = m.generation;
}

void show_graphics(machine_state& m, bool shown) {
    if (m.graphics_shown == shown) return;
    m.graphics_shown = shown;
    mark_graphics_rows(m, 0, screen_height_px - 1);
}
