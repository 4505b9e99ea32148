// The messages that bring the display program up to date with a machine: the rows marked at a
// later generation than the display has, the screen state when it changed, and the present
// message that makes them a frame (window_protocol.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/window/window_protocol.h"

// What the display has of the machine.
struct sent_frame {
    bool frame_sent;           // every row up to sent_generation; nothing before the first frame
    uint64_t sent_generation;
    uint32_t frame_number;
    screen_state sent_state;
};

// Calls send for each message, then notes in sent what the display has. Sends nothing when the
// machine did not change since.
void send_frame_changes(const machine_planes& m, const damage_marks& damage, sent_frame& sent,
                        void (*send)(const void* message, size_t size));
