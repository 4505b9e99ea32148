#include "platform/system/session_clock.h"

#include <time.h>

#include <algorithm>
#include <string>

#include "platform/system/hand_over.h"
#include "platform/system/settings.h"

namespace {

int64_t offset_seconds = 0;

// The hand-over's field (hand_over.h): the offset in seconds.
constexpr const char* offset_field = "CLOCK_OFFSET";

// Any offset a clock start within 0 to clock_limit can give, with room for system clocks far off.
constexpr int64_t largest_offset = 2 * clock_limit;

timespec system_now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

int64_t clamped_clock(int64_t t) { return std::clamp<int64_t>(t, 0, clock_limit); }

}  // namespace

std::optional<int64_t> clock_setting() {
    return setting_number(
        "RUDATYPE_CLOCK", 0, clock_limit,
        "not a whole number of seconds from 0 to 2^53; give the second since 1970 the clock starts at");
}

void start_session_clock() {
    const std::optional<int64_t> start = clock_setting();
    std::string broken;
    if (take_handed_number(offset_field, -largest_offset, largest_offset, &offset_seconds, &broken) == handed_taken)
        return;
    // A broken hand-over starts the clock anew: it is only ever written by the programs themselves.
    offset_seconds = start ? *start - static_cast<int64_t>(system_now().tv_sec) : 0;
}

void hand_on_session_clock() { hand_on_number(offset_field, offset_seconds); }
void withdraw_session_clock() { withdraw_handed(offset_field); }

int64_t session_clock_seconds() { return clamped_clock(static_cast<int64_t>(system_now().tv_sec) + offset_seconds); }

int64_t session_clock_ms_until(int64_t t) {
    timespec now = system_now();
    int64_t seconds_now = static_cast<int64_t>(now.tv_sec) + offset_seconds;
    // Both readings lie within 0 to clock_limit, so their difference in milliseconds fits.
    int64_t left = (clamped_clock(t) - clamped_clock(seconds_now)) * 1000 - now.tv_nsec / 1000000;
    return left > 0 ? left : 0;
}
