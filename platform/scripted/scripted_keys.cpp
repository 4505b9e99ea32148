#include "platform/scripted/scripted_keys.h"

#include <deque>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

std::deque<key_press> pending;
uint8_t last_shift_state = 0;
int64_t virtual_clock = 0;
size_t used_up_turn = 0;

key_press next_scripted_key() {
    if (!pending.empty()) {
        key_press k = pending.front();
        pending.pop_front();
        last_shift_state = k.shift_state;
        return k;
    }
    // Used up: ESC, RETURN and ↑ in turn leave every loop. ↑ is for the practice-time prompt,
    // which no ESC leaves and which takes no RETURN on 00:00: ↑ makes the time at least a
    // minute wherever the cursor stands.
    static const key_press used_up_keys[] = {{0x001B, 0}, {0x1C0D, 0}, {0x3A00, 0}};
    key_press k = used_up_keys[used_up_turn];
    used_up_turn = (used_up_turn + 1) % (sizeof used_up_keys / sizeof used_up_keys[0]);
    last_shift_state = 0;
    return k;
}

bool scripted_key_waiting() { return !pending.empty(); }
uint8_t scripted_shift_state() { return last_shift_state; }
int64_t scripted_clock_seconds() { return virtual_clock; }
void scripted_wait_until(int64_t t) {
    if (t > virtual_clock) virtual_clock = t;
}
bool scripted_open(const machine_planes&, const damage_marks&, std::string*) { return true; }

// Not a row of the build's back ends: only the tests drive it (platform_open_with).
const backend scripted_backend = {
    .name = "scripted",
    .open = scripted_open,
    .wait_key = next_scripted_key,
    .key_waiting = scripted_key_waiting,
    .shift_state = scripted_shift_state,
    .clock_seconds = scripted_clock_seconds,
    .wait_until = scripted_wait_until,
};

}  // namespace

void use_scripted_keys(machine_planes& planes, damage_marks& damage, const std::vector<key_press>& keys,
                       int64_t clock) {
    pending.assign(keys.begin(), keys.end());
    last_shift_state = 0;
    virtual_clock = clock;
    used_up_turn = 0;
    platform_open_with(planes, damage, &scripted_backend);
}

void add_scripted_keys(const std::vector<key_press>& keys) { pending.insert(pending.end(), keys.begin(), keys.end()); }
size_t scripted_keys_left() { return pending.size(); }
int64_t scripted_clock() { return virtual_clock; }
void set_scripted_clock(int64_t t) { virtual_clock = t; }
