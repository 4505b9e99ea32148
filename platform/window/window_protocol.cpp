/*
 * Turns the display protocol's messages into bytes and back, refusing arrivals whose type, size or
 * checked fields do not fit. Outgoing messages of a fixed size come from small builders that the
 * compiler also runs, which proves that each layout fills its size; rows messages and failure
 * texts vary in length and are assembled at run time. Incoming bytes go through a bounds-checked
 * reader, and the last test is that nothing is missing or left over. A parsed message borrows its
 * rows or text from the received buffer, so that buffer must stay unchanged until they are copied
 * out. The row copiers check nothing themselves and rely on a successful read.
 */
#include "platform/window/window_protocol.h"

#include <cstring>
#include <stdexcept>

namespace {

// Writes the fields of a message of a fixed size. Evaluated at compile time below, a field past
// the size or a size left short is an error of the build, not of the run.
template <size_t size>
struct fixed_writer {
    wire_message<size> bytes{};
    size_t used = 0;

    // Keeps the low eight bits of value, so wider numbers must be split first, as u16 does.
    // Returning the writer lets a builder list its fields in wire order.
    constexpr fixed_writer& u8(unsigned value) {
        if (used >= size) throw std::logic_error("a field past the message's size");
        bytes[used++] = static_cast<uint8_t>(value);
        return *this;
    }
    constexpr fixed_writer& u16(unsigned value) { return u8(value & 0xFF).u8(value >> 8 & 0xFF); }
    // Low half first, and each half low byte first: 0x01020304 goes out as 04 03 02 01.
    constexpr fixed_writer& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    constexpr wire_message<size> done() const {
        if (used != size) throw std::logic_error("a message shorter than its size");
        return bytes;
    }
};

constexpr wire_message<hello_bytes> build_hello(uint16_t version) {
    return fixed_writer<hello_bytes>{}.u8(message_hello).u16(version).done();
}
constexpr wire_message<screen_state_bytes> build_screen_state(const screen_state& s) {
    return fixed_writer<screen_state_bytes>{}
        .u8(message_screen_state)
        .u8(s.graphics_shown)
        .u8(s.cursor_shown)
        .u8(static_cast<unsigned>(s.text_row))
        .u8(static_cast<unsigned>(s.text_column))
        .done();
}
constexpr wire_message<present_bytes> build_present(uint32_t frame_number) {
    return fixed_writer<present_bytes>{}.u8(message_present).u32(frame_number).done();
}
constexpr wire_message<query_shift_bytes> build_query_shift() {
    return fixed_writer<query_shift_bytes>{}.u8(message_query_shift).done();
}
constexpr wire_message<expected_character_bytes> build_expected_character(int character) {
    // Narrowed to 16 bits as a signed number, then taken as its bit pattern: -1 becomes 0xFFFF and
    // goes out as FF FF. The reader reverses both casts.
    return fixed_writer<expected_character_bytes>{}
        .u8(message_expected_character)
        .u16(static_cast<uint16_t>(static_cast<int16_t>(character)))
        .done();
}
constexpr wire_message<screen_hints_bytes> build_screen_hints(uint8_t hints) {
    return fixed_writer<screen_hints_bytes>{}.u8(message_screen_hints).u8(hints).done();
}
// The parameters come in another order than the fields: version is written before shift_state, so
// build_ready(7, 2) gives the type, 2, 0, 7.
constexpr wire_message<ready_bytes> build_ready(uint8_t shift_state, uint16_t version) {
    return fixed_writer<ready_bytes>{}.u8(message_ready).u16(version).u8(shift_state).done();
}
constexpr wire_message<key_bytes> build_key(uint16_t code, uint8_t shift_state) {
    return fixed_writer<key_bytes>{}.u8(message_key).u16(code).u8(shift_state).done();
}
constexpr wire_message<shift_bytes> build_shift(uint8_t shift_state) {
    return fixed_writer<shift_bytes>{}.u8(message_shift).u8(shift_state).done();
}
constexpr wire_message<closed_bytes> build_closed() { return fixed_writer<closed_bytes>{}.u8(message_closed).done(); }
constexpr wire_message<ended_bytes> build_ended(unsigned signal_number) {
    return fixed_writer<ended_bytes>{}.u8(message_ended).u8(signal_number).done();
}
constexpr wire_message<connecting_bytes> build_connecting() {
    return fixed_writer<connecting_bytes>{}.u8(message_connecting).done();
}
constexpr wire_message<connected_bytes> build_connected() {
    return fixed_writer<connected_bytes>{}.u8(message_connected).done();
}

// Each encoder fills its message exactly.
static_assert(build_hello(1)[0] == message_hello);
// Testing the last byte also shows that the fields before it take the places they should.
static_assert(build_screen_state({true, false, 25, 80})[4] == 80);
static_assert(build_present(0x01020304)[1] == 4);
static_assert(build_query_shift()[0] == message_query_shift);
static_assert(build_expected_character(-1)[2] == 0xFF);
static_assert(build_screen_hints(0x92)[1] == 0x92);
static_assert(build_ready(7, 2)[3] == 7);
static_assert(build_key(0x1234, 5)[1] == 0x34);
static_assert(build_shift(3)[1] == 3);
static_assert(build_closed()[0] == message_closed);
static_assert(build_ended(15)[1] == 15);
static_assert(build_connecting()[0] == message_connecting);
static_assert(build_connected()[0] == message_connected);

// Reads fields in order; once a field runs past the end, everything read after it is 0 and the
// message is not taken.
struct wire_reader {
    // Borrowed, never owned; moves on only while left is above 0, so a short message is not read
    // past its end.
    const uint8_t* at;
    size_t left;
    bool short_read = false;

    unsigned u8() {
        if (left == 0) {
            short_read = true;
            return 0;
        }
        --left;
        return *at++;
    }
    unsigned u16() {
        // Read in a statement of its own because C++ does not fix which operand of | is evaluated
        // first; in one expression the two bytes could be swapped.
        const unsigned low = u8();
        return low | u8() << 8;
    }
    uint32_t u32() {
        const uint32_t low = u16();
        // Widened to 32 bits before the shift, so that the upper half lands in bits 16 to 31.
        return low | uint32_t{u16()} << 16;
    }
    // Every field read, and nothing after them.
    bool whole() const { return !short_read && left == 0; }
};

// Takes the rows without copying them. Both numbers are at most 65535, so their sum cannot
// overflow an int. With 25 text rows, first_row 24 and row_count 1 are taken, while row_count 2
// reaches 26 and is refused. The remaining bytes must match exactly: two text rows of 80 cells
// need 480.
bool read_rows(wire_reader& in, int plane_rows, size_t row_bytes, program_message* message) {
    message->first_row = static_cast<int>(in.u16());
    message->row_count = static_cast<int>(in.u16());
    message->rows = in.at;
    if (in.short_read || message->row_count == 0 || message->first_row + message->row_count > plane_rows ||
        in.left != size_t(message->row_count) * row_bytes)
        return false;
    // Counts the rows as read although the position does not move; without this whole() would
    // refuse every rows message.
    in.left = 0;
    return true;
}

// Must run after read_rows has accepted the message, since it walks row_count full rows with no
// bounds check of its own. Refusing kinds above cell_trail here is what lets copy_text_rows cast
// the byte to cell_kind.
bool text_cells_valid(const program_message& message) {
    constexpr unsigned largest_attribute = 31;
    const uint8_t* cell = message.rows;
    for (int i = 0; i < message.row_count * text_columns; ++i, cell += text_cell_bytes)
        if (cell[1] > largest_attribute || cell[2] > cell_trail) return false;
    return true;
}

bool read_screen_state(wire_reader& in, screen_state* state) {
    // Held as raw numbers until the range check, because turning them into bool first would make a
    // 2 look like a valid 1. A missing row or column reads as 0 and fails the lower limit of 1.
    const unsigned graphics = in.u8(), cursor = in.u8();
    state->graphics_shown = graphics != 0;
    state->cursor_shown = cursor != 0;
    state->text_row = static_cast<int>(in.u8());
    state->text_column = static_cast<int>(in.u8());
    return graphics <= 1 && cursor <= 1 && state->text_row >= 1 && state->text_row <= text_rows &&
           state->text_column >= 1 && state->text_column <= text_columns;
}

}  // namespace

// Clears the message first, but a refusal may leave some fields filled in, so they count only when
// the result is true. A hello's version is stored and not compared; that decision is left to the
// caller.
bool read_program_message(const uint8_t* bytes, size_t size, program_message* message) {
    *message = {};
    // Has to come before the type byte is read and before size - 1, which would wrap round to a
    // huge length for an empty message.
    if (size == 0) return false;
    wire_reader in{bytes + 1, size - 1};
    message->type = static_cast<window_message_type>(bytes[0]);
    switch (message->type) {
    case message_hello: message->version = static_cast<uint16_t>(in.u16()); break;
    case message_graphics_rows:
        if (!read_rows(in, screen_height_px, graphics_row_bytes, message)) return false;
        break;
    case message_text_rows:
        if (!read_rows(in, text_rows, text_row_bytes, message) || !text_cells_valid(*message)) return false;
        break;
    case message_screen_state:
        if (!read_screen_state(in, &message->state)) return false;
        break;
    case message_present: message->frame_number = in.u32(); break;
    case message_query_shift: break;
    case message_expected_character:
        // Through int16_t, so that the sign survives: FF FF comes back as -1, not as 65535.
        message->expected_character = static_cast<int16_t>(static_cast<uint16_t>(in.u16()));
        break;
    case message_screen_hints: message->screen_hints = static_cast<uint8_t>(in.u8()); break;
    default: return false;
    }
    // Catches both a cut-off message and a trailing byte: a hello of four bytes leaves one unread
    // and is refused.
    return in.whole();
}

bool read_display_message(const uint8_t* bytes, size_t size, display_message* message) {
    *message = {};
    if (size == 0) return false;
    wire_reader in{bytes + 1, size - 1};
    message->type = static_cast<window_message_type>(bytes[0]);
    switch (message->type) {
    case message_ready:
        message->version = static_cast<uint16_t>(in.u16());
        message->shift_state = static_cast<uint8_t>(in.u8());
        break;
    case message_failed:
        // The text has no terminating zero, so it must be used with text_length. A reason over the
        // limit is shortened rather than refused, and an empty one is taken with length 0.
        message->text = reinterpret_cast<const char*>(in.at);
        message->text_length = in.left < largest_failure_text ? in.left : largest_failure_text;
        in.left = 0;
        break;
    case message_key:
        message->code = static_cast<uint16_t>(in.u16());
        message->shift_state = static_cast<uint8_t>(in.u8());
        break;
    case message_shift: message->shift_state = static_cast<uint8_t>(in.u8()); break;
    case message_closed: break;
    case message_ended: message->signal_number = static_cast<uint8_t>(in.u8()); break;
    case message_connecting: break;
    case message_connected: break;
    default: return false;
    }
    return in.whole();
}

// One copy is enough because the plane's rows lie one after another in memory and a pixel is one
// byte on both sides.
void copy_graphics_rows(const program_message& message, uint8_t (*graphics)[screen_width_px]) {
    std::memcpy(graphics[message.first_row], message.rows, size_t(message.row_count) * graphics_row_bytes);
}

void copy_text_rows(const program_message& message, text_cell (*text)[text_columns]) {
    // Runs on through all the rows in step with the target cells; it is not set back at the start
    // of a row.
    const uint8_t* cell = message.rows;
    for (int row = message.first_row; row < message.first_row + message.row_count; ++row)
        for (text_cell& to : text[row]) {
            to = text_cell{cell[0], cell[1], static_cast<cell_kind>(cell[2])};
            cell += text_cell_bytes;
        }
}

// At run time these use the same builders as the assertions above. How many fields a builder
// writes does not depend on their values, so the writer's exceptions cannot occur here.
wire_message<hello_bytes> hello_message(uint16_t version) { return build_hello(version); }
wire_message<screen_state_bytes> screen_state_message(const screen_state& state) { return build_screen_state(state); }
wire_message<present_bytes> present_message(uint32_t frame_number) { return build_present(frame_number); }
wire_message<query_shift_bytes> query_shift_message() { return build_query_shift(); }
wire_message<expected_character_bytes> expected_character_message(int character) {
    return build_expected_character(character);
}
wire_message<screen_hints_bytes> screen_hints_message(uint8_t hints) { return build_screen_hints(hints); }
wire_message<ready_bytes> ready_message(uint8_t shift_state, uint16_t version) {
    return build_ready(shift_state, version);
}
wire_message<key_bytes> key_message(uint16_t code, uint8_t shift_state) { return build_key(code, shift_state); }
wire_message<shift_bytes> shift_message(uint8_t shift_state) { return build_shift(shift_state); }
wire_message<closed_bytes> closed_message() { return build_closed(); }
wire_message<ended_bytes> ended_message(int signal_number) {
    return build_ended(static_cast<unsigned>(signal_number) & 0xFF);
}
wire_message<connecting_bytes> connecting_message() { return build_connecting(); }
wire_message<connected_bytes> connected_message() { return build_connected(); }

std::string failed_message(const std::string& why) {
    std::string message(1, static_cast<char>(message_failed));
    // Adds at most largest_failure_text bytes, counted in bytes and not in characters, so the
    // whole message stays within 501 bytes.
    message.append(why, 0, largest_failure_text);
    return message;
}

namespace {

// Gives back the place just after the header, where the rows begin. For first_row 300 and
// row_count 64 the four bytes after the type are 2C 01 40 00.
uint8_t* put_rows_header(uint8_t* out, window_message_type type, int first_row, int row_count) {
    const unsigned first = static_cast<unsigned>(first_row), count = static_cast<unsigned>(row_count);
    const uint8_t header[rows_header_bytes] = {type, static_cast<uint8_t>(first & 0xFF), static_cast<uint8_t>(first >> 8),
                                               static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    std::memcpy(out, header, sizeof header);
    return out + sizeof header;
}

}  // namespace

// Neither the range of rows nor the room in out is checked. At 64 rows of 640 bytes the message
// takes 40965 bytes, exactly largest_message; a longer run of rows has to be split over several
// calls.
size_t write_graphics_rows(uint8_t* out, const uint8_t (*graphics)[screen_width_px], int first_row, int row_count) {
    uint8_t* rows = put_rows_header(out, message_graphics_rows, first_row, row_count);
    std::memcpy(rows, graphics[first_row], size_t(row_count) * graphics_row_bytes);
    return rows_header_bytes + size_t(row_count) * graphics_row_bytes;
}

size_t write_text_rows(uint8_t* out, const text_cell (*text)[text_columns], int first_row, int row_count) {
    uint8_t* cell = put_rows_header(out, message_text_rows, first_row, row_count);
    for (int row = first_row; row < first_row + row_count; ++row)
        for (const text_cell& from : text[row]) {
            // The order byte, attribute, kind is the one copy_text_rows reads back; change both
            // together, and the protocol version with them.
            cell[0] = from.byte;
            cell[1] = from.attribute;
            cell[2] = from.kind;
            cell += text_cell_bytes;
        }
    return rows_header_bytes + size_t(row_count) * text_row_bytes;
}

// Takes the program's version first, though the sentence names the display's first.
std::string other_version_text(uint16_t program_version, uint16_t display_version) {
    return "the display program is of another version (display protocol " + std::to_string(display_version) +
           ", the program's " + std::to_string(program_version) +
           "); install rudatype-window with the programs, or end the window left open";
}
