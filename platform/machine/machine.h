// The PC-98-like machine that both programs run on: its planes, a 640 x 400 graphics plane in
// eight colours with an 80 x 25 text plane over it, and the damage marks of the rows that changed.
//
// Everything lives in plain memory and knows nothing of windows or terminals; a back end only
// reads the planes and the marks to show them (see backend.h). A painter draws on the graphics
// plane (painter.h, raster.h) and the text-plane functions write on the text plane, both marking
// what they changed; the screen library holds the planes that the programs draw on.
#pragma once

#include <cstdint>

#include "platform/pc98_numbers.h"  // the colour numbers

constexpr int screen_width_px = 640;
constexpr int screen_height_px = 400;
constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;

// What a text cell holds. A Shift-JIS double-byte character takes two cells: the left one holds
// the lead byte, the right one the trail byte.
enum cell_kind : uint8_t { cell_single, cell_lead, cell_trail };

struct text_cell {
    uint8_t byte;       // the byte written there; 0x20 for an empty cell
    uint8_t attribute;  // 0-31: colour = attribute mod 8, 8-15 reverse, 16-23 blink, 24-31 both
    cell_kind kind;
};

struct pixel_point {
    int x, y;
};

// What is shown: the graphics plane, the text plane over it, and where console output goes on it.
struct machine_planes {
    uint8_t graphics[screen_height_px][screen_width_px];  // colour number 0-7 per pixel
    text_cell text[text_rows][text_columns];               // [row - 1][column - 1]

    bool graphics_shown;   // video mode 0x51 shows graphics; mode 3 is text only
    bool cursor_shown;     // the text cursor, drawn at the text position by back ends that can
    int text_row;          // text position, 1-25
    int text_column;       // text position, 1-80
    uint8_t text_attribute;

    // Output that filled column 80 of wrap_row waits there to wrap (see text_plane.cpp).
    bool wrap_pending;
    int wrap_row;
};

// What changed in the planes, and when: a back end that remembers the generation it last showed
// finds the rows to show again by comparing, without reading the planes.
struct damage_marks {
    // Bumped by every change a person could see, so a back end redraws only when it moved.
    uint64_t generation;

    // The generation at which each row last changed as a person sees it: every raster and
    // text-plane operation marks the rows it touched (a range of rows, never pixel by pixel) with
    // the generation it bumped to.
    uint64_t graphics_row_generation[screen_height_px];
    uint64_t text_row_generation[text_rows];  // [row - 1]
    uint64_t graphics_band_generation[text_rows];  // the latest of the 16 graphics rows behind each text row
    uint64_t graphics_generation;  // the latest of graphics_row_generation: when any graphics row changed
};

// Puts the planes in their power-on state: both cleared, text mode, white text at 1,1, no wrap
// waiting; every row marked changed. A painter on the graphics plane is reset apart.
void reset_planes(machine_planes& planes, damage_marks& damage);

inline void mark_changed(damage_marks& damage) { ++damage.generation; }

// Bumps the generation and marks graphics rows first to last (pixel rows 0-399), clipped to the
// plane; nothing is marked when the range lies off it or first > last.
void mark_graphics_rows(damage_marks& damage, int64_t first, int64_t last);

// The same for text rows, counted 1-25.
void mark_text_rows(damage_marks& damage, int first, int last);

// Shows or hides the graphics plane (video modes 0x51 and 3); every graphics row looks different
// when that changes.
void show_graphics(machine_planes& planes, damage_marks& damage, bool shown);
