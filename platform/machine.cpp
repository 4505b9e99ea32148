#include "platform/machine.h"

#include <cstring>

machine_state machine;

void reset_machine() {
    std::memset(&machine, 0, sizeof machine);
    for (auto& row : machine.text)
        for (auto& cell : row) cell = text_cell{0x20, 7, cell_single};
    machine.text_row = 1;
    machine.text_column = 1;
    machine.text_attribute = 7;
    machine.draw_colour = 7;
    machine_changed();
}
