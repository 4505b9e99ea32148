// The machine's screen as a terminal shows it: the text plane in UTF-8, exactly as its cells hold
// it, over a picture of the graphics plane in block and box-drawing characters (cell_picture.h),
// in the eight ANSI colours or in true colour; or, where the terminal speaks a pixel protocol,
// over the graphics plane itself (terminal_pixels.h). The frame remembers what the terminal shows
// and sends only the cells and bands that changed, with as few cursor moves and colour changes
// as it can.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys/keyboard_picture.h"
#include "platform/machine/machine.h"
#include "platform/terminal/cell_picture.h"
#include "platform/terminal/keyboard_cells.h"

// How many columns a terminal gives a class of characters; unknown until it has been asked.
enum column_width : uint8_t { width_unknown, width_one, width_two };

struct picture_mode;  // picture_mode.h

// How the graphics plane is shown: in characters, or as pixels in sixels or kitty images.
// A terminal that does not say the size of its character cell is taken to have the machine's.
constexpr int cell_width_px_default = cell_width_px, cell_height_px_default = cell_height_px;
enum pixel_protocol : uint8_t { pixels_none, pixels_sixel, pixels_kitty };

struct terminal_traits {
    column_width ambiguous;  // East Asian ambiguous signs: → ★ ※ ◎ ■ ” ’ ↑ …, box drawing, half blocks
    column_width half_kana;  // the JIS X 0201 kana, U+FF61-U+FF9F
    bool true_colour;
    bool sextants;
    pixel_protocol pixels = pixels_none;
    int cell_width_px = cell_width_px_default, cell_height_px = cell_height_px_default;  // the terminal's cell, for sixels
};

// The ANSI colour number (red bit 0, green bit 1, blue bit 2) of a machine colour number.
inline uint8_t ansi_colour(uint8_t colour) {
    return static_cast<uint8_t>(((colour & 4) >> 2) | (colour & 2) | ((colour & 1) << 2));
}

// One cell as the terminal shows it, eight bytes so that cells compare as words.
struct screen_cell {
    uint32_t utf8;       // the character's UTF-8 bytes, first byte lowest; 0 for the right half of a pair
    uint8_t length;      // of utf8
    uint8_t foreground;  // colour numbers 0-7; any_colour for a blank, whose text colour shows nothing
    uint8_t background;
    uint8_t look;        // look_* bits
};
static_assert(sizeof(screen_cell) == 8);

constexpr uint8_t any_colour = 0xFF;
constexpr uint8_t default_colour = 8;  // the terminal's own background, which kitty images show through
constexpr uint8_t look_blink = 1;
constexpr uint8_t look_pair = 2;        // the left half of a two-column character
constexpr uint8_t look_covered = 4;     // the right half of one
constexpr uint8_t look_not_wide = 8;    // a pair whose character a terminal may draw one column wide
constexpr uint8_t look_width_unsure = 16;  // a one-column character a terminal may draw wider
constexpr uint8_t look_drawn = 32;      // drawn by the picture mode itself (sixels); utf8 counts their changes
constexpr uint8_t look_unknown = 0x80;  // nothing known: never equal to a cell that is wanted

// The keyboard picture's rows where the terminal shows it in pixels, a cell's 16 pixel rows each.
constexpr int keyboard_picture_rows = (keyboard_picture_height + cell_height_px - 1) / cell_height_px;
// The rows the frame may use under the screen's 25: the keyboard, then the status.
constexpr int frame_rows =
    text_rows + (keyboard_cell_rows > keyboard_picture_rows ? keyboard_cell_rows : keyboard_picture_rows) + 1;

// What the terminal shows, what it should show, and the state of its cursor and colours.
struct terminal_frame {
    terminal_traits traits;
    int width, height;  // of the terminal, in cells
    bool repaint;       // the next update clears the terminal and sends every cell
    uint64_t shown_generation;
    bool graphics_shown;
    int view_top;       // the text row shown in the terminal's first row, 1 or 2 (80 x 24)
    const picture_mode* mode;  // as the traits ask, where the terminal has room for the whole screen
    uint32_t drawn_changes;    // counts the changes of cells the mode draws itself
    int last_drawn_row;        // the last text row (0-based) the mode may draw itself
    bool band_changed[text_rows];  // the graphics under a text row changed since the mode drew it
    std::string title;  // the title last set; "" when none was
    bool title_holds_status;  // the title is the name and the status last shown
    std::string status;  // the status last shown

    // What the back end shows beside the screen, set before each update.
    bool keyboard_wanted;    // the keyboard under the screen, where the terminal has the rows
    keyboard_view keyboard;  // as it stands: the key awaited, the locks, the keys held

    // Where things stand in the terminal, chosen at each whole repaint. Rows and columns of the
    // frame (cursor_row, sent, ...) count from the origin.
    int origin_row, origin_column;  // the screen's top-left cell, 0-based: centred in a larger terminal
    int keyboard_top;   // the frame's row where the keyboard starts; -1 without it
    bool keyboard_as_picture;  // drawn by the picture mode, not in characters
    int status_at;      // the frame's row of the status; -1 without it
    bool kana_corner;   // with neither: the kana lock shown in the screen's last cells
    bool kana_shown;    // as the corner shows it
    keyboard_view shown_keyboard;
    text_cell keyboard_text[keyboard_cell_rows][text_columns];

    uint8_t graphics[screen_height_px][screen_width_px];  // as last looked at
    text_cell text[text_rows][text_columns];               // as last looked at
    screen_cell pictures[text_rows][text_columns];         // of the graphics under blank cells
    uint8_t text_backgrounds[text_rows][text_columns];     // behind text characters
    bool built_highlight[text_rows][text_columns];         // built as the blanks of a highlight
    screen_cell wanted[text_rows][text_columns];           // the text plane over the pictures
    screen_cell sent[frame_rows][text_columns];            // what the frame's rows show

    // The terminal's cursor (0-based; -1 where not known) and graphic rendition.
    int cursor_row, cursor_column;
    bool cursor_visible;
    int foreground, background;  // colour numbers; -1 where not known
    bool blink;
};

// Starts a frame for a terminal of width x height cells; the first update paints everything.
void start_terminal_frame(terminal_frame* f, const terminal_traits& traits, int width, int height);

// After a resize, a hand-over or a key asking for it: the next update paints everything again.
void repaint_terminal_frame(terminal_frame* f, int width, int height);

// Appends to out what brings the terminal from what it shows to the screen of m: the cells that
// changed, the keyboard under the screen where it is wanted and the terminal has the rows for
// it (in characters, or as the keyboard picture where the terminal shows pixels), the status (in
// the row under them when the terminal has one, else in its title, and the
// kana lock then in the screen's last two cells) and the cursor at the text position when
// m.cursor_shown. Nothing when nothing changed. A terminal larger than all that shows it in its
// middle. A terminal of 80 x 24 shows rows 1-24, or rows 2-25 while the program's latest output
// on row 25 is there; a smaller one gets what fits and a note asking for more room in its last
// row.
void update_terminal_frame(terminal_frame* f, const machine_planes& m, const damage_marks& damage, const std::string& status,
                           std::string* out);

// What a terminal whose title was set must get back at the end: the title it had.
extern const char save_title_sequence[];
extern const char restore_title_sequence[];
