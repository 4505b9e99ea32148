/*
 * Turns the difference between a machine and what the display was last sent into messages.
 * send_frame_changes picks the generation to start from, send_changed_rows finds the runs of newer
 * rows in a plane, and send_rows cuts each run into messages. The sent_frame passed in carries the
 * generation, frame number and screen state from one call to the next.
 */
#include "platform/window/window_frame.h"

#include <cstring>

namespace {

// Rows first to first + count - 1 of a plane, in messages of at most `most` rows.
template <typename row_type>
void send_rows(uint8_t type, const row_type* rows, int first, int count, int most,
               void (*send)(const void*, size_t)) {
    // Reused by the next message, so send must be done with the bytes when it returns.
    static uint8_t message[largest_message];
    while (count > 0) {
        // With most at 64, 150 rows from row 10 go as 64 at 10, 64 at 74 and 22 at 138.
        const int n = count < most ? count : most;
        const rows_header header{type, 0, static_cast<uint16_t>(first), static_cast<uint16_t>(n)};
        std::memcpy(message, &header, sizeof header);
        std::memcpy(message + sizeof header, rows + first, size_t(n) * sizeof *rows);
        send(message, sizeof header + size_t(n) * sizeof *rows);
        first += n;
        count -= n;
    }
}

// The runs of rows marked at a later generation than since.
template <typename row_type>
void send_changed_rows(uint8_t type, const row_type* rows, const uint64_t* row_generation, int row_count, int most,
                       uint64_t since, void (*send)(const void*, size_t)) {
    int run_start = -1;
    // Runs one step past the last row, where changed is false, so that a run reaching the bottom
    // is sent too.
    for (int y = 0; y <= row_count; ++y) {
        const bool changed = y < row_count && row_generation[y] > since;
        if (changed && run_start < 0) run_start = y;
        if (!changed && run_start >= 0) {
            send_rows(type, rows, run_start, y - run_start, most, send);
            run_start = -1;
        }
    }
}

}  // namespace

void send_frame_changes(const machine_state& m, sent_frame& sent, void (*send)(const void*, size_t)) {
    if (sent.frame_sent && m.generation == sent.sent_generation) return;
    // Before the first frame the display has nothing of this machine: every row goes.
    const uint64_t since = sent.frame_sent ? sent.sent_generation : 0;
    send_changed_rows(message_graphics_rows, m.graphics, m.graphics_row_generation, screen_height_px,
                      rows_per_message, since, send);
    send_changed_rows(message_text_rows, m.text, m.text_row_generation, text_rows, text_rows, since, send);
    const screen_state_message state{message_screen_state, m.graphics_shown, m.cursor_shown,
                                     static_cast<uint8_t>(m.text_row), static_cast<uint8_t>(m.text_column)};
    // The struct is five single bytes without padding, so memcmp compares nothing but values set
    // above.
    if (!sent.frame_sent || std::memcmp(&state, &sent.sent_state, sizeof state) != 0) {
        send(&state, sizeof state);
        sent.sent_state = state;
    }
    // Goes last, since it tells the display that the frame is complete.
    const present_message present{message_present, {}, ++sent.frame_number};
    send(&present, sizeof present);
    sent.frame_sent = true;
    sent.sent_generation = m.generation;
}
