/*
 * Turns a machine's damage marks into display messages. Adjacent changed rows are joined into runs
 * and cut to message size, graphics before text; the screen state follows if needed, and a present
 * message ends the frame. The caller's sent_frame carries the generation and state from one call
 * to the next.
 */
#include "platform/window/window_frame.h"


namespace {

// Rows first to first + count - 1 of a plane, in messages of at most `most` rows.
template <typename row_type>
void send_rows(size_t (*write)(uint8_t*, const row_type*, int, int), const row_type* rows, int first, int count,
               int most, void (*send)(const void*, size_t)) {
    // Reused for each message, so send must be done with the bytes before it returns.
    static uint8_t message[largest_message];
    while (count > 0) {
        // With count 10 and most 4, the messages carry 4, 4 and 2 rows.
        const int n = count < most ? count : most;
        send(message, write(message, rows, first, n));
        first += n;
        count -= n;
    }
}

// The runs of rows marked at a later generation than since.
template <typename row_type>
void send_changed_rows(size_t (*write)(uint8_t*, const row_type*, int, int), const row_type* rows, const uint64_t* row_generation, int row_count, int most,
                       uint64_t since, void (*send)(const void*, size_t)) {
    int run_start = -1;
    // The extra turn at row_count counts as unchanged and closes a run that reaches the last row:
    // of 5 rows with 3 and 4 marked, y = 5 sends first 3, count 2.
    for (int y = 0; y <= row_count; ++y) {
        const bool changed = y < row_count && row_generation[y] > since;
        if (changed && run_start < 0) run_start = y;
        if (!changed && run_start >= 0) {
            send_rows(write, rows, run_start, y - run_start, most, send);
            run_start = -1;
        }
    }
}

}  // namespace

void send_frame_changes(const machine_planes& m, const damage_marks& damage, sent_frame& sent,
                        void (*send)(const void*, size_t)) {
    if (sent.frame_sent && damage.generation == sent.sent_generation) return;
    // Before the first frame the display has nothing of this machine: every row goes.
    const uint64_t since = sent.frame_sent ? sent.sent_generation : 0;
    send_changed_rows(write_graphics_rows, m.graphics, damage.graphics_row_generation, screen_height_px,
                      rows_per_message, since, send);
    send_changed_rows(write_text_rows, m.text, damage.text_row_generation, text_rows, text_rows, since, send);
    const screen_state state{m.graphics_shown, m.cursor_shown, m.text_row, m.text_column};
    if (!sent.frame_sent || state != sent.sent_state) {
        const auto message = screen_state_message(state);
        send(message.data(), message.size());
        sent.sent_state = state;
    }
    // Raised before use, so a sent_frame starting at 0 numbers its first frame 1.
    const auto present = present_message(++sent.frame_number);
    send(present.data(), present.size());
    sent.frame_sent = true;
    sent.sent_generation = damage.generation;
}
