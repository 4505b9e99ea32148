/*
 * Collects the window's start-up settings into one structure, with 0 standing for an unset scale.
 */
#include "platform/window/window_settings.h"

#include "platform/system/settings.h"

window_settings read_window_settings() {
    window_settings s;
    s.scale = static_cast<int>(
        setting_number("RUDATYPE_SCALE", 1, largest_scale, "not a whole number from 1 to 16; give the window's scale")
            .value_or(0));
    s.video_driver_named = setting_given("SDL_VIDEODRIVER");
    // Uses video_driver_named, so that must be set first: s starts with its fields uninitialised.
    s.display_available = setting_given("DISPLAY") || setting_given("WAYLAND_DISPLAY") || s.video_driver_named;
    s.keyboard = read_keyboard_settings();
    return s;
}
