// The boundary between the machine and whatever shows it. The programs and the screen library
// never see a back end; they go through platform.h, which calls the one selected at start.
//
// A back end shows the planes of the machine (machine.h), finding what changed from their damage
// marks, and supplies keys and time. The blocking calls (wait_key, wait_until) are where it
// presents the frame, when the marks' generation moved since it last did, and pumps its events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"

struct backend {
    const char* name;

    // Called once by platform_open, before the programs draw anything, with the planes it shows
    // from then on and their damage marks, both only to read. False, with the reason in *why and nothing left behind, when the back end
    // cannot run here (no window, no terminal, a key script that cannot be read): platform_open
    // then tries the next back end, or ends the program with status 2. Every setting it reads
    // comes from current_settings() (settings.h).
    bool (*open)(const machine_planes& shown, const damage_marks& damage, std::string* why);

    // Waits for the next key press. Shows the frame first when it changed.
    key_press (*wait_key)();

    // True when a key press is waiting; takes nothing.
    bool (*key_waiting)();

    // The shift-state byte as it stands now.
    uint8_t (*shift_state)();

    // The clock in whole seconds since 1970 (real or virtual).
    int64_t (*clock_seconds)();

    // Waits until the clock reads at least t, without keeping a processor busy.
    void (*wait_until)(int64_t t);

    // Called right before program replacement: puts what the next program needs to carry on
    // (open descriptors, positions, the clock) into the environment, and keeps descriptors open
    // across the replacement. undo_hand_over is called when the replacement failed.
    void (*hand_over)();
    void (*undo_hand_over)();

    // Called at the end of the program (not at a replacement).
    void (*close)();
};

extern const backend headless_backend;
extern const backend terminal_backend;
extern const backend window_backend;   // available when window_backend_built() is true
extern const backend web_backend;      // the only one of the WebAssembly build (platform/web)

bool window_backend_built();
