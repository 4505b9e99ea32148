// Program replacement in the page. The DOS services search for the program file and call exec
// as they do natively (platform/dos/dos.cpp); in the page, the program files in /bin stand for the
// page's modules, and exec asks the page to start the module in place of this one.
#include <unistd.h>

#include <cerrno>

#include "platform/web/web_page.h"

// Linked in place of the C library's execve, which refuses every exec (the programs are linked
// with --wrap=execve: the library keeps its own, for the other stubs it comes with). Returns
// only when the start failed.
extern "C" int __wrap_execve(const char* path, char* const argv[], char* const envp[]) {
    web_start_program(path, argv, envp);
    errno = ENOEXEC;
    return -1;
}
