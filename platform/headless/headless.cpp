// STUB: replaced by the headless back end.
#include "platform/backend.h"
#include <cstdio>
#include <cstdlib>
static void open_headless() { std::fputs("headless back end not built yet\n", stderr); std::exit(2); }
const backend headless_backend = {"headless", open_headless, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
