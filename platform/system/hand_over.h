// What one program hands the next across program replacement: a record of named fields, each in
// the environment variable RUDATYPE_HANDOVER_NAME, written and read by this one codec. Each part
// of the platform owns its fields (the back end's connection, the clock, the messages for the
// shell) and names them where it writes them; a field holds a text, a number, a list of numbers
// or bytes, and nothing else decides how a value is spelled.
//
// A field is taken once: taking it removes it from the environment, so that a program started
// later, other than by a hand-over, does not take it as its own. The fields are written only by
// the programs themselves; each reader says what it does with one that does not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The variable of a field, for messages.
std::string hand_over_variable(const char* field);

// Writing, right before a program replacement.
void hand_on_text(const char* field, const std::string& text);
void hand_on_number(const char* field, int64_t number);
void hand_on_numbers(const char* field, const std::vector<int64_t>& numbers);
void hand_on_bytes(const char* field, const void* data, size_t size);

// After a failed replacement: the field is taken back (absent, as if never written).
void withdraw_handed(const char* field);

// Reading, once, at start-up. Absent fields give nothing; a field that does not read as asked
// gives false, and *broken says "RUDATYPE_HANDOVER_NAME=VALUE" for the reader's message.
std::optional<std::string> take_handed_text(const char* field);

// A field every program on the way reads and hands on again (the menu's place): read where it
// is, not taken.
std::optional<std::string> handed_text(const char* field);

enum handed_result : uint8_t { handed_absent, handed_taken, handed_broken };

// A decimal number, perhaps negative, from low to high.
handed_result take_handed_number(const char* field, int64_t low, int64_t high, int64_t* number,
                                 std::string* broken);

// Numbers from low to high, each as take_handed_number reads them, between single blanks.
handed_result take_handed_numbers(const char* field, int64_t low, int64_t high, std::vector<int64_t>* numbers,
                                  std::string* broken);

// Exactly size bytes.
handed_result take_handed_bytes(const char* field, void* data, size_t size, std::string* broken);

// The codec itself, on the texts the variables hold: what the functions above write and read.
std::string number_text(int64_t number);
std::string numbers_text(const std::vector<int64_t>& numbers);
std::string bytes_text(const void* data, size_t size);
bool read_number_text(const std::string& text, int64_t low, int64_t high, int64_t* number);
bool read_numbers_text(const std::string& text, int64_t low, int64_t high, std::vector<int64_t>* numbers);
bool read_bytes_text(const std::string& text, void* data, size_t size);
