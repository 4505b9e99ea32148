// What a program and the display process say to each other. The connection is a Unix
// SOCK_SEQPACKET socket: every send is one whole message, so nothing needs framing, and the
// display sees the end of the last program as the end of the connection.
//
// The program sends the planes when they changed (only the graphics rows that changed) and then
// a present message; the display composes and shows them. The display sends key presses, the
// shift state when asked, an acknowledgement of every frame it showed, and "closed" when the
// user closed the window.
#pragma once

#include <cstdint>

#include "platform/machine.h"

enum window_message_type : uint8_t {
    // program to display
    message_rows = 1,     // rows_header, then row_count rows of the graphics plane
    message_text,         // text_header, then the text plane
    message_present,      // present_message: the frame sent so far is complete
    message_query_shift,  // asks for the shift state as it is now
    message_inject_key,   // display_event with a host scancode in code: as if typed (benchmarks)
    // display to program
    message_ready = 16,   // the window is open
    message_failed,       // the window could not be opened: the text that follows says why
    message_key,          // display_event: one key press
    message_shift,        // display_event: the shift state asked for
    message_presented,    // display_event: the frame of this number is on the screen; code: the
                          // microseconds SDL took to show it
    message_closed,       // the user closed the window
};

struct rows_header {
    uint8_t type;
    uint8_t unused;
    uint16_t first_row;
    uint16_t row_count;
};

struct text_header {
    uint8_t type;
    uint8_t graphics_shown;
    uint8_t cursor_shown;
    uint8_t text_row;
    uint8_t text_column;
};

struct present_message {
    uint8_t type;
    uint32_t frame_number;
};

struct display_event {
    uint8_t type;
    uint8_t shift_state;
    uint16_t code;
    uint32_t frame_number;
};

// Graphics rows per message, so that a message stays well inside the socket buffer.
constexpr int rows_per_message = 64;
constexpr int largest_message = sizeof(rows_header) + rows_per_message * screen_width_px;
static_assert(sizeof(text_header) + sizeof(machine_state::text) < largest_message);
