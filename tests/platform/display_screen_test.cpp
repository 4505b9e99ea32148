// The way of a frame to the window without SDL: the program's messages for what changed in its
// machine (window_frame.h), the display's copy of the planes they keep (display_screen.h), and
// the bands composed at the window's scale.
#if __has_include(<SDL_scancode.h>)  // the window back end is built

#include "platform/window/display/display_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/compose.h"
#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/text_plane.h"
#include "platform/window/window_frame.h"

namespace {

machine_state machine;
display_screen screen;
sent_frame sent;
std::vector<std::vector<uint8_t>> messages;

void collect(const void* message, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    messages.emplace_back(bytes, bytes + size);
}

// Sends what changed and hands it to the display; gives the messages' types.
std::string send_changes() {
    messages.clear();
    send_frame_changes(machine, sent, collect);
    std::string types;
    for (const auto& message : messages) {
        types += static_cast<char>('0' + message[0]);
        take_program_message(screen, message.data(), message.size());
    }
    return types;
}

struct window_pixels {
    int scale;
    std::vector<uint32_t> pixels;
    screen_area area() { return {pixels.data(), screen_width_px * scale, scale}; }
};

window_pixels window_at(int scale) {
    return {scale, std::vector<uint32_t>(size_t(screen_width_px) * scale * screen_height_px * scale, 0xDEADBEEF)};
}

std::vector<band_run> compose_into(window_pixels& window, bool blink_visible = true) {
    band_run runs[text_rows];
    int count = compose_changed_bands(screen, blink_visible, window.area(), runs);
    return std::vector<band_run>(runs, runs + count);
}

// The machine's frame as compose_frame_xrgb makes it, each pixel scale x scale times.
std::vector<uint32_t> composed_at(int scale, bool blink_visible = true) {
    std::vector<uint32_t> frame(screen_width_px * screen_height_px);
    compose_frame_xrgb(planes_of(machine), frame.data(), blink_visible);
    std::vector<uint32_t> scaled(frame.size() * scale * scale);
    const int width = screen_width_px * scale;
    for (int y = 0; y < screen_height_px * scale; ++y)
        for (int x = 0; x < width; ++x) scaled[size_t(y) * width + x] = frame[(y / scale) * screen_width_px + x / scale];
    return scaled;
}

void write_at(int row, int column, int attribute, const char* text) {
    text_set_position(machine, row, column);
    text_set_attribute(machine, attribute);
    text_write(machine, text, std::strlen(text));
}

// Graphics and text of every kind: shapes through a pattern, plain, reverse and blinking text,
// a double-byte character.
void draw_a_screen() {
    show_graphics(machine, true);
    machine.draw_colour = blue;
    raster_rectangle(machine, draw_filled, 0, 0, 639, 399);
    machine.draw_colour = yellow;
    machine.has_fill_pattern = true;
    const uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
    std::memcpy(machine.fill_pattern, cross, sizeof cross);
    raster_ellipse(machine, draw_filled, 100, 50, 500, 350);
    write_at(3, 10, white, "Rudatype");
    write_at(5, 10, red | 0x08, "reverse");
    write_at(7, 10, green | 0x10, "blinks");
    write_at(9, 10, cyan, "\x83\x41");  // a full-width katakana
}

class DisplayScreen : public ::testing::Test {
protected:
    void SetUp() override {
        reset_machine(machine);
        reset_display_screen(screen);
        sent = {};
    }
};

TEST_F(DisplayScreen, ShowsWhatComposeShowsAtEveryScaleAndBlinkPhase) {
    draw_a_screen();
    send_changes();
    for (int scale : {1, 2, 3})
        for (bool blink_visible : {true, false}) {
            window_pixels window = window_at(scale);
            for (bool& changed : screen.band_changed) changed = true;
            compose_into(window, blink_visible);
            EXPECT_TRUE(window.pixels == composed_at(scale, blink_visible))
                << "scale " << scale << (blink_visible ? ", blink shown" : ", blink hidden");
        }
}

TEST_F(DisplayScreen, OnlyTheRowsAndBandsThatChangedTravelAndAreComposed) {
    draw_a_screen();
    EXPECT_EQ(send_changes(), "1111111234");  // the whole plane, the text, the state: the first frame
    window_pixels window = window_at(2);
    EXPECT_EQ(compose_into(window).size(), 1u);

    EXPECT_EQ(send_changes(), "") << "nothing changed, nothing is sent";
    EXPECT_TRUE(compose_into(window).empty());

    // Rows 40-50 lie in bands 2 and 3; text row 10 is band 9.
    machine.draw_colour = red;
    raster_rectangle(machine, draw_filled, 30, 40, 60, 50);
    write_at(10, 1, white, "x");
    EXPECT_EQ(send_changes(), "1234");  // the text position moved too
    std::vector<band_run> runs = compose_into(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 2);
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].first, 9);
    EXPECT_EQ(runs[1].count, 1);
    EXPECT_TRUE(window.pixels == composed_at(2)) << "what was not composed again was still right";

    // The cursor shown at row 12: its band; moved to row 20: the band it left and the one it took.
    machine.cursor_shown = true;
    text_set_position(machine, 12, 1);
    machine_changed(machine);
    EXPECT_EQ(send_changes(), "34");
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 11);
    text_set_position(machine, 20, 1);
    machine_changed(machine);
    send_changes();
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 11);
    EXPECT_EQ(runs[1].first, 19);

    // Text mode hides every graphics row.
    show_graphics(machine, false);
    send_changes();
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, text_rows);
}

TEST_F(DisplayScreen, TheCursorIsAnUnderlineInItsCellsColourThatBlinks) {
    show_graphics(machine, true);
    write_at(4, 6, magenta, "ab");
    text_set_position(machine, 4, 7);
    machine.cursor_shown = true;
    machine_changed(machine);
    send_changes();
    EXPECT_TRUE(screen_blinks(screen));
    window_pixels window = window_at(1);
    compose_into(window, true);
    std::vector<uint32_t> without_cursor = composed_at(1);
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            const bool under = y >= 3 * 16 + 14 && y < 4 * 16 && x >= 6 * 8 && x < 7 * 8;
            const size_t i = size_t(y) * screen_width_px + x;
            ASSERT_EQ(window.pixels[i], under ? colour_rgb[magenta] : without_cursor[i]) << x << "," << y;
        }
    mark_blinking_bands(screen);
    compose_into(window, false);
    EXPECT_TRUE(window.pixels == without_cursor) << "the cursor's other half second";
}

TEST_F(DisplayScreen, MessagesOfAnotherFormChangeNothing) {
    draw_a_screen();
    send_changes();
    window_pixels window = window_at(1);
    compose_into(window);
    const display_screen before = screen;

    auto rows = [](uint8_t type, int first, int count, size_t payload) {
        std::vector<uint8_t> m(sizeof(rows_header) + payload);
        const rows_header header{type, 0, static_cast<uint16_t>(first), static_cast<uint16_t>(count)};
        std::memcpy(m.data(), &header, sizeof header);
        return m;
    };
    const std::vector<uint8_t> bad[] = {
        {},
        {message_graphics_rows},
        rows(message_graphics_rows, 399, 2, 2 * screen_width_px),        // past the last row
        rows(message_graphics_rows, 0, 1, screen_width_px - 1),          // a row cut short
        rows(message_graphics_rows, 0, 0, 0),                            // no rows
        rows(message_text_rows, 24, 2, 2 * sizeof(machine.text[0])),     // past the last text row
        rows(message_text_rows, 0, 1, sizeof(machine.text[0]) + 1),      // a byte too many
        {message_screen_state, 1, 0, 0, 1},                              // text row 0
        {message_screen_state, 1, 0, 26, 1},                             // text row 26
        {message_screen_state, 1, 0, 1, 81},                             // column 81
        {message_screen_state, 1, 0, 1},                                 // short
        {message_present, 0, 0},                                         // short
        {message_query_shift, 0},                                        // long
        {0xEE, 1, 2, 3},                                                 // of no known type
    };
    for (const auto& message : bad) {
        EXPECT_EQ(take_program_message(screen, message.data(), message.size()), outcome_ignored)
            << "message of " << message.size() << " bytes, type " << (message.empty() ? -1 : message[0]);
        EXPECT_EQ(std::memcmp(&screen, &before, sizeof screen), 0);
    }
    const uint8_t query = message_query_shift;
    EXPECT_EQ(take_program_message(screen, &query, 1), outcome_shift_asked);
}

}  // namespace

#endif
