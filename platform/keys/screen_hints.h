// The line of key hints under the keyboard picture: the keys that do something on the screen in
// force, host keys first, and, in a drill whose lesson asks for them, what the marks that stand
// for the unseen keys mean. The programs say which screen is in force at each change of screen;
// the back ends that show the picture pass it on with the key awaited.
#pragma once

#include <cstdint>

enum screen_kind : uint8_t {
    screen_unnamed,  // no hints: a program that names no screen, or one between screens
    screen_menu,
    screen_drill,
    screen_drill_help,
    screen_results,
    screen_time_prompt,
    screen_line_prompt,
    screen_romaji,
    screen_romaji_courses,
    screen_rireki,
    screen_kinds,
};

// The marks a lesson may ask for, as bits above the screen kind: ■ space, ※ RETURN, ◎ BS, ★ TAB.
constexpr uint8_t screen_kind_bits = 0x0F;
constexpr uint8_t mark_space = 0x10;
constexpr uint8_t mark_return = 0x20;
constexpr uint8_t mark_bs = 0x40;
constexpr uint8_t mark_tab = 0x80;

// The screen and marks as one byte, as the programs hand them on; a kind out of range is none.
constexpr uint8_t screen_hints(screen_kind kind, uint8_t marks = 0) {
    return kind < screen_kinds ? static_cast<uint8_t>(kind | (marks & ~screen_kind_bits)) : 0;
}

// The keys line of a screen (Shift-JIS), empty for screen_unnamed: its whole line, or its short
// one where the whole is longer than columns, one a byte.
const char* screen_keys_line(uint8_t hints, int columns);

// The marks' meanings that the hints hold, as "■Space★Tab", in the order of the marks;
// writes at most size bytes with the terminating zero.
void screen_marks_line(uint8_t hints, char* out, int size);
