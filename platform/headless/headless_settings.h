// The headless back end's settings, read at start-up (settings.h): the key script, the snapshot
// folder, the virtual clock's start and what the snapshots show of the keyboard.
#pragma once

#include <optional>
#include <string>

#include "platform/system/keyboard_settings.h"

struct headless_settings {
    std::string keys_path;        // RUDATYPE_KEYS; empty when unset
    std::string snapshot_folder;  // RUDATYPE_SNAPSHOTS; "." when unset or empty
    std::optional<int64_t> clock_start;  // RUDATYPE_CLOCK: a virtual clock starts there
    keyboard_settings keyboard;
};

// Reads them; a bad one ends the program.
headless_settings read_headless_settings();
