// How long the drill lasted and how fast the user typed, as two texts for the screen and the
// statistics file.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t time_text_size = 64;

// elapsed: drill seconds without the lesson-characters screens; count: questions judged;
// length: characters per question. Writes both texts into 64-byte buffers.
void format_time_and_speed(double elapsed, int32_t count, int length, char* time_text, char* speed_text);

// Both texts centred in a box at the top of the screen, in the text colour in force.
void show_time_and_speed(double elapsed, int32_t count, int length);

// The box of show_time_and_speed around any two texts: the first on row 2, the second on row 4,
// each centred, a dotted line between them.
void show_time_and_speed_texts(const char* time_text, const char* speed_text);
