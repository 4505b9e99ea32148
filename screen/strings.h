// Text helpers that both programs share.
#pragma once

#include <cstdint>
#include <string>

// The concatenation of the texts up to the first null entry, in newly allocated memory (free it
// with free) of exactly the total length plus one byte; the empty text when the first entry is
// null; null when the memory cannot be allocated.
char* join_strings(const char* text, ...) __attribute__((sentinel));

// Whether byte opens a double-byte Shift-JIS character (the byte after it is its second half).
bool is_double_byte_lead(uint8_t byte);

// The full-width (JIS X 0208) form of a single-byte character, two bytes written to out[0..1]
// (first byte first). Bytes with no full-width form give the full-width space.
void full_width_form(uint8_t character, char out[2]);

// The display form of a lesson character: the space as "■", RETURN as "※", BS as "◎", TAB as
// "★", anything else its full-width form. Writes two bytes and a NUL to out.
void display_form(uint8_t character, char out[3]);

// The display forms of every character of a NUL-terminated text, two bytes each.
std::string display_forms(const char* text);

// A file name as a message for the shell shows it: control bytes and bytes of no UTF-8
// character as '?', a very long name cut short with "…".
std::string shown_file_name(const char* name);

// Text of the host (a file name or a word of the command line, in UTF-8) as the screen shows it,
// in code page 932; a character the screen cannot show as '?'.
std::string screen_form_of_host_text(const char* text);
