// What the display program shows: its own copy of the program's planes, kept up to date from the
// program's messages, and which bands of the window must be composed again. A band is the 16
// pixel rows under one text row; the text over the graphics is composed a band at a time.
//
// Nothing here knows SDL: the display program hands it the messages it reads and the pixels of
// its window, and shows the bands it is given back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/window/window_protocol.h"

struct display_screen {
    uint8_t graphics[screen_height_px][screen_width_px];
    text_cell text[text_rows][text_columns];
    bool graphics_shown;
    bool cursor_shown;
    int text_row, text_column;  // the cursor's cell, 1-25 and 1-80

    bool band_changed[text_rows];  // to be composed again
    // The pixel columns of a changed band that may look different, changed_left up to
    // changed_right; none (left not below right) stands for the whole band.
    int changed_left[text_rows], changed_right[text_rows];
    bool band_blinks[text_rows];   // holds blinking cells
    bool frame_open;               // parts of a frame came, its present message not yet
};

// Black, text mode, no cursor; every band to be composed.
void reset_display_screen(display_screen& screen);

enum message_outcome : uint8_t {
    outcome_taken,               // a part of a frame
    outcome_frame_complete,      // the frame is whole: the changed bands may be shown
    outcome_shift_asked,         // the program asks for the shift state
    outcome_hello,               // a program begins: read->version is its protocol version
    outcome_expected_character,  // read->expected_character is what the program waits for
    outcome_screen_hints,        // read->screen_hints name the screen in force
    outcome_ignored,             // not a message of this form; nothing changed
};

// Reads one message of the program (window_protocol.h) into read and takes what it says of the
// screen.
message_outcome take_program_message(display_screen& screen, const uint8_t* message, size_t size,
                                     program_message* read);

// Marks every band changed, whole: the window's picture of the screen is to be made anew.
void mark_every_band(display_screen& screen);

// Whether anything on the screen blinks: blinking cells or the cursor.
bool screen_blinks(const display_screen& screen);

// Marks the bands that look different in the other blink phase.
void mark_blinking_bands(display_screen& screen);

// Where pixels go: the first pixel (the screen's top-left, or a band's), the words from one pixel
// row to the next, and the whole multiple of 640 x 400 the screen is shown at.
struct screen_area {
    uint32_t* pixels;
    int pitch_words;
    int scale;
};

// A run of bands (text rows, from 0), and the pixel columns, left up to right, that may look
// different in any of them: a multiple of 16 pixels, as the colour conversion takes them.
struct band_run {
    int first, count;
    int left, right;
};

// The runs of bands marked changed, in order; clears the marks. Gives the number of runs.
int take_changed_bands(display_screen& screen, band_run runs[text_rows]);

// Composes one band as 0x00RRGGBB words at the area's scale, the cursor over it when
// blink_visible; the area's pixels start at the band's top-left pixel. Only the screen's pixel
// columns from left up to right (a run's) are written.
void compose_band(const display_screen& screen, int band, bool blink_visible, const screen_area& to, int left = 0,
                  int right = screen_width_px);

// Composes every band marked changed into the area of the whole screen; clears the marks. Gives
// the number of runs put in runs.
int compose_changed_bands(display_screen& screen, bool blink_visible, const screen_area& area,
                          band_run runs[text_rows]);
