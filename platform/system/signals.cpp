#include "platform/system/signals.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT};
// SIGQUIT is the terminal's "quit with a core": it is treated as a crash, not as a request to end.
constexpr int crash_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int crash_signal_count = sizeof crash_signals / sizeof crash_signals[0];

volatile sig_atomic_t caught_signal = 0;
bool leaving = false;
bool exit_begun = false;
int wake_pipe[2] = {-1, -1};
void (*volatile crash_restore)() = nullptr;
struct sigaction previous_crash_actions[crash_signal_count];

// A key wait blocked in read_until_ending_signal: the handler jumps back out of the read, so
// that a signal coming just before the read blocks cannot leave it waiting for a key.
sigjmp_buf read_left;
volatile sig_atomic_t reading = 0;

// A crash by stack overflow has no stack left to run its handler on.
alignas(16) char crash_stack[64 * 1024];

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : ending_signals) sigaddset(&set, s);
    return set;
}

void on_ending_signal(int signal_number) {
    int saved = errno;
    if (!caught_signal) caught_signal = signal_number;
    if (wake_pipe[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
    if (reading) {
        reading = 0;
        siglongjmp(read_left, 1);
    }
}

void on_crash_signal(int signal_number, siginfo_t* info, void*) {
    if (void (*restore)() = crash_restore) restore();
    for (int i = 0; i < crash_signal_count; ++i)
        if (crash_signals[i] == signal_number) sigaction(signal_number, &previous_crash_actions[i], nullptr);
    // A faulting instruction faults again when this handler returns, now under the action it had
    // before (the default, or a sanitizer's report); a signal that was sent is sent once more.
    if (info->si_code <= 0) raise(signal_number);
}

// The last exit routine: the program dies of the signal that ended it, after everything else
// (the close routine, the screen put back, messages for the shell) has run.
void die_of_caught_signal() {
    int signal_number = caught_signal;
    if (!signal_number) return;
    std::fflush(nullptr);
    signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

bool ignored_at_start(int signal_number) {
    struct sigaction current;
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void use_crash_stack() {
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one is set already
    stack_t ours = {};
    ours.ss_sp = crash_stack;
    ours.ss_size = sizeof crash_stack;
    sigaltstack(&ours, nullptr);
}

}  // namespace

void catch_signals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    std::atexit(die_of_caught_signal);
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;

    // No SA_RESTART: a blocking read or poll returns with EINTR, and the wait looks at the flag.
    struct sigaction ending = {};
    ending.sa_handler = on_ending_signal;
    ending.sa_mask = ending_set();
    for (int s : ending_signals)
        if (!ignored_at_start(s)) sigaction(s, &ending, nullptr);

    use_crash_stack();
    struct sigaction crash = {};
    crash.sa_sigaction = on_crash_signal;
    crash.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&crash.sa_mask);
    for (int i = 0; i < crash_signal_count; ++i) {
        if (crash_signals[i] == SIGQUIT && ignored_at_start(SIGQUIT)) continue;
        sigaction(crash_signals[i], &crash, &previous_crash_actions[i]);
    }

    // A write past the file size limit then fails with EFBIG, which is reported like any other
    // failed write, instead of killing the program in the middle of a record.
    signal(SIGXFSZ, SIG_IGN);

    // The program that replaced itself by this one held the ending signals through the exec; one
    // that came meanwhile is delivered now, to the handler above.
    release_ending_signals();
}

int ending_signal_descriptor() { return wake_pipe[0]; }

bool ending_signal_caught() { return caught_signal != 0; }

ssize_t read_until_ending_signal(int descriptor, void* buffer, size_t size) {
    // The mask is not saved (that would cost a system call a read), so the way back from the
    // handler lets the ending signals through again itself.
    if (sigsetjmp(read_left, 0) != 0) {
        release_ending_signals();
        errno = EINTR;
        return -1;
    }
    reading = 1;
    if (caught_signal) {
        reading = 0;
        errno = EINTR;
        return -1;
    }
    const ssize_t n = read(descriptor, buffer, size);
    reading = 0;
    return n;
}

bool set_out_for_caught_signal() {
    if (leaving) return false;
    leaving = true;
    // Registered last, so it runs first once the program exits.
    std::atexit([] { exit_begun = true; });
    return true;
}

void leave_for_caught_signal() {
    // A key wait inside the close routine (a message held until a key): no key is coming, the
    // person asked the program to end, so the rest of the routine is left out.
    if (!exit_begun) std::exit(0);
    // A key wait inside an exit routine: the terminal goes back as after a crash, and the
    // program goes.
    if (void (*restore)() = crash_restore) restore();
    die_of_caught_signal();
    _exit(1);
}

void restore_terminal_on_crash(void (*restore)()) { crash_restore = restore; }

void hold_ending_signals() {
    sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_ending_signals() {
    sigset_t set = ending_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
