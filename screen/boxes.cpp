// Framed boxes on the graphics plane: cleared to black, a double outline in the border colour,
// the band between the outlines and the inside each filled through the caller's pattern. A box
// whose shape is known is filled directly, rectangle by rectangle, where that paints the very
// pixels that flood fills from its seeds would; any other box is flood-filled.
#include "screen/boxes.h"

#include <string>

#include "platform/machine/raster.h"
#include "screen/fill_patterns.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

static_assert(text_cell_width_px == cell_width_px && text_cell_height_px == cell_height_px,
              "the programs' text cell is the machine's");

namespace {

struct pixel_rectangle {
    int x1, y1, x2, y2;
};

// The outline stands h + band + 2 pixels left of the text and h + band + 1 right of it, v + band
// above and v + band + 1 below; every panel of both programs is laid out against these figures.
pixel_rectangle text_box_rectangle(int top_row, int left_column, int bottom_row, int right_column,
                                   int h_margin, int v_margin, int band) {
    return {8 * left_column - h_margin - band - 10, 16 * (top_row - 1) - v_margin - band,
            8 * right_column + band + h_margin, 16 * bottom_row + band + v_margin};
}

// What the caller had set, so that a box changes nothing of the drawing state around it.
struct kept_drawing_state {
    int colour;
    bool had_pattern;
    uint8_t pattern[8];
};

kept_drawing_state keep_drawing_state() {
    kept_drawing_state kept{};
    kept.colour = get_draw_colour();
    kept.had_pattern = get_fill_mask(kept.pattern) != nullptr;
    return kept;
}

void restore_pattern(const kept_drawing_state& kept) {
    set_fill_mask(kept.had_pattern ? kept.pattern : nullptr);
}

// The black ground is painted solid, so that whatever the pattern leaves out of the band and the
// inside shows black and not what was there before.
void clear_to_black(const pixel_rectangle& r, const kept_drawing_state& kept) {
    if (kept.had_pattern) set_fill_mask(solid_pattern);
    set_draw_colour(colour_black);
    draw_rectangle(shape_filled, r.x1, r.y1, r.x2, r.y2);
}

// Both outlines, then the band filled from a seed half a band in from the outer corner. With a
// band of 0 or 1 that seed lies on an outline, so the band stays as it is.
void draw_outlines(int x1, int y1, int x2, int y2, int band, int border_colour) {
    set_draw_colour(border_colour);
    draw_rectangle(shape_outline, x1, y1, x2, y2);
    draw_rectangle(shape_outline, x1 + band, y1 + band, x2 - band, y2 - band);
}

void draw_outlines_and_band(int x1, int y1, int x2, int y2, int band, int band_colour,
                            int border_colour) {
    draw_outlines(x1, y1, x2, y2, band, border_colour);
    set_draw_colour(band_colour);
    flood_fill(x1 + band / 2, y1 + band / 2, border_colour);
}

// A box just cleared to black whose outlines lie wholly on the screen, with a band of at least 2
// and room inside the inner outline: the band's flood fill reaches exactly the ring between the
// outlines, and the inside's exactly the inside of the inner outline, as neither holds a pixel of
// the border colour (it is not black). Off the screen, or with a black border, the fills reach
// other pixels or none, and the box is flood-filled.
bool shape_is_known(int x1, int y1, int x2, int y2, int band, int border_colour) {
    constexpr int screen_right = 639, screen_bottom = 399;
    return border_colour != colour_black && band >= 2 && x1 >= 0 && y1 >= 0 && x2 <= screen_right &&
           y2 <= screen_bottom && x2 - x1 - 2 * band >= 2 && y2 - y1 - 2 * band >= 2;
}

// A rectangle in the drawing colour through the pattern over black: what clearing it to black
// and filling it through the pattern leave, painted in one pass.
void fill_on_black(int x1, int y1, int x2, int y2) {
    raster_rectangle_on_ground(screen_painter(), x1, y1, x2, y2, colour_black);
}

// The ring between the outlines, as four rectangles, and the inside.
void fill_known_band(int x1, int y1, int x2, int y2, int band) {
    fill_on_black(x1 + 1, y1 + 1, x2 - 1, y1 + band - 1);
    fill_on_black(x1 + 1, y2 - band + 1, x2 - 1, y2 - 1);
    fill_on_black(x1 + 1, y1 + band, x1 + band - 1, y2 - band);
    fill_on_black(x2 - band + 1, y1 + band, x2 - 1, y2 - band);
}

void fill_known_inside(int x1, int y1, int x2, int y2, int band) {
    fill_on_black(x1 + band + 1, y1 + band + 1, x2 - band - 1, y2 - band - 1);
}

}  // namespace

void draw_text_box(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                   int v_margin, int band, int band_colour, int border_colour,
                   int interior_colour) {
    pixel_rectangle r = text_box_rectangle(top_row, left_column, bottom_row, right_column,
                                           h_margin, v_margin, band);
    if (interior_colour == -1)
        draw_pixel_frame(r.x1, r.y1, r.x2, r.y2, band, band_colour, border_colour);
    else
        draw_pixel_box({r.x1, r.y1, r.x2, r.y2, band, band_colour, border_colour, interior_colour});
}

void draw_pixel_box(const pixel_box& box) {
    const int x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2, band = box.band;
    pointer_hide();
    kept_drawing_state kept = keep_drawing_state();
    if (shape_is_known(x1, y1, x2, y2, band, box.border_colour)) {
        // The outlines, the ring and the inside cover the box: each is painted over black at once
        // instead of the whole box first being cleared to black.
        draw_outlines(x1, y1, x2, y2, band, box.border_colour);
        set_draw_colour(box.band_colour);
        fill_known_band(x1, y1, x2, y2, band);
        set_draw_colour(box.interior_colour);
        fill_known_inside(x1, y1, x2, y2, band);
    } else {
        clear_to_black({x1, y1, x2, y2}, kept);
        restore_pattern(kept);
        draw_outlines_and_band(x1, y1, x2, y2, band, box.band_colour, box.border_colour);
        set_draw_colour(box.interior_colour);
        flood_fill((x1 + x2) / 2, (y1 + y2) / 2, box.border_colour);
    }
    set_draw_colour(kept.colour);
    pointer_show();
}

void draw_pixel_frame(int x1, int y1, int x2, int y2, int band, int band_colour,
                      int border_colour) {
    pointer_hide();
    int kept_colour = get_draw_colour();
    draw_outlines_and_band(x1, y1, x2, y2, band, band_colour, border_colour);
    set_draw_colour(kept_colour);
    pointer_show();
}

void draw_box(const text_box& box) {
    draw_text_box(box.top_row, box.left_column, box.bottom_row, box.right_column, box.look.h_margin,
                  box.look.v_margin, box.look.band, box.look.band_colour, box.look.border_colour,
                  box.look.interior_colour);
}

void erase_box(const text_box& box, int colour, const uint8_t* pattern) {
    fill_text_panel(box.top_row, box.left_column, box.bottom_row, box.right_column, box.look.h_margin,
                    box.look.v_margin, box.look.band, colour, pattern, 1);
}

void fill_text_panel(int top_row, int left_column, int bottom_row, int right_column, int h_margin,
                     int v_margin, int band, int colour, const uint8_t* pattern, int blank_text) {
    pixel_rectangle r = text_box_rectangle(top_row, left_column, bottom_row, right_column,
                                           h_margin, v_margin, band);
    pointer_hide();
    kept_drawing_state kept = keep_drawing_state();
    set_draw_colour(colour);
    set_fill_mask(pattern);
    fill_on_black(r.x1, r.y1, r.x2, r.y2);
    if (blank_text && right_column >= left_column) {
        const std::string blanks(static_cast<size_t>(right_column - left_column + 1), ' ');
        for (int row = top_row; row <= bottom_row; ++row) {
            set_text_position(row, left_column);
            console_puts(blanks.c_str());
        }
    }
    restore_pattern(kept);
    set_draw_colour(kept.colour);
    pointer_show();
}
