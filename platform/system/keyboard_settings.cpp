/*
 * Fills the settings with defaults, then overwrites the layout only when its variable is set and
 * parses.
 */
#include "platform/system/keyboard_settings.h"

#include "platform/system/settings.h"

keyboard_settings read_keyboard_settings() {
    keyboard_settings s = {false, host_layout_us, keyboard_picture_by_default};
    if (const char* layout = setting_text("RUDATYPE_KEYBOARD")) {
        if (!parse_host_layout(layout, &s.layout))
            refuse_setting("RUDATYPE_KEYBOARD", "unknown keyboard layout; give jis or us");
        // Reached only after a successful parse, since refuse_setting does not return.
        s.layout_given = true;
    }
    // The default must stay first: setting_choice returns entry 0 when the variable is unset.
    static const named_choice<keyboard_picture_choice> pictures[] = {
        {"", keyboard_picture_by_default}, {"on", keyboard_picture_on}, {"off", keyboard_picture_off}};
    s.picture = setting_choice("RUDATYPE_KEYBOARD_PICTURE", pictures,
                               "give on or off, to show the keyboard picture or not");
    return s;
}
