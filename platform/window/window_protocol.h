// What a program and the display program (rudatype-window) say to each other. The connection is
// a Unix SOCK_SEQPACKET socket: every send is one whole message, so nothing needs framing, and
// the display sees the end of the last program as the end of the connection.
//
// The display outlives the programs as they replace each other, so a display left running across
// an upgrade may meet a program of another version. Each program therefore begins with a hello
// that carries its protocol version, also on a connection handed on by the program before it; the
// display answers with its own version in a ready message, or refuses with a failed message that
// says so, and then ends. A program that gets no fitting answer on a handed connection drops it
// and starts a display of its own version.
//
// The program sends what changed since the frame before (runs of graphics rows, runs of text
// rows, the screen state) and then a present message; the display composes the rows that changed
// and shows the frame. The display sends key presses, the shift state when asked, and "closed"
// when the user closed the window.
//
// Every message is written and read here, field by field, never as a struct's memory: numbers of
// two or four bytes are little-endian, and the sizes below are the sums of their fields, checked
// when the encoders are compiled. A message is taken only when its size and every field are
// right; anything else is a message of another form.
//
// Program to display, by type (the first byte):
//   hello               version:2                          the first message of every program
//   graphics_rows       first_row:2 row_count:2, then row_count rows of 640 colour numbers
//   text_rows           first_row:2 row_count:2, then row_count rows of 80 cells, each
//                       byte:1 attribute:1 (0-31) kind:1 (cell_kind)
//   screen_state        graphics_shown:1 cursor_shown:1 (0 or 1) text_row:1 (1-25) text_column:1 (1-80)
//   present             frame_number:4                     the frame sent so far is complete
//   query_shift         -                                  asks for the shift state as it is now
//   expected_character  character:2 (signed)               for the keyboard picture, below
//   screen_hints        hints:1 (screen_hints.h)           the screen in force, for the picture's
//                                                          key hints
// Display to program:
//   ready               version:2 shift_state:1            the window is open (or the hello was
//                                                          taken on a window already open); the
//                                                          shift state as it is then
//   failed              the reason as UTF-8 text           no window: it could not be opened, or
//                                                          the program is of another version
//   key                 code:2 shift_state:1               one key press (keyboard.h)
//   shift               shift_state:1                      the shift state asked for
//   closed              -                                  the user closed the window
//   ended               signal:1                           another program ended the display by
//                                                          this signal; the window goes at once
//   connecting          -                                  the display program runs, and connects
//                                                          to the display server
//   connected           -                                  the server answered; the window is
//                                                          being opened
//
// Starting, the display sends connecting, connected, then ready or failed: a display server that
// does not answer is given up on soon, whereas a busy machine may take a while over the rest.
//
// expected_character is the character the program waits for (platform_expected_character, which
// may carry expected_in_either_case), -1 for none; sent when it changed, and with the first frame
// of each program. The keyboard picture shows it from the next present message on; screen_hints
// likewise, sent when they changed and with each program's first frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

// Raised whenever a message's layout or meaning changes. Version 1 was the protocol before the
// hello, which copied the programs' structures onto the wire; version 2 had no ended, connecting
// and connected; version 3 had no screen_hints.
constexpr uint16_t display_protocol_version = 4;

enum window_message_type : uint8_t {
    // program to display
    message_graphics_rows = 1,
    message_text_rows,
    message_screen_state,
    message_present,
    message_query_shift,
    message_expected_character,
    message_hello,
    message_screen_hints,
    // display to program
    message_ready = 16,
    message_failed,
    message_key,
    message_shift,
    message_closed,
    message_ended,
    message_connecting,
    message_connected,
};

// The sizes of the fields and of the messages of a fixed size, in bytes.
constexpr size_t type_bytes = 1;
constexpr size_t rows_header_bytes = type_bytes + 2 + 2;
constexpr size_t graphics_row_bytes = screen_width_px;
constexpr size_t text_cell_bytes = 3;
constexpr size_t text_row_bytes = text_columns * text_cell_bytes;
constexpr size_t hello_bytes = type_bytes + 2;
constexpr size_t screen_state_bytes = type_bytes + 4;
constexpr size_t present_bytes = type_bytes + 4;
constexpr size_t query_shift_bytes = type_bytes;
constexpr size_t expected_character_bytes = type_bytes + 2;
constexpr size_t screen_hints_bytes = type_bytes + 1;
constexpr size_t ready_bytes = type_bytes + 2 + 1;
constexpr size_t key_bytes = type_bytes + 2 + 1;
constexpr size_t shift_bytes = type_bytes + 1;
constexpr size_t closed_bytes = type_bytes;
constexpr size_t ended_bytes = type_bytes + 1;
constexpr size_t connecting_bytes = type_bytes;
constexpr size_t connected_bytes = type_bytes;
// A text cell goes as its three fields: a field added to text_cell needs its place on the wire
// and a new protocol version.
static_assert(sizeof(text_cell) == text_cell_bytes);

// Graphics rows per message, so that a message stays well inside the socket buffer.
constexpr int rows_per_message = 64;
constexpr size_t largest_message = rows_header_bytes + rows_per_message * graphics_row_bytes;
static_assert(rows_header_bytes + text_rows * text_row_bytes < largest_message);
// The longest reason a failed message carries.
constexpr size_t largest_failure_text = 500;

// What the planes do not hold: whether the graphics show, and the text cursor.
struct screen_state {
    bool graphics_shown;
    bool cursor_shown;
    int text_row;     // 1-25
    int text_column;  // 1-80
    bool operator==(const screen_state&) const = default;
};

// One message of a program, as read. Only the fields of its type are set; rows points into the
// message read, at its first row.
struct program_message {
    window_message_type type;
    uint16_t version;         // hello
    int first_row;            // graphics_rows, text_rows: from 0
    int row_count;
    const uint8_t* rows;
    screen_state state;       // screen_state
    uint32_t frame_number;    // present
    int expected_character;   // expected_character
    uint8_t screen_hints;     // screen_hints
};

// One message of the display, as read. text points into the message read.
struct display_message {
    window_message_type type;
    uint16_t version;      // ready
    uint8_t shift_state;   // ready, key, shift
    uint16_t code;         // key
    uint8_t signal_number; // ended
    const char* text;      // failed
    size_t text_length;
};

// False when the bytes are no message of the program of this version: a size or a field that is
// not right, or a type of the display's or of none.
bool read_program_message(const uint8_t* bytes, size_t size, program_message* message);
bool read_display_message(const uint8_t* bytes, size_t size, display_message* message);

// The rows of a graphics_rows or text_rows message read, into the planes' rows from first_row.
void copy_graphics_rows(const program_message& message, uint8_t (*graphics)[screen_width_px]);
void copy_text_rows(const program_message& message, text_cell (*text)[text_columns]);

// The writing side. Messages of a fixed size come as arrays of their size; the rows messages are
// written into out, which holds largest_message bytes, and give the bytes written.
template <size_t size>
using wire_message = std::array<uint8_t, size>;

wire_message<hello_bytes> hello_message(uint16_t version = display_protocol_version);
wire_message<screen_state_bytes> screen_state_message(const screen_state& state);
wire_message<present_bytes> present_message(uint32_t frame_number);
wire_message<query_shift_bytes> query_shift_message();
wire_message<expected_character_bytes> expected_character_message(int character);
wire_message<screen_hints_bytes> screen_hints_message(uint8_t hints);
wire_message<ready_bytes> ready_message(uint8_t shift_state, uint16_t version = display_protocol_version);
wire_message<key_bytes> key_message(uint16_t code, uint8_t shift_state);
wire_message<shift_bytes> shift_message(uint8_t shift_state);
wire_message<closed_bytes> closed_message();
wire_message<ended_bytes> ended_message(int signal_number);
wire_message<connecting_bytes> connecting_message();
wire_message<connected_bytes> connected_message();
std::string failed_message(const std::string& why);

// row_count (1 to rows_per_message) rows of the graphics plane from first_row.
size_t write_graphics_rows(uint8_t* out, const uint8_t (*graphics)[screen_width_px], int first_row, int row_count);
// row_count (1 to text_rows) rows of the text plane from first_row.
size_t write_text_rows(uint8_t* out, const text_cell (*text)[text_columns], int first_row, int row_count);

// What a display says to a program of another version, and a program when its display is of
// another one.
std::string other_version_text(uint16_t program_version, uint16_t display_version);

// The display program's name; the programs start it from their own folder, as they start each
// other.
constexpr char display_program_name[] = "rudatype-window";
