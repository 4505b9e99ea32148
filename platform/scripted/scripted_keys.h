// A back end for tests and fuzzers: keys come from a list given in the program, the clock is a
// number the test sets, and nothing is shown. Once the list is used up it gives ESC, RETURN and
// ↑ in turn, which leaves every loop of the programs, so a test can never hang on a missing key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"

// The clock a test starts at when it names none.
constexpr int64_t scripted_start_clock = 741880980;

// Resets the planes and drives them with this back end from now on.
void use_scripted_keys(machine_planes& planes, damage_marks& damage, const std::vector<key_press>& keys,
                       int64_t clock = scripted_start_clock);

// More keys at the end of the list.
void add_scripted_keys(const std::vector<key_press>& keys);

// Keys not yet read. The shift state the back end reports is that of the last key read.
size_t scripted_keys_left();

// The virtual clock: read and moved by the test; wait_until moves it at once.
int64_t scripted_clock();
void set_scripted_clock(int64_t t);
