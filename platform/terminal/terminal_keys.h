// What a terminal sends, turned into PC-98 key presses: printable characters by the key that types
// them, escape sequences of the cursor, editing and function keys, and the kana typed by an input
// method. A terminal reports neither a held SHIFT or CTRL nor the KANA lock, so three keys stand in:
// F12 (or CTRL-K) switches the kana lock, and F7 and F8 make the next key count as typed with SHIFT
// or CTRL held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keys/host_layout.h"
#include "platform/keys/keyboard.h"

// What the terminal sends of its own accord rather than for a key, skipped to its end across
// calls however long it is: a string (OSC such as a title report, DCS, APC, PM, SOS), ended by
// ST, BEL, CAN or SUB; a control sequence longer than any key's.
enum terminal_skip : uint8_t { skip_nothing, skip_string, skip_sequence_parameters, skip_sequence_intermediates };

struct terminal_keys {
    host_layout layout;
    bool kana_lock;
    uint8_t latches;  // shift_held and ctrl_held, given to the next key
    terminal_skip skipping = skip_nothing;
};

// Translates the bytes into key presses, appended to out, and gives the number of bytes used. An
// escape sequence or UTF-8 character cut off at the end is left unused for the next call unless
// complete is true (nothing more came within the escape timeout): then a lone ESC is the ESC key,
// and a string or sequence being skipped is over. Mouse reports give no key.
size_t translate_terminal_bytes(terminal_keys* keys, const uint8_t* bytes, size_t length, bool complete,
                                std::vector<key_press>* out);
