// STUB: replaced by the terminal back end.
#include "platform/backend.h"
#include <cstdio>
#include <cstdlib>
static void open_terminal() { std::fputs("terminal back end not built yet\n", stderr); std::exit(2); }
const backend terminal_backend = {"terminal", open_terminal, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
