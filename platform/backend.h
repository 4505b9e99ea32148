// The boundary between the machine and whatever shows it. The programs and the screen library
// never see a back end; they go through platform.h, which calls the one selected at start.
//
// A back end shows the planes of the machine (machine.h), finding what changed from their damage
// marks, and supplies keys and time. The blocking calls (wait_key, wait_until) are where it
// presents the frame, when the marks' generation moved since it last did, and pumps its events.
//
// Each back end is one folder under platform/ and one row defined there, `extern const backend
// NAME_backend = {.name = "NAME", .open = ..., ...}` (extern, so that the build's list reaches it
// by that name); the build lists the rows its folders added (backend.cmake in each folder), and
// platform.cpp chooses among them by name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"

struct backend {
    const char* name = nullptr;  // as RUDATYPE_DISPLAY names it

    // Chosen when RUDATYPE_DISPLAY is unset (the window where the build has one).
    bool chosen_when_unset = false;

    // The back end tried next when this one cannot run here; nullptr when none is.
    const char* fallback = nullptr;

    // Said after the reasons when neither this back end nor any after it could run.
    const char* when_none_runs = nullptr;

    // Called by platform_open for every back end of the build, before any is opened, so that a
    // bad setting is refused at start-up whichever back end runs: reads this back end's settings
    // through the settings reader (settings.h) and keeps them for open.
    void (*read_settings)() = nullptr;

    // Called once by platform_open, before the programs draw anything, with the planes it shows
    // from then on and their damage marks, both only to read. False, with the reason in *why and
    // nothing left behind, when the back end cannot run here (no window, no terminal, a key script
    // that cannot be read): platform_open then tries the next back end, or ends the program with
    // status 2.
    bool (*open)(const machine_planes& shown, const damage_marks& damage, std::string* why) = nullptr;

    // Waits for the next key press. Shows the frame first when it changed.
    key_press (*wait_key)() = nullptr;

    // True when a key press is waiting; takes nothing.
    bool (*key_waiting)() = nullptr;

    // The shift-state byte as it stands now.
    uint8_t (*shift_state)() = nullptr;

    // The clock in whole seconds since 1970 (real or virtual).
    int64_t (*clock_seconds)() = nullptr;

    // Waits until the clock reads at least t, without keeping a processor busy.
    void (*wait_until)(int64_t t) = nullptr;

    // Called right before program replacement: puts what the next program needs to carry on
    // (open descriptors, positions, the clock) into the environment, and keeps descriptors open
    // across the replacement. undo_hand_over is called when the replacement failed.
    void (*hand_over)() = nullptr;
    void (*undo_hand_over)() = nullptr;

    // Called at the end of the program (not at a replacement).
    void (*close)() = nullptr;
};

// The back end of this build with that name; nullptr when the build has none of that name.
const backend* find_backend(const char* name);
