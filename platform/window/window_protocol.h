// What a program and the display program (rudatype-window) say to each other. The connection is
// a Unix SOCK_SEQPACKET socket: every send is one whole message, so nothing needs framing, and
// the display sees the end of the last program as the end of the connection.
//
// The program sends what changed since the frame before (runs of graphics rows, runs of text
// rows, the screen state) and then a present message; the display composes the rows that changed
// and shows the frame. The display sends key presses, the shift state when asked, and "closed"
// when the user closed the window.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

enum window_message_type : uint8_t {
    // program to display
    message_graphics_rows = 1,  // rows_header, then row_count rows of the graphics plane
    message_text_rows,          // rows_header, then row_count rows of the text plane
    message_screen_state,       // screen_state_message
    message_present,            // present_message: the frame sent so far is complete
    message_query_shift,        // asks for the shift state as it is now
    message_expected_character, // expected_character_message: for the keyboard picture
    // display to program
    message_ready = 16,  // the window is open
    message_failed,      // the window could not be opened: the text that follows says why
    message_key,         // display_event: one key press
    message_shift,       // display_event: the shift state asked for
    message_closed,      // the user closed the window
};

struct rows_header {
    uint8_t type;
    uint8_t unused;
    uint16_t first_row;  // from 0
    uint16_t row_count;
};

// What the planes do not hold: whether the graphics show, and the text cursor.
struct screen_state_message {
    uint8_t type;
    uint8_t graphics_shown;
    uint8_t cursor_shown;
    uint8_t text_row;     // 1-25
    uint8_t text_column;  // 1-80
};

struct present_message {
    uint8_t type;
    uint8_t unused[3];  // no padding: every byte sent is set
    uint32_t frame_number;
};

// The character the program waits for (platform_expected_character, which may carry
// expected_in_either_case), -1 for none; sent when it changed, and with the first frame of each
// program. The keyboard picture shows it from the next present message on.
struct expected_character_message {
    uint8_t type;
    uint8_t unused;
    int16_t character;
};

struct display_event {
    uint8_t type;
    uint8_t shift_state;
    uint16_t code;
};

// Graphics rows per message, so that a message stays well inside the socket buffer.
constexpr int rows_per_message = 64;
constexpr int largest_message = sizeof(rows_header) + rows_per_message * screen_width_px;
static_assert(sizeof(rows_header) + sizeof(machine_state::text) < largest_message);

// The display program's name; the programs start it from their own folder, as they start each
// other.
constexpr char display_program_name[] = "rudatype-window";
