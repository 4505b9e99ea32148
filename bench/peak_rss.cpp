// peak_rss FD PROGRAM [ARGUMENT...]: runs the program and writes to descriptor FD, for it and for
// every process it leaves behind (the window's display program outlives the programs for a
// moment), a line "PID KILOBYTES" with its peak resident set size.
//
// A process's peak counts the pages it had before it replaced itself with the program: a child
// of a large process (the window benchmark, a Python test) starts out as large as its parent.
// This launcher is small, so the peaks it reports are the programs' own. It is a subreaper, so
// the processes the program leaves are its children when they end.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_rss FD PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const int report = std::atoi(argv[1]);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t program = fork();
    if (program == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int program_status = 0;
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t ended = wait4(-1, &status, 0, &usage);
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) break;  // no children left
        if (ended == program) program_status = status;
        dprintf(report, "%d %ld\n", static_cast<int>(ended), usage.ru_maxrss);
    }
    return WIFEXITED(program_status) ? WEXITSTATUS(program_status) : 128 + WTERMSIG(program_status);
}
