// The graphics in kitty images: one image per text row, placed under the text, so that blank
// cells and characters on the terminal's own background show the pixels; a row's image is sent
// again when the graphics under it changed.
#include "platform/terminal/picture_mode.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_pixels.h"

namespace {

// A blank cell over a kitty image: the terminal's own background, which shows the image.
constexpr screen_cell kitty_blank = {' ', 1, any_colour, default_colour, 0};

screen_cell blank_over_image(terminal_frame*, int, int, const cell_picture&) { return kitty_blank; }

void send_changed_bands(terminal_frame* f, std::string* out, int rows, int top, int incoming_row) {
    if (!f->graphics_shown) return;
    for (int row = 0; row < rows; ++row) {
        const int text_row = row + top - 1;
        if (!f->band_changed[text_row] && row != incoming_row) continue;
        move_cursor(f, out, row, 0);
        append_kitty_band(f->graphics, text_row, text_columns, out);
        forget_cursor(f);
        f->band_changed[text_row] = false;
    }
}

void draw_kitty_picture(terminal_frame* f, std::string* out, const rgb_picture& picture, int top_row, int rows) {
    move_cursor(f, out, top_row, 0);
    append_kitty_rgb(picture, kitty_keyboard_image, text_columns, rows, out);
    forget_cursor(f);
}

// A repaint may leave no room for the keyboard: its image goes, to be placed again where there is.
constexpr char remove_keyboard_image[] = "\x1b_Ga=d,d=I,i=1381256002,q=2\x1b\\";
static_assert(kitty_keyboard_image == 1381256002);

}  // namespace

const picture_mode kitty_mode = {
    .start_sequence = remove_keyboard_image,
    .end_sequence = kitty_delete_images,
    .text_over_pixels = true,
    .begin_repaint = no_repaint_notes,
    .picture_cell = blank_over_image,
    .picture_cell_by_picture_alone = false,
    .send_drawn = no_drawn_cells,
    .finish_frame = send_changed_bands,
    .draw_picture = draw_kitty_picture,
};
