// The graphics in characters: each blank cell shows its picture (cell_picture.h) in two colours.
#include "platform/terminal/picture_mode.h"
#include "platform/terminal/terminal_output.h"

namespace {

// Ignores the position, so equal pictures give equal cells; picture_cell_by_picture_alone below
// relies on that.
screen_cell picture_in_characters(terminal_frame*, int, int, const cell_picture& p) {
    return cell_of_code_point(p.glyph, p.foreground, p.background);
}

}  // namespace

int no_drawn_cells(terminal_frame*, std::string*, const drawn_run& run) { return run.first; }
void nothing_after_frame(terminal_frame*, std::string*, int, int, int) {}
void no_repaint_notes(terminal_frame*) {}

// The sequences are empty, not null, because give_terminal_back takes strlen of end_sequence.
const picture_mode cells_mode = {
    .start_sequence = "",
    .end_sequence = "",
    .text_over_pixels = false,
    .begin_repaint = no_repaint_notes,
    .picture_cell = picture_in_characters,
    .picture_cell_by_picture_alone = true,
    .send_drawn = no_drawn_cells,
    .finish_frame = nothing_after_frame,
    .draw_picture = nullptr,
};

// Also runs in the crash handler, through give_terminal_back, so it must not allocate or lock.
const picture_mode& picture_mode_for(pixel_protocol pixels) {
    switch (pixels) {
    case pixels_sixel: return sixel_mode;
    case pixels_kitty: return kitty_mode;
    case pixels_none: break;
    }
    // Reached for pixels_none and for a value outside the enum, so a mode always comes back.
    return cells_mode;
}
