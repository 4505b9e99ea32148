// The window's row in a build without SDL2: named, so that a window asked for (or the automatic
// choice) is refused with the reason and the terminal taken instead.
#include <string>

#include "platform/backend.h"
#include "platform/text/reader_language.h"
#include "platform/window/window_settings.h"

namespace {

// Its settings are refused as where there is a window, so that a setting is bad in every build.
void check_window_settings() { read_window_settings(); }

bool refuse_window(const machine_planes&, const damage_marks&, std::string* why) {
    *why = platform_localized("this build has no window back end (SDL2 was missing at build time)");
    return false;
}

}  // namespace

extern const backend window_backend = {
    .name = "window",
    .chosen_when_unset = true,
    .fallback = "terminal",
    .read_settings = check_window_settings,
    .open = refuse_window,
};
