/*
 * Clears a machine's whole state, then sets the defaults that are not zero.
 */
#include "platform/machine.h"

#include <cstring>

void reset_machine(machine_state& m) {
    std::memset(&m, 0, sizeof m);
    // Zeroed cells would not do: the composer skips the glyph lookup only for 0x20.
    for (auto& row : m.text)
        for (auto& cell : row) cell = text_cell{0x20, 7, cell_single};
    m.text_row = 1;
    m.text_column = 1;
    m.text_attribute = 7;
    m.draw_colour = 7;
    machine_changed(m);
}
