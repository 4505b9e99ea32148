// How the drill program ends when it cannot begin its work: the reason is already on the screen.
#pragma once

// Adds the prompt below the reason, waits for one key and exits with status 0.
[[noreturn]] void stop_with_message();

// Adds the prompt below a message already on the screen and waits for one key, so that the
// message is read before the program goes on.
void hold_message();
