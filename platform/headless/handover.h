// Carrying the key script and the virtual clock on across program replacement. The script's
// descriptor stays open through exec, and the hand-over's fields (hand_over.h) tell the started
// program which descriptor it is (KEYS), how many lines were consumed (KEYS_LINE), the clock
// reached (CLOCK), a command that was looked at but not yet carried out (LINE), and the kana
// lock (KANA).
#pragma once

#include <cstdint>
#include <string>

struct handover {
    int fd;
    int line_number;        // lines consumed so far
    bool has_clock;
    int64_t clock;
    bool has_pending_line;  // a command read ahead by key_waiting, still to be carried out
    std::string pending_line;
    bool kana_locked;       // the kana lock "key KANA" turned on
};

// Keeps fd open across exec and puts the rest into the environment.
void put_handover(const handover& h);

// After a failed exec: closes fd on exec again and clears the environment.
void withdraw_handover(int fd);

enum handover_result { no_handover, handover_taken, handover_broken };

// Reads what the previous program handed over and removes it from the environment, so a
// program this one starts does not take it as its own. handover_broken with the reason when
// the variables are malformed or the descriptor is not open.
handover_result take_handover(handover* h, std::string* error);
