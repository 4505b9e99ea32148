// What a program compiled to WebAssembly asks of the page it runs in (web_library.js passes each
// call on to the page's scripts, page/programs.js). The page owns everything that outlives one
// program: the canvas, the host keys typed and not yet read, the shift keys held, the kana lock,
// the clock and the files kept in the browser. A program replacing itself therefore hands
// nothing over; the next one finds all of it where the last one left it.
#pragma once

#include <cstdint>

extern "C" {

// Shows the text rows marked in changed_rows (bit n for row n, counted from 0; 16 pixel rows
// each) of a composed 640 x 400 frame, four bytes a pixel (R, G, B, 255), row by row; the rest of
// the canvas keeps what it shows.
void web_present(const uint8_t* rgba, uint32_t changed_rows);

// Shows the keyboard picture under the screen: 640 x 212, four bytes a pixel (R, G, B, 255), row
// by row. The page shows no keyboard until a program sends one.
void web_present_keyboard(const uint8_t* rgba);

// Gives control back to the browser until a host key event arrives, the page's clock moves, or
// timeout_ms pass (-1: no time limit; 0: only long enough for the browser to handle its events).
// The program is suspended meanwhile (Asyncify) and carries on where it called this.
void web_wait_for_event(int timeout_ms);

// Tells the page that the program now waits for its clock to read until_ms. A clock that stands
// still (tests) moves only when the page is told to move it: it goes to the end of this wait
// first, as a virtual clock that a wait moves at once would have done.
void web_clock_wait(double until_ms);

// True once the page is being closed or left (the tab closed, the page reloaded): the program
// ends then as it does when its window is closed.
int web_close_requested();

// The oldest host key press not yet read: the key's USB HID usage in bits 8 and up, the PC-98
// shift-state byte at the moment it was pressed in bits 0-7. -1 when none is waiting.
// web_peek_key leaves it in place; web_drop_key removes it.
int web_peek_key();
void web_drop_key();

// The shift-state byte as the host keys stand now.
uint8_t web_shift_state();

// The host keyboard's layout as the page knows it: 1 for JIS, 0 for US (host_layout.h).
int web_host_layout();

// Milliseconds since 1970 on the page's clock, which is the browser's, or one that moves only
// when the page is told to (a fixed start for tests and pictures).
double web_clock_ms();

// Tells the page one host key the programs take: its KeyboardEvent.code, its HID usage, the
// shift-state bit it sets while it is held down and the bit it toggles when pressed (0 for
// none). The page calls preventDefault on these keys alone and keeps the shift state from them;
// Caps Lock, whose state the browser keeps, is declared with the bit that state sets.
void web_declare_key(const char* code, int usage, int held_bit, int lock_bit);

// The program's arguments after its name, as the exec that started it gave them: raw bytes
// (code page 932), each ended by a NUL. Copies at most size bytes into buffer and gives the
// length of them all, so a call with size 0 asks for the length.
int web_arguments(char* buffer, int size);

// The name of a file in the page's file system for a program's file name (code page 932): the
// same characters in UTF-8, written to buffer (size bytes, room for three a byte of name and the
// NUL). Gives their length, or -1 when name is no code page 932 text.
int web_file_name(const char* name, char* buffer, int size);

// Starts the program that the program file at path stands for, with the argument list argv and
// the environment envp ("NAME=VALUE" each; both lists ended by a null pointer), in place of the
// running one. Returns only when that failed.
int web_start_program(const char* path, char* const* argv, char* const* envp);

}
