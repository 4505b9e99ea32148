// A program in the page gets no signals: nothing outside the page can end it but the page being
// closed, which takes the whole page with it. So there is nothing to catch, hold or end on.
#include "platform/system/signals.h"

#include <cstdlib>

void catch_signals() {}
int ending_signal_descriptor() { return -1; }
bool ending_signal_caught() { return false; }
bool set_out_for_caught_signal() { return false; }
void leave_for_caught_signal() { std::exit(0); }
void restore_terminal_on_crash(void (*)()) {}
void hold_ending_signals() {}
void release_ending_signals() {}
