#include "menu/menu_frame.h"

#include <cmath>

#include "menu/catalogue.h"
#include "menu/fill_patterns.h"

namespace {

constexpr int wave_radius = 12;
constexpr double wave_arc_angle = 1.5;

// One side of the frame: four waves, from the screen edge inward, with the outer ribbon between
// the first two, the dotted band between the second and third and the inner ribbon between the
// third and fourth; each is filled from a seed this many pixels left of the centre of the wave
// on its outer edge. The right side has one arc more, as it starts one arc higher.
struct frame_side {
    int waves_x[4];
    int seed_offsets[3];
    int arcs;
};
constexpr frame_side left_side = {{13, 18, 34, 39}, {10, 4, 10}, 25};
constexpr frame_side right_side = {{627, 622, 606, 601}, {14, 20, 14}, 26};
constexpr int waves_top_y = -1;

// A pixel of each strip between a screen edge and its outer ribbon, and one of the middle.
constexpr screen_point left_strip_seed = {6, 5}, right_strip_seed = {634, 5};
constexpr screen_point middle_seed = {320, 380};

// The ribbons' edges and the middle's crosses are green, so every fill of the frame stops at
// green; the bands between the ribbons are yellow.
constexpr int frame_colour = colour_green;
constexpr int band_colour = colour_yellow;
// The drawing colours above 7 draw as white; the ring's middle line has always been set as 15.
constexpr int ring_middle_colour = 15;

int partner_kind(int kind) { return kind ^ 1; }
bool horizontal_kind(int kind) { return kind == bulge_up || kind == bulge_down; }

// The arc of a kind in the square with top-left (x, y) and side 2 x radius. h and v are the ray
// offsets that make the arc span its angle around the direction of its bulge.
void draw_kind_arc(int kind, int x, int y, int radius, int h, int v) {
    const int cx = x + radius, cy = y + radius, x2 = x + 2 * radius, y2 = y + 2 * radius;
    switch (kind) {
    case bulge_up: draw_arc(x, y, x2, y2, cx + h, cy - v, cx - h, cy - v); break;
    case bulge_down: draw_arc(x, y, x2, y2, cx - h, cy + v, cx + h, cy + v); break;
    case bulge_right: draw_arc(x, y, x2, y2, cx + h, cy + v, cx + h, cy - v); break;
    default: draw_arc(x, y, x2, y2, cx - h, cy - v, cx - h, cy + v); break;
    }
}

// The end pixels of the arc just drawn, as leading and trailing end in the wave's direction.
void arc_ends(int kind, int forward, screen_point* leading, screen_point* trailing) {
    screen_point a{}, b{};
    get_arc_points(&a, &b, nullptr);
    const bool a_further = horizontal_kind(kind) ? a.x > b.x : a.y > b.y;
    const bool a_leads = forward ? a_further : !a_further;
    *leading = a_leads ? a : b;
    *trailing = a_leads ? b : a;
}

struct wave_result {
    screen_point step;
    screen_point centre;
};

wave_result frame_wave(int x, int y, int arcs) {
    wave_result w{};
    draw_wave(bulge_left, wave_radius, wave_arc_angle, 1, arcs, {static_cast<int16_t>(x), static_cast<int16_t>(y)},
              &w.step, &w.centre);
    return w;
}

// A seed at the height of the centre of the wave's third arc, d pixels left of the wave's centre.
void fill_beside(const wave_result& w, int d, int boundary) {
    flood_fill(w.centre.x - d, w.centre.y + 2 * w.step.y, boundary);
}

// One side, from the screen edge inward. Each ribbon or band is filled while its two edges have
// the colour the fill stops at; the inner edge is then drawn again in the next colour. Gives the
// step of the side's second wave, by which the right side starts one arc higher.
screen_point draw_frame_side(const frame_side& side, int y) {
    set_draw_colour(frame_colour);
    const wave_result outer = frame_wave(side.waves_x[0], y, side.arcs);
    const wave_result second = frame_wave(side.waves_x[1], y, side.arcs);
    fill_beside(outer, side.seed_offsets[0], frame_colour);

    set_fill_mask(dotted_pattern);
    set_draw_colour(band_colour);
    const wave_result band = frame_wave(side.waves_x[1], y, side.arcs);
    frame_wave(side.waves_x[2], y, side.arcs);
    fill_beside(band, side.seed_offsets[1], band_colour);

    set_fill_mask(solid_pattern);
    set_draw_colour(frame_colour);
    const wave_result inner = frame_wave(side.waves_x[2], y, side.arcs);
    frame_wave(side.waves_x[3], y, side.arcs);
    fill_beside(inner, side.seed_offsets[2], frame_colour);
    return second.step;
}

const char numerals[] = "一二三四五六七八九十";
const char vertical_label[] = "メニュ｜頁十";
constexpr int vertical_label_rows = 7;

int16_t last_tab_width = 0;

bool vertical_tab(int page) { return page_tab_style(page) == tab_upright; }

struct tab_place {
    int label_row;     // first row of the label
    int label_column;
    int x1, y1, x2, y2;  // the ring's box
    int inside_x, inside_y;
};

constexpr int lying_label_columns = 14;
// An upright label is one full-width character wide.
constexpr int upright_label_columns = 2;
// The ring stands this many pixels out from the label's cells, across and up and down.
constexpr int ring_margin_x = 17, ring_margin_y = 11;
// Tabs right of this column or below this row are placed from their other end: an upright label
// on the right stands in the column this many further right, one at the bottom ends on its row.
constexpr int middle_column = 40, middle_row = 13;
constexpr int upright_right_shift = 12;

// The label's cells: width columns and one row lying, or width rows of one character upright.
// The ring is drawn around them, its inside filled from their middle.
tab_place place_tab(int page, int row, int column, int width) {
    tab_place t{};
    int columns = width, rows = 1;
    t.label_row = row;
    t.label_column = column;
    if (vertical_tab(page)) {
        columns = upright_label_columns;
        rows = width;
        if (column >= middle_column) t.label_column = column + upright_right_shift;
        if (row >= middle_row) t.label_row = row - (width - 1);
    }
    const int left_px = text_cell_width_px * (t.label_column - 1), top_px = text_cell_height_px * (t.label_row - 1);
    const int right_px = left_px + text_cell_width_px * columns, bottom_px = top_px + text_cell_height_px * rows;
    t.x1 = left_px - ring_margin_x;
    t.y1 = top_px - ring_margin_y;
    t.x2 = right_px + ring_margin_x;
    t.y2 = bottom_px + ring_margin_y;
    t.inside_x = (left_px + right_px) / 2;
    t.inside_y = (top_px + bottom_px) / 2;
    return t;
}

// A double-byte character goes to the console in one piece, lead and trail byte together.
void print_character_at(const char* text, int index) {
    const char character[3] = {text[2 * index], text[2 * index + 1], 0};
    console_puts(character);
}

constexpr int numeral_count = (sizeof numerals - 1) / 2;

// A numeral the table does not have leaves its place empty rather than read past the table.
void print_numeral(int index) {
    if (index >= 0 && index < numeral_count) print_character_at(numerals, index);
}

void erase_page_tab(int page, int row, int column) {
    const int width = last_tab_width;
    const tab_place t = place_tab(page, row, column, width);
    set_fill_mask(solid_pattern);
    set_draw_colour(colour_black);
    if (vertical_tab(page)) {
        for (int r = 0; r < width; ++r) {
            set_text_position(t.label_row + r, t.label_column);
            console_puts("  ");
        }
    } else {
        set_text_position(row, column);
        for (int i = 0; i < width; ++i) console_putc(' ');
    }
    draw_rectangle(shape_filled, t.x1, t.y1, t.x2, t.y2);
    // The ring covered part of the background: the whole box gets the middle's crosses again.
    set_fill_mask(cross_pattern);
    set_draw_colour(cross_colour);
    draw_rectangle(shape_filled, t.x1, t.y1, t.x2, t.y2);
}

}  // namespace

void draw_wave(int kind, int radius, double arc_angle, int forward, int count, screen_point start,
               screen_point* step_out, screen_point* centre_out) {
    if (count < 1 || radius < 1) return;
    const double half = arc_angle / 2;
    const int a = static_cast<int>(100 * std::sin(half));
    const int b = static_cast<int>(100 * std::cos(half));
    const bool horizontal = horizontal_kind(kind);
    const int h = horizontal ? a : b;
    const int v = horizontal ? b : a;

    // The end pixels come from trial arcs drawn wholly off the screen, so the chain closes on
    // the pixels the rasteriser really draws, however it rounds.
    const int trial = -4 * radius;
    screen_point lead1{}, trail1{}, lead2{}, trail2{};
    draw_kind_arc(kind, trial, trial, radius, h, v);
    arc_ends(kind, forward, &lead1, &trail1);
    draw_kind_arc(partner_kind(kind), trial, trial, radius, h, v);
    arc_ends(partner_kind(kind), forward, &lead2, &trail2);
    const screen_point step{static_cast<int16_t>(lead1.x - trail2.x), static_cast<int16_t>(lead1.y - trail2.y)};

    int x = start.x - trail1.x + trial;
    int y = start.y - trail1.y + trial;
    if (step_out) *step_out = step;
    if (centre_out) *centre_out = {static_cast<int16_t>(x + radius), static_cast<int16_t>(y + radius)};

    int sx = 1, sy = 1;
    for (int i = 0; i < count; ++i) {
        draw_kind_arc(kind, x, y, radius, h, v);
        if (i + 1 == count) break;
        x += sx * step.x;
        y += sy * step.y;
        kind = partner_kind(kind);
        if (horizontal) sy = -sy;
        else sx = -sx;
    }
}

void draw_menu_frame() {
    // The right side starts one arc higher, so at every height its waves bulge the other way.
    const screen_point step = draw_frame_side(left_side, waves_top_y);
    draw_frame_side(right_side, waves_top_y - step.y);

    set_fill_mask(diagonal_pattern);
    flood_fill(left_strip_seed.x, left_strip_seed.y, frame_colour);
    flood_fill(right_strip_seed.x, right_strip_seed.y, frame_colour);
    set_fill_mask(cross_pattern);
    flood_fill(middle_seed.x, middle_seed.y, frame_colour);
}

void draw_page_tab(int page, int row, int column) {
    if (page < 0) {
        erase_page_tab(-page, row, column);
        return;
    }
    set_text_position(row, column);
    set_text_colour(colour_yellow);
    int width = lying_label_columns;
    if (vertical_tab(page)) {
        width = vertical_label_rows;
    } else if (page_tab_style(page) == tab_units) {
        console_putc(' ');
        console_puts("メニュー頁");
        print_numeral(page_tab_numeral(page));
        console_putc(' ');
    } else {
        console_puts("メニュー頁十");
        print_numeral(page_tab_numeral(page));
    }
    const tab_place t = place_tab(page, row, column, width);
    if (vertical_tab(page)) {
        for (int r = 0; r < vertical_label_rows - 1; ++r) {
            set_text_position(t.label_row + r, t.label_column);
            print_character_at(vertical_label, r);
        }
        set_text_position(t.label_row + vertical_label_rows - 1, t.label_column);
        print_numeral(page_tab_numeral(page));
    }

    set_draw_colour(colour_red);
    draw_ellipse(shape_outline, t.x1, t.y1, t.x2, t.y2);
    set_draw_colour(ring_middle_colour);
    draw_ellipse(shape_outline, t.x1 + 1, t.y1 + 1, t.x2 - 1, t.y2 - 1);
    set_draw_colour(colour_cyan);
    draw_ellipse(shape_outline, t.x1 + 2, t.y1 + 2, t.x2 - 2, t.y2 - 2);
    // The label stands on black inside the ring.
    set_fill_mask(solid_pattern);
    set_draw_colour(colour_black);
    flood_fill(t.inside_x, t.inside_y, colour_cyan);
    last_tab_width = static_cast<int16_t>(width);
}
