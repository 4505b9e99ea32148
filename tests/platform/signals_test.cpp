// Ending and crash signals in a child process: an ending signal wakes a key wait and ends the
// program as closing the window does, then by the signal; one held through a program
// replacement reaches the next program; a crash puts the terminal back before it takes its
// course.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/system/signals.h"
#include "tests/temporary_folder.h"

namespace {

machine_planes machine;
damage_marks damage;
int report_fd = -1;  // the child's account of what ran, read by the test
int signal_to_send = 0;

void report(const char* what) {
    ssize_t ignored = write(report_fd, what, std::strlen(what));
    (void)ignored;
}

std::string read_all(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

struct child_result {
    int status;
    std::string reported;
};

// Runs body in a child process that reports through report_fd; gives its wait status and report.
template <typename Body>
child_result run_child(Body body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        report_fd = pipe_ends[1];
        rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // a crash here is meant; it leaves no core behind
        body();
        _exit(99);
    }
    close(pipe_ends[1]);
    child_result result;
    result.reported = read_all(pipe_ends[0]);
    close(pipe_ends[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

bool died_of(int status, int signal_number) { return WIFSIGNALED(status) && WTERMSIG(status) == signal_number; }

// Opens the headless back end on a named pipe that holds no key, so that a key read waits.
int open_on_empty_pipe(const temporary_folder& folder) {
    std::string fifo = folder / "keys";
    mkfifo(fifo.c_str(), 0600);
    int writer = open(fifo.c_str(), O_RDWR);
    setenv("RUDATYPE_KEYS", fifo.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder.path.c_str(), 1);
    setenv("RUDATYPE_CLOCK", "0", 1);
    return writer;
}

TEST(Signals, EndingSignalEndsAKeyWaitThroughTheCloseRoutineThenByTheSignal) {
    temporary_folder folder("signals");
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        for (bool before_the_wait : {false, true}) {
            child_result r = run_child([&] {
                open_on_empty_pipe(folder);
                platform_open_with(machine, damage, find_backend("headless"));
                catch_signals();
                platform_on_close([] { report("close "); });
                platform_at_exit([] { report("exit "); });
                if (before_the_wait) {
                    raise(signal_number);
                } else {
                    // Sent from a timer a moment later, while the read waits or just before.
                    signal_to_send = signal_number;
                    signal(SIGALRM, [](int) { kill(getpid(), signal_to_send); });
                    itimerval soon = {{0, 0}, {0, 50000}};
                    setitimer(ITIMER_REAL, &soon, nullptr);
                }
                report("waiting ");
                platform_read_key();
                report("key read ");
            });
            EXPECT_TRUE(died_of(r.status, signal_number)) << strsignal(signal_number) << " status " << r.status;
            EXPECT_EQ(r.reported, "waiting close exit ") << strsignal(signal_number);
        }
    }
}

// A close routine that waits for a key (to hold a message) does not hold the end: no key is
// coming.
TEST(Signals, KeyWaitInTheCloseRoutineDoesNotHoldTheEnd) {
    temporary_folder folder("signals");
    child_result r = run_child([&] {
        open_on_empty_pipe(folder);
        platform_open_with(machine, damage, find_backend("headless"));
        catch_signals();
        platform_on_close([] {
            report("close ");
            platform_read_key();
            report("key read ");
        });
        platform_at_exit([] { report("exit "); });
        raise(SIGTERM);
        platform_read_key();
    });
    EXPECT_TRUE(died_of(r.status, SIGTERM)) << "status " << r.status;
    EXPECT_EQ(r.reported, "close exit ");
}

TEST(Signals, SignalHeldThroughReplacementReachesTheNextProgram) {
    child_result r = run_child([] {
        catch_signals();
        hold_ending_signals();
        kill(getpid(), SIGTERM);
        setenv("SIGNALS_TEST_REPLACED", "1", 1);
        const char* args[] = {"/proc/self/exe", "--gtest_filter=Signals.ReplacingProgram", nullptr};
        dup2(report_fd, STDOUT_FILENO);
        execv(args[0], const_cast<char* const*>(args));
    });
    EXPECT_NE(r.reported.find("signal came through"), std::string::npos) << r.reported;
}

// Runs only as the program that replaced the child of the test above.
TEST(Signals, ReplacingProgram) {
    if (!std::getenv("SIGNALS_TEST_REPLACED")) GTEST_SKIP() << "runs only when started by the replacement test";
    catch_signals();
    std::fputs(ending_signal_caught() ? "signal came through\n" : "signal lost\n", stdout);
    std::fflush(stdout);
    _exit(0);
}

TEST(Signals, CrashPutsTheTerminalBackThenTakesItsCourse) {
    for (int signal_number : {SIGABRT, SIGQUIT, SIGSEGV}) {
        child_result r = run_child([&] {
            catch_signals();
            restore_terminal_on_crash([] { report("restored "); });
            if (signal_number == SIGSEGV) {
                // A real fault, not a sent signal: the handler returns and the store faults again.
                void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                *static_cast<volatile int*>(page) = 1;
            }
            raise(signal_number);
        });
        EXPECT_EQ(r.reported.rfind("restored ", 0), 0u) << strsignal(signal_number) << ": " << r.reported;
        // A sanitizer build reports the fault itself and exits with its own status instead.
        EXPECT_TRUE(died_of(r.status, signal_number) || (signal_number == SIGSEGV && WIFEXITED(r.status) &&
                                                         WEXITSTATUS(r.status) != 0 && WEXITSTATUS(r.status) != 99))
            << strsignal(signal_number) << " status " << r.status;
    }
}

}  // namespace
