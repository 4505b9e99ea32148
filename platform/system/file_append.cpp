#include "platform/system/file_append.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "platform/text/reader_language.h"

namespace {

append_write_function append_write = ::write;

// Another program appending to the same file holds the lock only while it writes one record;
// a lock held far longer belongs to something else, and the record goes in without it.
constexpr int lock_tries = 100;
constexpr long lock_retry_ns = 10'000'000;

// Signals whose default action ends or stops the program. The faults an instruction raises are
// left out: holding those back is undefined, and they end the program wherever it is anyway.
sigset_t held_signals() {
    sigset_t set;
    sigfillset(&set);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, s);
    return set;
}

bool is_pending(int signal_number) {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, signal_number) == 1;
}

// Takes a pending signal away without running its action.
void discard_pending(int signal_number) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    timespec no_wait = {0, 0};
    while (sigtimedwait(&only, nullptr, &no_wait) < 0 && errno == EINTR) {}
}

// The folder that holds the last component of path.
std::string folder_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

// Whether path may be opened following a link at its end: 0 when it may (and *is_link says
// whether there is one), planted_link when the link is another user's in a shared folder.
int link_rule(const char* path, bool* is_link) {
    struct stat link;
    *is_link = lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
    if (!*is_link) return 0;
    struct stat folder;
    if (stat(folder_of(path).c_str(), &folder) != 0) return errno;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && link.st_uid != folder.st_uid && link.st_uid != geteuid()) return planted_link;
    return 0;
}

int open_once(const char* path, int flags) {
    int fd;
    do fd = open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens path for appending, following a link at its end only when link_rule allows it. A name
// that was no link when looked at is opened without following one, so a link put there in the
// meantime is caught (ELOOP) and judged in its turn; a link that was allowed cannot be swapped
// for another user's, since a sticky folder lets only its owner and the link's remove it.
int open_following_allowed_links(const char* path, int flags, int* fd) {
    constexpr int looks = 2;
    for (int look = 0; look < looks; ++look) {
        bool is_link = false;
        if (int refused = link_rule(path, &is_link)) return refused;
        *fd = open_once(path, is_link ? flags : flags | O_NOFOLLOW);
        if (*fd >= 0) return 0;
        if (errno != ELOOP || is_link) return errno;
    }
    return ELOOP;
}

// Opens without blocking, then checks the kind of file before anything is written to it.
int open_for_append(const char* path, int* fd, struct stat* info) {
    *fd = -1;
    constexpr int open_flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // A named pipe without a reader, a socket, a device without a driver give ENXIO.
    if (int opened = open_following_allowed_links(path, open_flags, fd))
        return opened == ENXIO ? not_an_append_file : opened;
    int result = 0;
    if (fstat(*fd, info) != 0) result = errno;
    else if (!S_ISREG(info->st_mode) && !S_ISCHR(info->st_mode)) result = not_an_append_file;
    else {
        // A terminal, say, may make a writer wait; the record is written as a whole all the same.
        int flags = fcntl(*fd, F_GETFL);
        if (flags < 0 || fcntl(*fd, F_SETFL, flags & ~O_NONBLOCK) != 0) result = errno;
    }
    if (result != 0) {
        close(*fd);
        *fd = -1;
    }
    return result;
}

void lock_for_append(int fd) {
    for (int i = 0; i < lock_tries; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // a file system without locks
        timespec pause = {0, lock_retry_ns};
        nanosleep(&pause, nullptr);
    }
}

int write_whole(int fd, const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        ssize_t n = append_write(fd, data + written, size - written);
        if (n > 0) written += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else return n < 0 ? errno : EIO;  // no progress: the device takes nothing more
    }
    return 0;
}

// The append itself, with the signals already held back.
int append_holding_signals(const char* path, const char* data, size_t size) {
    int fd = -1;
    struct stat info;
    int result = open_for_append(path, &fd, &info);
    if (result != 0) return result;
    bool regular = S_ISREG(info.st_mode);
    if (regular) lock_for_append(fd);
    // Taken under the lock: no other record of ours can land between this and the write.
    if (regular && fstat(fd, &info) != 0) result = errno;
    off_t size_before = info.st_size;
    if (result == 0) result = write_whole(fd, data, size);
    // What the disk could not take is only known once the file is flushed (network and
    // quota-limited file systems report it then); the record must be there before it counts.
    if (result == 0 && regular && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) result = errno;
    if (result != 0 && regular) {
        struct stat now;
        // Should even that fail, the result already says the record did not go in.
        if (fstat(fd, &now) == 0 && now.st_size != size_before && ftruncate(fd, size_before) != 0) {}
    }
    // Linux has closed the descriptor even when close says EINTR.
    if (close(fd) != 0 && errno != EINTR && result == 0) result = errno;
    return result;
}

}  // namespace

int check_append_file(const char* path) {
    int fd = -1;
    struct stat info;
    int result = open_for_append(path, &fd, &info);
    if (result != 0) return result;
    static const char nothing[1] = {};
    if (write(fd, nothing, 0) < 0) result = errno;
    if (close(fd) != 0 && errno != EINTR && result == 0) result = errno;
    return result;
}

int append_to_file(const char* path, const void* data, size_t size) {
    sigset_t held = held_signals(), before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    // A file size limit raises SIGXFSZ on the write past it; here that is an error like a full
    // disk, reported by the result, and not a reason to end the program.
    bool size_signal_was_pending = is_pending(SIGXFSZ);
    int result = append_holding_signals(path, static_cast<const char*>(data), size);
    if (!size_signal_was_pending && is_pending(SIGXFSZ)) discard_pending(SIGXFSZ);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}

const char* append_error_text(int result) {
    if (result == not_an_append_file) return platform_localized("not a file that takes appends (a named pipe, a socket, a block device)");
    if (result == planted_link)
        return platform_localized("another user's symbolic link in a shared sticky folder: not followed");
    return std::strerror(result);
}

void use_append_write(append_write_function write_function) {
    append_write = write_function ? write_function : ::write;
}
