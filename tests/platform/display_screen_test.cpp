// The way of a frame to the window without SDL: the program's messages for what changed in its
// machine (window_frame.h), the display's copy of the planes they keep (display_screen.h), and
// the bands composed at the window's scale.
#ifdef RUDATYPE_HAVE_DISPLAY  // the window back end is built

#include "platform/window/display/display_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keys/expected_key.h"
#include "platform/keys/keyboard.h"
#include "platform/machine/compose.h"
#include "platform/machine/machine.h"
#include "platform/machine/raster.h"
#include "platform/machine/text_plane.h"
#include "platform/window/window_frame.h"

namespace {

machine_planes machine;
damage_marks damage;
painter paint{bitmap_of(machine), &damage};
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
    send_frame_changes(machine, damage, sent, collect);
    std::string types;
    for (const auto& message : messages) {
        types += static_cast<char>('0' + message[0]);
        program_message read;
        take_program_message(screen, message.data(), message.size(), &read);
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

// As the window's X output composes: band by band, only the columns of each run.
std::vector<band_run> compose_columns_into(window_pixels& window) {
    band_run runs[text_rows];
    const int count = take_changed_bands(screen, runs);
    const int pitch_words = screen_width_px * window.scale;
    const size_t band_words = size_t(cell_height_px) * window.scale * pitch_words;
    for (int i = 0; i < count; ++i)
        for (int band = runs[i].first; band < runs[i].first + runs[i].count; ++band)
            compose_band(screen, band, true, {window.pixels.data() + band * band_words, pitch_words, window.scale},
                         runs[i].left, runs[i].right);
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
    text_set_position(machine, damage, row, column);
    text_set_attribute(machine, damage, attribute);
    text_write(machine, damage, text, std::strlen(text));
}

// Graphics and text of every kind: shapes through a pattern, plain, reverse and blinking text,
// a double-byte character.
void draw_a_screen() {
    show_graphics(machine, damage, true);
    paint.draw_colour = blue;
    raster_rectangle(paint, draw_filled, 0, 0, 639, 399);
    paint.draw_colour = yellow;
    paint.has_fill_pattern = true;
    const uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};
    std::memcpy(paint.fill_pattern, cross, sizeof cross);
    raster_ellipse(paint, draw_filled, 100, 50, 500, 350);
    write_at(3, 10, white, "Rudatype");
    write_at(5, 10, red | 0x08, "reverse");
    write_at(7, 10, green | 0x10, "blinks");
    write_at(9, 10, cyan, "\x83\x41");  // a full-width katakana
}

class DisplayScreen : public ::testing::Test {
protected:
    void SetUp() override {
        reset_planes(machine, damage);
        reset_painter(paint);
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
    paint.draw_colour = red;
    raster_rectangle(paint, draw_filled, 30, 40, 60, 50);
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
    text_set_position(machine, damage, 12, 1);
    mark_changed(damage);
    EXPECT_EQ(send_changes(), "34");
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 11);
    text_set_position(machine, damage, 20, 1);
    mark_changed(damage);
    send_changes();
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 11);
    EXPECT_EQ(runs[1].first, 19);

    // Text mode hides every graphics row.
    show_graphics(machine, damage, false);
    send_changes();
    runs = compose_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, text_rows);
}

TEST_F(DisplayScreen, OnlyTheColumnsThatChangedAreComposed) {
    draw_a_screen();
    send_changes();
    window_pixels window = window_at(2);
    compose_columns_into(window);
    ASSERT_TRUE(window.pixels == composed_at(2));

    // One letter in text row 3 (band 2), a few graphics pixels in band 12.
    write_at(3, 12, white, "X");
    paint.draw_colour = red;
    raster_rectangle(paint, draw_filled, 300, 200, 303, 201);
    send_changes();
    std::vector<band_run> runs = compose_columns_into(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 2);
    EXPECT_LE(runs[0].left, 11 * cell_width_px);
    EXPECT_GE(runs[0].right, 12 * cell_width_px);
    EXPECT_LE(runs[0].right - runs[0].left, 32) << "the letter's cell, a cell beside it, in steps of 16";
    EXPECT_EQ(runs[1].first, 12);
    EXPECT_LE(runs[1].left, 300);
    EXPECT_GE(runs[1].right, 304);
    EXPECT_LE(runs[1].right - runs[1].left, 32);
    EXPECT_TRUE(window.pixels == composed_at(2)) << "the columns left as they were are still right";

    // The double-width character's trailing byte alone changes: both its cells are composed.
    write_at(9, 10, cyan, "\x83\x43");
    send_changes();
    runs = compose_columns_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_LE(runs[0].left, 9 * cell_width_px);
    EXPECT_GE(runs[0].right, 11 * cell_width_px);
    EXPECT_TRUE(window.pixels == composed_at(2));

    // Rows sent again as they were change nothing to compose.
    write_at(3, 12, white, "X");
    send_changes();
    EXPECT_TRUE(compose_columns_into(window).empty());

    // A new picture of the screen takes every band whole, whatever columns were marked before.
    write_at(3, 12, white, "Y");
    send_changes();
    mark_every_band(screen);
    runs = compose_columns_into(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, text_rows);
    EXPECT_EQ(runs[0].left, 0);
    EXPECT_EQ(runs[0].right, screen_width_px);
}

TEST_F(DisplayScreen, TheCursorIsAnUnderlineInItsCellsColourThatBlinks) {
    show_graphics(machine, damage, true);
    write_at(4, 6, magenta, "ab");
    text_set_position(machine, damage, 4, 7);
    machine.cursor_shown = true;
    mark_changed(damage);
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

    // A rows message as the program writes it, its first_row and row_count then set and its
    // size made `payload` bytes past the header.
    auto rows = [](uint8_t type, int first, int count, size_t payload) {
        std::vector<uint8_t> m(largest_message);
        if (type == message_graphics_rows) write_graphics_rows(m.data(), machine.graphics, 0, 1);
        else write_text_rows(m.data(), machine.text, 0, 1);
        m[1] = static_cast<uint8_t>(first & 0xFF), m[2] = static_cast<uint8_t>(first >> 8);
        m[3] = static_cast<uint8_t>(count & 0xFF), m[4] = static_cast<uint8_t>(count >> 8);
        m.resize(rows_header_bytes + payload);
        return m;
    };
    auto with_byte = [](std::vector<uint8_t> m, size_t at, uint8_t value) {
        m[at] = value;
        return m;
    };
    const std::vector<uint8_t> bad[] = {
        {},
        {message_graphics_rows},
        rows(message_graphics_rows, 399, 2, 2 * screen_width_px),                 // past the last row
        rows(message_graphics_rows, 0, 1, screen_width_px - 1),                   // a row cut short
        rows(message_graphics_rows, 0, 0, 0),                                     // no rows
        rows(message_text_rows, 24, 2, 2 * text_row_bytes),                       // past the last text row
        rows(message_text_rows, 0, 1, text_row_bytes + 1),                        // a byte too many
        with_byte(rows(message_text_rows, 0, 1, text_row_bytes), 5 + 1, 32),      // attribute 32
        with_byte(rows(message_text_rows, 0, 1, text_row_bytes), 5 + 3 * 79 + 2, 3),  // a kind of none
        {message_screen_state, 1, 0, 0, 1},                                       // text row 0
        {message_screen_state, 1, 0, 26, 1},                                      // text row 26
        {message_screen_state, 1, 0, 1, 81},                                      // column 81
        {message_screen_state, 2, 0, 1, 1},                                       // shown neither 0 nor 1
        {message_screen_state, 1, 0, 1},                                          // short
        {message_present, 0, 0},                                                  // short
        {message_query_shift, 0},                                                 // long
        {message_hello, 2},                                                       // short
        {message_expected_character, 0x41, 0, 0},                                 // long
        {message_screen_hints},                                                   // short
        {message_screen_hints, 0x92, 0},                                          // long
        {message_key, 0x41, 0, 0},                                                // the display's
        {0xEE, 1, 2, 3},                                                          // of no known type
    };
    for (const auto& message : bad) {
        program_message read;
        EXPECT_EQ(take_program_message(screen, message.data(), message.size(), &read), outcome_ignored)
            << "message of " << message.size() << " bytes, type " << (message.empty() ? -1 : message[0]);
        EXPECT_EQ(std::memcmp(&screen, &before, sizeof screen), 0);
    }
}

// What the display does not keep in its planes: the hello, the character awaited, the screen
// named, the question for the shift state, each as its encoder wrote it.
TEST_F(DisplayScreen, MessagesBesideThePlanesAreReadAsWritten) {
    program_message read;
    const auto hello = hello_message(0x1234);
    ASSERT_EQ(take_program_message(screen, hello.data(), hello.size(), &read), outcome_hello);
    EXPECT_EQ(read.version, 0x1234);
    for (int character : {nothing_expected, 0x41, 0x7FFF, -0x8000}) {
        const auto expected = expected_character_message(character);
        ASSERT_EQ(take_program_message(screen, expected.data(), expected.size(), &read), outcome_expected_character);
        EXPECT_EQ(read.expected_character, character);
    }
    for (uint8_t hints : {uint8_t{0}, uint8_t{0x92}, uint8_t{0xFF}}) {
        const auto named = screen_hints_message(hints);
        ASSERT_EQ(take_program_message(screen, named.data(), named.size(), &read), outcome_screen_hints);
        EXPECT_EQ(read.screen_hints, hints);
    }
    const auto query = query_shift_message();
    EXPECT_EQ(take_program_message(screen, query.data(), query.size(), &read), outcome_shift_asked);
    EXPECT_FALSE(screen.frame_open) << "none of them is a part of a frame";
}

// The display's messages as the program reads them, and what is not one of them.
TEST(DisplayMessages, AreReadAsWrittenAndOthersRefused) {
    display_message read;
    const auto ready = ready_message(caps_locked | kana_locked, 0x0203);
    ASSERT_TRUE(read_display_message(ready.data(), ready.size(), &read));
    EXPECT_EQ(read.type, message_ready);
    EXPECT_EQ(read.version, 0x0203);
    EXPECT_EQ(read.shift_state, caps_locked | kana_locked);
    const auto key = key_message(0x1C0D, shift_held);
    ASSERT_TRUE(read_display_message(key.data(), key.size(), &read));
    EXPECT_EQ(read.code, 0x1C0D);
    EXPECT_EQ(read.shift_state, shift_held);
    const auto shift = shift_message(ctrl_held);
    ASSERT_TRUE(read_display_message(shift.data(), shift.size(), &read));
    EXPECT_EQ(read.type, message_shift);
    EXPECT_EQ(read.shift_state, ctrl_held);
    const auto closed = closed_message();
    ASSERT_TRUE(read_display_message(closed.data(), closed.size(), &read));
    EXPECT_EQ(read.type, message_closed);
    const auto ended = ended_message(15);
    ASSERT_TRUE(read_display_message(ended.data(), ended.size(), &read));
    EXPECT_EQ(read.type, message_ended);
    EXPECT_EQ(read.signal_number, 15);
    for (const auto& starting : {connecting_message(), connected_message()}) {
        ASSERT_TRUE(read_display_message(starting.data(), starting.size(), &read));
        EXPECT_EQ(read.type, starting[0]);
    }
    const std::string failed = failed_message("no display");
    ASSERT_TRUE(read_display_message(reinterpret_cast<const uint8_t*>(failed.data()), failed.size(), &read));
    EXPECT_EQ(std::string(read.text, read.text_length), "no display");

    const std::vector<uint8_t> bad[] = {
        {}, {message_ready, 2, 0}, {message_key, 1, 2, 3, 4}, {message_shift}, {message_closed, 0}, {message_hello, 2, 0},
        {message_ended}, {message_ended, 15, 0}, {message_connecting, 0},
    };
    for (const auto& message : bad)
        EXPECT_FALSE(read_display_message(message.data(), message.size(), &read)) << message.size() << " bytes";
}

}  // namespace

#endif
