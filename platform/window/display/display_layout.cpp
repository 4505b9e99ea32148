/*
 * Settles the scales first, the screen's before the picture's, then derives the offsets from them;
 * the result depends on the arguments and constants alone.
 */
#include "platform/window/display/display_layout.h"

#include <algorithm>

namespace {

// The largest whole scale at which width x rows fits in room_width x room_height; 0 when none.
int largest_fitting_scale(int width, int rows, int room_width, int room_height) {
    // Room goes negative when the window is lower than the picture or a forced screen overfills
    // it; the caller raises this 0 to 1.
    if (room_width <= 0 || room_height <= 0) return 0;
    return std::min({room_width / width, room_height / rows, largest_window_scale});
}

}  // namespace

window_layout lay_out_window(int width, int height, bool picture_shown, int forced_screen_scale) {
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
        // The clamp needs screen to be at least 1, as ensured above. x_show_keyboard relies on the
        // upper bound: its pixel buffer is only as wide as the screen.
        picture = std::clamp(room, 1, screen);
    }
    // Offsets can wait at 0, since the size helpers read only the scales.
    window_layout at{screen, 0, 0, picture, 0, 0};
    at.screen_left = std::max(0, (width - screen_columns_shown(at)) / 2);
    at.screen_top = std::max(0, (height - layout_height(at)) / 2);
    at.picture_left = at.screen_left + (screen_columns_shown(at) - picture_columns_shown(at)) / 2;
    at.picture_top = at.screen_top + screen_rows_shown(at);
    return at;
}
