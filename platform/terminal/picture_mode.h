// How a terminal frame shows the graphics plane under the text: in characters (cells), in sixel
// images over the cells, or in kitty images under the text. The frame (terminal_frame.cpp) finds
// what changed and sends the cells; where the graphics are concerned it asks its mode, through
// this table of functions, and never asks which mode it is.
#pragma once

#include <string>

#include "platform/terminal/cell_picture.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_pixels.h"

// A run of cells of one terminal row that the mode draws itself (look_drawn), to be sent.
struct drawn_run {
    int row;                    // of the terminal, 0-based
    int text_row;               // of the screen shown there, 0-based
    const screen_cell* wanted;  // the row's cells as they should be
    int first, last;            // the columns to look at: from first, while dirty and drawn
    const bool* dirty;          // the columns that differ from what the terminal shows
};

struct picture_mode {
    // Sent with every whole repaint, after the terminal is cleared, and when it is given back.
    const char* start_sequence;
    const char* end_sequence;
    // Text stands on the terminal's own background, which shows the pixels under it.
    bool text_over_pixels;
    // At a whole repaint: the frame's size is known; the mode notes what it may draw.
    void (*begin_repaint)(terminal_frame* f);
    // The cell that shows the graphics of the blank text cell (row, column), 0-based, whose
    // picture in characters is `picture`.
    screen_cell (*picture_cell)(terminal_frame* f, int row, int column, const cell_picture& picture);
    // picture_cell gives the same cell for the same picture wherever it stands: a run of equal
    // cells along a row is asked once.
    bool picture_cell_by_picture_alone;
    // Sends the run's cells from `first` on, and gives the last column it sent.
    int (*send_drawn)(terminal_frame* f, std::string* out, const drawn_run& run);
    // After the cells of a frame: what the mode draws itself of the terminal's rows 0 to
    // rows - 1, which show the text rows from top - 1 on; incoming_row came in by a scroll.
    void (*finish_frame)(terminal_frame* f, std::string* out, int rows, int top, int incoming_row);
    // Draws a picture (the keyboard's) over the frame's rows top_row to top_row + rows - 1, all
    // their columns; null for a mode that draws no pictures, whose keyboard is drawn in
    // characters.
    void (*draw_picture)(terminal_frame* f, std::string* out, const rgb_picture& picture, int top_row, int rows);
};

extern const picture_mode cells_mode, sixel_mode, kitty_mode;

const picture_mode& picture_mode_for(pixel_protocol pixels);

// The parts the modes share: what draws nothing of its own.
int no_drawn_cells(terminal_frame* f, std::string* out, const drawn_run& run);
void nothing_after_frame(terminal_frame* f, std::string* out, int rows, int top, int incoming_row);
void no_repaint_notes(terminal_frame* f);
