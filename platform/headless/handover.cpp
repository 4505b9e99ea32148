/*
 * Carries the reading state of a key script from one program to the next across a replacement.
 * put_handover makes the script's descriptor survive exec and records its number, the line count
 * and any optional state as named fields; withdraw_handover reverses both when the program stays
 * after all. In the started program take_handover reads the fields back, checks them and closes
 * the descriptor to further exec again.
 */
#include "platform/headless/handover.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/system/hand_over.h"
#include "platform/system/session_clock.h"

namespace {

// The fields of the key script's hand-over (hand_over.h).
constexpr const char* script_fields[] = {"KEYS", "KEYS_LINE", "CLOCK", "LINE", "KANA"};
// Both limits fit an int, so the casts at the end of take_handover lose nothing.
constexpr int largest_descriptor = 1 << 20, largest_line_number = 1 << 30;

void clear_fields() {
    for (const char* field : script_fields) withdraw_handed(field);
}

}  // namespace

void put_handover(const handover& h) {
    int flags = fcntl(h.fd, F_GETFD);
    if (flags >= 0) fcntl(h.fd, F_SETFD, flags & ~FD_CLOEXEC);
    // Optional fields are written only when set, so an old LINE or KANA left here would reach the
    // next program as current.
    clear_fields();
    hand_on_number("KEYS", h.fd);
    hand_on_number("KEYS_LINE", h.line_number);
    if (h.has_clock) hand_on_number("CLOCK", h.clock);
    if (h.has_pending_line) hand_on_text("LINE", h.pending_line);
    if (h.kana_locked) hand_on_number("KANA", 1);
}

void withdraw_handover(int fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    clear_fields();
}

handover_result take_handover(handover* h, std::string* error) {
    *h = {};
    int64_t fd = -1, line_number = 0, kana = 0;
    std::string broken;
    // The takes share broken, so its text is copied before the next one can replace it.
    const handed_result keys = take_handed_number("KEYS", 0, largest_descriptor, &fd, &broken);
    const std::string keys_broken = broken;
    const handed_result lines = take_handed_number("KEYS_LINE", 0, largest_line_number, &line_number, &broken);
    const std::string lines_broken = broken;
    const handed_result clock = take_handed_number("CLOCK", 0, clock_limit, &h->clock, &broken);
    const std::string clock_broken = broken;
    std::optional<std::string> line = take_handed_text("LINE");
    // Only the value 1 counts as locked; a broken KANA reads as unlocked and is not an error.
    h->kana_locked = take_handed_number("KANA", 1, 1, &kana, &broken) == handed_taken;
    if (keys == handed_absent) return no_handover;
    h->has_pending_line = line.has_value();
    h->pending_line = line.value_or("");
    // Also true for a broken clock, but that case returns handover_broken below.
    h->has_clock = clock != handed_absent;
    if (keys == handed_broken) {
        *error = keys_broken + ": not a descriptor";
        return handover_broken;
    }
    if (lines == handed_broken) {
        *error = lines_broken + ": not a number of lines";
        return handover_broken;
    }
    if (clock == handed_broken) {
        *error = clock_broken + ": not a whole number of seconds from 0 to 2^53";
        return handover_broken;
    }
    // F_GETFD doubles as the test that the number names an open descriptor: it fails on a closed
    // one.
    int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags < 0) {
        *error = "the key script's descriptor " + std::to_string(fd) +
                 " handed over by the previous program is not open: " + std::strerror(errno);
        return handover_broken;
    }
    // Only this program carries it on; another one it starts gets it through put_handover.
    fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    h->fd = static_cast<int>(fd);
    h->line_number = static_cast<int>(line_number);
    return handover_taken;
}
