/*
 * Keeps the program's screen up to date from its messages and turns what changed into window
 * pixels. Incoming graphics and text rows are compared with the stored ones before they overwrite
 * them, and the differences become marks: for a band, one text row high, a flag and a span of
 * pixel columns. take_changed_bands turns the marks into runs and clears them, so a caller has to
 * show the runs it gets. compose_band then works out a band's colour numbers, lays the cursor over
 * them and writes them at the area's scale. Blinking goes through the same marks, with
 * blink_visible choosing the phase.
 */
#include "platform/window/display/display_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/compose.h"

namespace {

// The cursor is an underline over the two lowest pixel rows of its cell.
constexpr int cursor_height_px = 2;

bool cell_blinks(const text_cell& cell) { return (cell.attribute & 0x10) != 0; }

bool row_blinks(const text_cell (&row)[text_columns]) {
    for (const text_cell& cell : row)
        if (cell_blinks(cell)) return true;
    return false;
}

// An empty span on a marked band stands for its full width. The spans are left at 0, 0 once taken,
// so setting the flag alone on such a band asks for all of it.
bool whole_band(const display_screen& screen, int band) {
    return screen.changed_left[band] >= screen.changed_right[band];
}

// Marks the pixel columns left up to right of the band as changed, beside what was marked.
void mark_columns(display_screen& screen, int band, int left, int right) {
    if (!screen.band_changed[band]) {
        screen.band_changed[band] = true;
        screen.changed_left[band] = left;
        // The first mark replaces the span; taking min and max with a leftover 0, 0 would stretch
        // it to the left edge. Later marks widen it, and a whole band stays whole.
        screen.changed_right[band] = right;
    } else if (!whole_band(screen, band)) {
        screen.changed_left[band] = std::min(screen.changed_left[band], left);
        screen.changed_right[band] = std::max(screen.changed_right[band], right);
    }
}

void mark_bands(display_screen& screen, int first, int last) {
    for (int band = first; band <= last; ++band) mark_columns(screen, band, 0, screen_width_px);
}

// Only the pixels that differ from the rows shown are marked: a row sent again as it was marks
// nothing.
void take_graphics_rows(display_screen& screen, const program_message& message) {
    // Several pixel rows fall into one band, whose span grows to cover the differences of them
    // all.
    for (int i = 0; i < message.row_count; ++i) {
        const uint8_t* now = message.rows + size_t(i) * graphics_row_bytes;
        const uint8_t* was = screen.graphics[message.first_row + i];
        int left = 0, right = screen_width_px;
        while (left < right && now[left] == was[left]) ++left;
        while (right > left && now[right - 1] == was[right - 1]) --right;
        if (left < right) mark_columns(screen, (message.first_row + i) / cell_height_px, left, right);
    }
    // Copied only after the comparison, which needs the old rows.
    copy_graphics_rows(message, screen.graphics);
}

// The cells that differ from the row shown, with a cell more on each side: a double-width
// character is drawn over both its cells, whichever of them changed.
void take_text_rows(display_screen& screen, const program_message& message) {
    const uint8_t* cells = message.rows;
    for (int row = message.first_row; row < message.first_row + message.row_count; ++row) {
        // last stays -1 when no cell of the row differs, and the row is then not marked.
        int first = text_columns, last = -1;
        for (int column = 0; column < text_columns; ++column, cells += text_cell_bytes) {
            const text_cell& was = screen.text[row][column];
            if (was.byte != cells[0] || was.attribute != cells[1] || was.kind != cells[2]) {
                first = std::min(first, column);
                last = column;
            }
        }
        // The right bound is exclusive, hence last + 2: a change in column 5 alone marks cells 4
        // to 6, pixels from 4 to 7 cell widths. Both ends are held inside the row.
        if (last >= 0)
            mark_columns(screen, row, std::max(first - 1, 0) * cell_width_px,
                         std::min(last + 2, text_columns) * cell_width_px);
    }
    copy_text_rows(message, screen.text);
    // Counted from the new cells, so this has to follow the copy. mark_blinking_bands and
    // screen_blinks rely on these flags instead of searching the text.
    for (int row = message.first_row; row < message.first_row + message.row_count; ++row)
        screen.band_blinks[row] = row_blinks(screen.text[row]);
}

void mark_cursor_band(display_screen& screen) {
    if (!screen.cursor_shown) return;
    // The cursor's row and column count from 1, bands and cells from 0.
    const int left = (screen.text_column - 1) * cell_width_px;
    mark_columns(screen, screen.text_row - 1, left, left + cell_width_px);
}

void take_screen_state(display_screen& screen, const screen_state& state) {
    // Showing or hiding the graphics can alter any pixel, so every band is marked.
    if (state.graphics_shown != screen.graphics_shown) mark_bands(screen, 0, text_rows - 1);
    screen.graphics_shown = state.graphics_shown;
    // The cursor's old band loses it, its new band gets it.
    mark_cursor_band(screen);
    screen.cursor_shown = state.cursor_shown;
    screen.text_row = state.text_row;
    screen.text_column = state.text_column;
    mark_cursor_band(screen);
}

void draw_cursor(const display_screen& screen, uint8_t* band) {
    // The underline takes its colour from the low three bits of the attribute of the cell it
    // stands on.
    const uint8_t colour = screen.text[screen.text_row - 1][screen.text_column - 1].attribute % 8;
    const int x = (screen.text_column - 1) * cell_width_px;
    for (int y = cell_height_px - cursor_height_px; y < cell_height_px; ++y)
        std::memset(band + y * screen_width_px + x, colour, cell_width_px);
}

// The colour numbers of one band as they are shown: the composed text row, and the cursor over it.
const uint8_t* band_colours(const display_screen& screen, int band, bool blink_visible,
                            uint8_t buffer[text_row_band_pixels]) {
    const screen_planes planes{screen.graphics, screen.text, screen.graphics_shown};
    const uint8_t* colours = compose_text_row(planes, band, blink_visible, buffer);
    // The cursor blinks in step with the text: in the hidden phase the band is returned without
    // it.
    if (!screen.cursor_shown || !blink_visible || screen.text_row - 1 != band) return colours;
    // The composed colours may lie outside the buffer; they are copied so that the cursor is drawn
    // on the copy alone. The result may point into the buffer, which therefore has to outlive its
    // use.
    if (colours != buffer) std::memcpy(buffer, colours, text_row_band_pixels);
    draw_cursor(screen, buffer);
    return buffer;
}

// Each pixel row of the band becomes `scale` rows of the window: the first converted, the others
// copied from it. Only the columns left up to right.
void show_band(const uint8_t* colours, const screen_area& area, int left, int right) {
    const int scale = area.scale;
    const size_t row_words = size_t(right - left) * scale;
    // The area begins at the band's column 0, so a partial span keeps its place: at scale 2,
    // columns 16 to 32 fill words 32 to 64 of each window row.
    uint32_t* out = area.pixels + size_t(left) * scale;
    colours += left;
    for (int y = 0; y < cell_height_px; ++y, colours += screen_width_px) {
        colours_to_xrgb_row(colours, right - left, out, scale);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(out + size_t(copy) * area.pitch_words, out, row_words * sizeof *out);
        out += size_t(scale) * area.pitch_words;
    }
}

}  // namespace

void reset_display_screen(display_screen& screen) {
    // Clearing by bytes works only while display_screen holds plain data, with no member that owns
    // memory.
    std::memset(&screen, 0, sizeof screen);
    for (auto& row : screen.text)
        for (auto& cell : row) cell = text_cell{0x20, white, cell_single};
    screen.text_row = 1;
    screen.text_column = 1;
    mark_bands(screen, 0, text_rows - 1);
}

message_outcome take_program_message(display_screen& screen, const uint8_t* bytes, size_t size,
                                     program_message* read) {
    if (!read_program_message(bytes, size, read)) return outcome_ignored;
    switch (read->type) {
    case message_graphics_rows: take_graphics_rows(screen, *read); break;
    case message_text_rows: take_text_rows(screen, *read); break;
    case message_screen_state: take_screen_state(screen, read->state); break;
    // Rows and state open a frame and this message closes it; nothing is composed here, the caller
    // does that on the outcome. The queries and hints below leave frame_open as it was.
    case message_present: screen.frame_open = false; return outcome_frame_complete;
    case message_query_shift: return outcome_shift_asked;
    case message_hello: return outcome_hello;
    case message_expected_character: return outcome_expected_character;
    case message_screen_hints: return outcome_screen_hints;
    default: return outcome_ignored;
    }
    screen.frame_open = true;
    return outcome_taken;
}

void mark_every_band(display_screen& screen) {
    for (int band = 0; band < text_rows; ++band) {
        screen.band_changed[band] = true;
        // Equal bounds mean the whole band, and marks made later cannot narrow it.
        screen.changed_left[band] = screen.changed_right[band] = 0;
    }
}

bool screen_blinks(const display_screen& screen) {
    // A shown cursor blinks even when no text does.
    if (screen.cursor_shown) return true;
    for (bool blinks : screen.band_blinks)
        if (blinks) return true;
    return false;
}

void mark_blinking_bands(display_screen& screen) {
    for (int band = 0; band < text_rows; ++band)
        if (screen.band_blinks[band]) screen.band_changed[band] = true;
    mark_cursor_band(screen);
}

// Gives the runs from top to bottom, at most one for each band, so text_rows entries are enough.
int take_changed_bands(display_screen& screen, band_run runs[text_rows]) {
    // The colour conversion takes pixels 16 at a time.
    constexpr int conversion_step = 16;
    int run_count = 0;
    for (int band = 0; band < text_rows; ++band) {
        if (!screen.band_changed[band]) continue;
        screen.band_changed[band] = false;
        int left = 0, right = screen_width_px;
        if (!whole_band(screen, band)) {
            // Rounded outwards to whole steps: a span of 20 to 35 becomes 16 to 48.
            left = screen.changed_left[band] / conversion_step * conversion_step;
            right = std::min(screen_width_px, (screen.changed_right[band] + conversion_step - 1) / conversion_step *
                                                  conversion_step);
        }
        screen.changed_left[band] = screen.changed_right[band] = 0;
        band_run* last = run_count > 0 ? &runs[run_count - 1] : nullptr;
        // A band right below the last run joins it, and the run takes the columns of both: 0 to 16
        // in band 3 and 32 to 64 in band 4 give one run of two bands, 0 to 64. It may thus cover
        // columns that did not change.
        if (last && last->first + last->count == band) {
            ++last->count;
            last->left = std::min(last->left, left);
            last->right = std::max(last->right, right);
        } else {
            runs[run_count++] = {band, 1, left, right};
        }
    }
    return run_count;
}

void compose_band(const display_screen& screen, int band, bool blink_visible, const screen_area& to, int left,
                  int right) {
    uint8_t buffer[text_row_band_pixels];
    show_band(band_colours(screen, band, blink_visible, buffer), to, left, right);
}

int compose_changed_bands(display_screen& screen, bool blink_visible, const screen_area& area,
                          band_run runs[text_rows]) {
    const int run_count = take_changed_bands(screen, runs);
    // Words from the top of one band to the next. compose_band expects the area to start at its
    // own band, so the start is moved down by this for each band.
    const size_t band_words = size_t(cell_height_px) * area.scale * area.pitch_words;
    for (int i = 0; i < run_count; ++i)
        for (int band = runs[i].first; band < runs[i].first + runs[i].count; ++band)
            compose_band(screen, band, blink_visible, {area.pixels + band * band_words, area.pitch_words, area.scale});
    return run_count;
}
