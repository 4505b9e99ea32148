#include "platform/window/display/display_screen.h"

#include <cstring>

#include "platform/machine/compose.h"
#include "platform/window/window_protocol.h"

namespace {

// The cursor is an underline over the two lowest pixel rows of its cell.
constexpr int cursor_height_px = 2;

bool cell_blinks(const text_cell& cell) { return (cell.attribute & 0x10) != 0; }

bool row_blinks(const text_cell (&row)[text_columns]) {
    for (const text_cell& cell : row)
        if (cell_blinks(cell)) return true;
    return false;
}

void mark_bands(display_screen& screen, int first, int last) {
    for (int band = first; band <= last; ++band) screen.band_changed[band] = true;
}

template <typename header_type>
bool read_header(const uint8_t* message, size_t size, header_type* header) {
    if (size < sizeof *header) return false;
    std::memcpy(header, message, sizeof *header);
    return true;
}

bool take_graphics_rows(display_screen& screen, const uint8_t* message, size_t size) {
    rows_header header;
    if (!read_header(message, size, &header)) return false;
    const size_t bytes = size_t{header.row_count} * screen_width_px;
    if (header.row_count == 0 || header.first_row + header.row_count > screen_height_px ||
        size != sizeof header + bytes)
        return false;
    std::memcpy(screen.graphics[header.first_row], message + sizeof header, bytes);
    mark_bands(screen, header.first_row / cell_height_px, (header.first_row + header.row_count - 1) / cell_height_px);
    return true;
}

bool take_text_rows(display_screen& screen, const uint8_t* message, size_t size) {
    rows_header header;
    if (!read_header(message, size, &header)) return false;
    const size_t bytes = size_t{header.row_count} * sizeof screen.text[0];
    if (header.row_count == 0 || header.first_row + header.row_count > text_rows || size != sizeof header + bytes)
        return false;
    std::memcpy(screen.text[header.first_row], message + sizeof header, bytes);
    for (int row = header.first_row; row < header.first_row + header.row_count; ++row)
        screen.band_blinks[row] = row_blinks(screen.text[row]);
    mark_bands(screen, header.first_row, header.first_row + header.row_count - 1);
    return true;
}

void mark_cursor_band(display_screen& screen) {
    if (screen.cursor_shown) screen.band_changed[screen.text_row - 1] = true;
}

bool take_screen_state(display_screen& screen, const uint8_t* message, size_t size) {
    screen_state_message state;
    if (size != sizeof state) return false;
    std::memcpy(&state, message, sizeof state);
    if (state.text_row < 1 || state.text_row > text_rows || state.text_column < 1 || state.text_column > text_columns)
        return false;
    if ((state.graphics_shown != 0) != screen.graphics_shown) mark_bands(screen, 0, text_rows - 1);
    screen.graphics_shown = state.graphics_shown != 0;
    // The cursor's old band loses it, its new band gets it.
    mark_cursor_band(screen);
    screen.cursor_shown = state.cursor_shown != 0;
    screen.text_row = state.text_row;
    screen.text_column = state.text_column;
    mark_cursor_band(screen);
    return true;
}

void draw_cursor(const display_screen& screen, uint8_t* band) {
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
    if (!screen.cursor_shown || !blink_visible || screen.text_row - 1 != band) return colours;
    if (colours != buffer) std::memcpy(buffer, colours, text_row_band_pixels);
    draw_cursor(screen, buffer);
    return buffer;
}

// Each pixel row of the band becomes `scale` rows of the window: the first converted, the others
// copied from it.
void show_band(const uint8_t* colours, const screen_area& area) {
    const int scale = area.scale;
    const size_t row_words = size_t(screen_width_px) * scale;
    uint32_t* out = area.pixels;
    for (int y = 0; y < cell_height_px; ++y, colours += screen_width_px) {
        colours_to_xrgb_row(colours, screen_width_px, out, scale);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(out + size_t(copy) * area.pitch_words, out, row_words * sizeof *out);
        out += size_t(scale) * area.pitch_words;
    }
}

}  // namespace

void reset_display_screen(display_screen& screen) {
    std::memset(&screen, 0, sizeof screen);
    for (auto& row : screen.text)
        for (auto& cell : row) cell = text_cell{0x20, white, cell_single};
    screen.text_row = 1;
    screen.text_column = 1;
    mark_bands(screen, 0, text_rows - 1);
}

message_outcome take_program_message(display_screen& screen, const uint8_t* message, size_t size) {
    if (size == 0) return outcome_ignored;
    bool taken = false;
    switch (message[0]) {
    case message_graphics_rows: taken = take_graphics_rows(screen, message, size); break;
    case message_text_rows: taken = take_text_rows(screen, message, size); break;
    case message_screen_state: taken = take_screen_state(screen, message, size); break;
    case message_present:
        if (size != sizeof(present_message)) return outcome_ignored;
        screen.frame_open = false;
        return outcome_frame_complete;
    case message_query_shift: return size == 1 ? outcome_shift_asked : outcome_ignored;
    default: break;
    }
    if (!taken) return outcome_ignored;
    screen.frame_open = true;
    return outcome_taken;
}

bool screen_blinks(const display_screen& screen) {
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

int take_changed_bands(display_screen& screen, band_run runs[text_rows]) {
    int run_count = 0;
    for (int band = 0; band < text_rows; ++band) {
        if (!screen.band_changed[band]) continue;
        screen.band_changed[band] = false;
        if (run_count > 0 && runs[run_count - 1].first + runs[run_count - 1].count == band)
            ++runs[run_count - 1].count;
        else
            runs[run_count++] = {band, 1};
    }
    return run_count;
}

void compose_band(const display_screen& screen, int band, bool blink_visible, const screen_area& to) {
    uint8_t buffer[text_row_band_pixels];
    show_band(band_colours(screen, band, blink_visible, buffer), to);
}

int compose_changed_bands(display_screen& screen, bool blink_visible, const screen_area& area,
                          band_run runs[text_rows]) {
    const int run_count = take_changed_bands(screen, runs);
    const size_t band_words = size_t(cell_height_px) * area.scale * area.pitch_words;
    for (int i = 0; i < run_count; ++i)
        for (int band = runs[i].first; band < runs[i].first + runs[i].count; ++band)
            compose_band(screen, band, blink_visible, {area.pixels + band * band_words, area.pitch_words, area.scale});
    return run_count;
}
