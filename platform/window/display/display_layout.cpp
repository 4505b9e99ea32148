#include "platform/window/display/display_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

// The largest whole scale at which width x rows fits in room_width x room_height; 0 when none.
int largest_fitting_scale(int width, int rows, int room_width, int room_height) {
    // Room goes negative when the window is lower than the picture or a forced screen overfills
    // it; the caller raises this 0 to 1.
    if (room_width <= 0 || room_height <= 0) return 0;
    return std::min({room_width / width, room_height / rows, largest_window_scale});
}

// The screen's and the picture's rows when shown smoothly columns wide.
int smooth_screen_rows(int columns) { return columns * screen_height_px / screen_width_px; }
int smooth_picture_rows(int columns, bool picture_shown) {
    return picture_shown ? columns * keyboard_picture_height / keyboard_picture_width : 0;
}

// The widest smooth layout that fits, both as wide as each other; 0 when none is as wide as the
// screen's own size.
int smooth_columns(int width, int height, bool picture_shown) {
    if (width <= 0 || height <= 0) return 0;
    const int64_t rows_per_width = screen_height_px + (picture_shown ? keyboard_picture_height : 0);
    // From a step above the estimate down: the rows of each picture are rounded down apart, so a
    // window of the rows found gives the same width again.
    int columns = static_cast<int>(std::min<int64_t>({width, int64_t(height) * screen_width_px / rows_per_width +
                                                                 smooth_width_step,
                                                      int64_t(screen_width_px) * largest_window_scale}));
    columns -= columns % smooth_width_step;
    while (columns > 0 && smooth_screen_rows(columns) + smooth_picture_rows(columns, picture_shown) > height)
        columns -= smooth_width_step;
    return columns >= screen_width_px ? columns : 0;
}

window_layout whole_layout(int width, int height, bool picture_shown, int forced_screen_scale) {
    // The screen's scale leaves room for the picture at scale 1.
    const int picture_rows_at_one = picture_shown ? keyboard_picture_height : 0;
    int screen = forced_screen_scale > 0 ? forced_screen_scale
                                         : largest_fitting_scale(screen_width_px, screen_height_px,
                                                                 width, height - picture_rows_at_one);
    screen = std::max(screen, 1);
    int picture = 0;
    if (picture_shown) {
        const int room = largest_fitting_scale(keyboard_picture_width, keyboard_picture_height, width,
                                               height - screen_height_px * screen);
        picture = std::clamp(room, 1, screen);
    }
    window_layout at{};
    at.screen_scale = screen;
    at.picture_scale = picture;
    at.screen_columns = screen_width_px * screen;
    at.screen_rows = screen_height_px * screen;
    at.picture_columns = keyboard_picture_width * picture;
    at.picture_rows = keyboard_picture_height * picture;
    return at;
}

window_layout smooth_layout(int columns, bool picture_shown) {
    window_layout at{};
    at.smooth = true;
    at.screen_columns = columns;
    at.screen_rows = smooth_screen_rows(columns);
    at.picture_columns = picture_shown ? columns : 0;
    at.picture_rows = smooth_picture_rows(columns, picture_shown);
    return at;
}

// Whether a smooth screen columns wide is worth its softer edges against the whole layout: an
// eighth wider or more. The whole layout then leaves a fifth of the room or more unused. The
// rule compares the two layouts alone, not the room, so that a window of the layout's size
// gives the same layout again.
bool smooth_worth_it(int columns, const window_layout& whole) {
    constexpr int wider_parts = 9, of_parts = 8;
    return columns * of_parts >= whole.screen_columns * wider_parts;
}

}  // namespace

window_layout lay_out_window(int width, int height, bool picture_shown, int forced_screen_scale,
                             bool smooth_allowed) {
    window_layout at = whole_layout(width, height, picture_shown, forced_screen_scale);
    if (forced_screen_scale <= 0 && smooth_allowed) {
        const int columns = smooth_columns(width, height, picture_shown);
        if (smooth_worth_it(columns, at)) at = smooth_layout(columns, picture_shown);
    }
    at.screen_left = std::max(0, (width - screen_columns_shown(at)) / 2);
    at.screen_top = std::max(0, (height - layout_height(at)) / 2);
    at.picture_left = at.screen_left + (screen_columns_shown(at) - picture_columns_shown(at)) / 2;
    at.picture_top = at.screen_top + screen_rows_shown(at);
    return at;
}
