/*
 * Fills one headless_settings from the named settings; a missing key script path becomes an empty
 * string here and is refused only when opening.
 */
#include "platform/headless/headless_settings.h"

#include "platform/system/session_clock.h"
#include "platform/system/settings.h"

headless_settings read_headless_settings() {
    headless_settings s;
    const char* keys = setting_text("RUDATYPE_KEYS");
    s.keys_path = keys ? keys : "";
    s.snapshot_folder = setting_given("RUDATYPE_SNAPSHOTS") ? setting_text("RUDATYPE_SNAPSHOTS") : ".";
    s.clock_start = clock_setting();
    s.keyboard = read_keyboard_settings();
    return s;
}
