// The graphics in sixels: the cells under blank text are drawn as images of the plane scaled to
// the terminal's character cell (terminal_pixels.h), each run of changed cells one image, over
// the cells it covers. A terminal may scroll the screen for an image that reaches its last row
// (xterm does, whatever it is told), so the text rows that can be shown there are drawn in
// characters.
#include "platform/terminal/picture_mode.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_pixels.h"

namespace {

// After an image the cursor stands to its right, on its last row, not below it: an image on the
// terminal's last row then does not scroll the screen.
constexpr char sixel_start_sequence[] = "\x1b[?8452h";
constexpr char sixel_end_sequence[] = "\x1b[?8452l";

void note_last_image_row(terminal_frame* f) {
    const int rows_from_screen = f->height - f->origin_row;
    f->last_drawn_row = rows_from_screen > text_rows ? text_rows - 1 : rows_from_screen - 2;
}

// A mark that the cell's pixels changed: a new count each time, so that it differs from what the
// terminal shows.
screen_cell marked_for_pixels(terminal_frame* f, int row, int, const cell_picture& p) {
    if (row > f->last_drawn_row) return cell_of_code_point(p.glyph, p.foreground, p.background);
    return {++f->drawn_changes, 0, any_colour, any_colour, look_drawn};
}

// The cells from run.first on that are marked and differ, as one image.
int send_sixel_run(terminal_frame* f, std::string* out, const drawn_run& run) {
    int end = run.first;
    while (end + 1 <= run.last && run.dirty[end + 1] && (run.wanted[end + 1].look & look_drawn)) ++end;
    move_cursor(f, out, run.row, run.first);
    append_sixel_band(f->graphics, run.text_row, run.first, end, f->traits.cell_width_px, f->traits.cell_height_px,
                      out);
    for (int c = run.first; c <= end; ++c) f->sent[run.row][c] = run.wanted[c];
    // Where a terminal leaves the cursor after an image is its own affair.
    forget_cursor(f);
    return end;
}

void draw_sixel_picture(terminal_frame* f, std::string* out, const rgb_picture& picture, int top_row, int rows) {
    move_cursor(f, out, top_row, 0);
    append_sixel_rgb(picture, text_columns, rows, f->traits.cell_width_px, f->traits.cell_height_px, out);
    forget_cursor(f);
}

}  // namespace

const picture_mode sixel_mode = {
    .start_sequence = sixel_start_sequence,
    .end_sequence = sixel_end_sequence,
    .text_over_pixels = false,
    .begin_repaint = note_last_image_row,
    .picture_cell = marked_for_pixels,
    .picture_cell_by_picture_alone = false,
    .send_drawn = send_sixel_run,
    .finish_frame = nothing_after_frame,
    .draw_picture = draw_sixel_picture,
};
