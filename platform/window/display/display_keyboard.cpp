#include "platform/window/display/display_keyboard.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t picture_words = static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height;

}  // namespace

// The pictures take their memory when the first is drawn: a display without the keyboard
// picture never needs them.
void reset_display_keyboard(display_keyboard& k) {
    k.pixels.clear();
    k.drawn_before.clear();
    k.view = {};
    k.drawn = false;
    resend_display_keyboard(k);
}

// The pixels still tell what the picture's strips hold: the next change of view sends only the
// strips it changed.
void resend_display_keyboard(display_keyboard& k) {
    for (bool& changed : k.strip_changed) changed = true;
}

bool update_display_keyboard(display_keyboard& k, const keyboard_view& view) {
    if (!k.drawn || !(view == k.view)) {
        if (k.drawn) {
            std::swap(k.pixels, k.drawn_before);
        } else {
            k.pixels.assign(picture_words, 0);
            k.drawn_before.assign(picture_words, 0);
        }
        draw_keyboard_picture(view, k.pixels.data());
        k.view = view;
        k.drawn = true;
        for (int strip = 0; strip < keyboard_strips; ++strip) {
            const size_t first = size_t(strip_first_row(strip)) * keyboard_picture_width;
            const size_t bytes = size_t(strip_row_count(strip)) * keyboard_picture_width * sizeof k.pixels[0];
            if (std::memcmp(&k.pixels[first], &k.drawn_before[first], bytes) != 0) k.strip_changed[strip] = true;
        }
    }
    for (bool changed : k.strip_changed)
        if (changed) return true;
    return false;
}
