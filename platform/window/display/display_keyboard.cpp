#include "platform/window/display/display_keyboard.h"

namespace {

// FNV-1a over a strip's pixels: a strip whose digest did not change is not sent again.
uint64_t digest_of(const uint32_t* pixels, int rows) {
    uint64_t h = 0xCBF29CE484222325ULL;
    for (int i = 0; i < rows * keyboard_picture_width; ++i) {
        h ^= pixels[i];
        h *= 0x100000001B3ULL;
    }
    return h;
}

}  // namespace

void reset_display_keyboard(display_keyboard& k) {
    k.pixels.assign(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height, 0);
    k.view = {};
    k.drawn = false;
    for (uint64_t& digest : k.strip_digest) digest = 0;
    resend_display_keyboard(k);
}

// The digests still tell what the picture's strips hold: the next change of view sends only the
// strips it changed.
void resend_display_keyboard(display_keyboard& k) {
    for (bool& changed : k.strip_changed) changed = true;
}

bool update_display_keyboard(display_keyboard& k, const keyboard_view& view) {
    if (!k.drawn || !(view == k.view)) {
        draw_keyboard_picture(view, k.pixels.data());
        k.view = view;
        k.drawn = true;
        for (int strip = 0; strip < keyboard_strips; ++strip) {
            const uint64_t digest = digest_of(&k.pixels[size_t(strip_first_row(strip)) * keyboard_picture_width],
                                              strip_row_count(strip));
            if (digest != k.strip_digest[strip]) k.strip_changed[strip] = true;
            k.strip_digest[strip] = digest;
        }
    }
    for (bool changed : k.strip_changed)
        if (changed) return true;
    return false;
}
