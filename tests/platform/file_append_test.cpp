// Records appended whole or not at all: short and failed writes, signals during the append, a
// file size limit, and the files the start-up check refuses.
#include "platform/system/file_append.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/temporary_folder.h"

namespace {

const std::string earlier = "\r\n\r\nan earlier record\r\n";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A record of several pages, as a whole-keyboard drill writes.
std::string long_record() {
    std::string record;
    for (int i = 0; i < 300; ++i) record += "文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %\r\n";
    return record;
}

class FileAppend : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(path, std::ios::binary) << earlier; }
    void TearDown() override { use_append_write(nullptr); }
    const temporary_folder folder{"file-append"};
    const std::string path = folder / "STATISTC.KBD";
};

// The injected writes: each call of the append's write goes through the next step of a plan.
enum write_step { write_half, write_all, write_nothing, fail_no_space, fail_io, interrupted };
const write_step* plan = nullptr;
int step = 0;

ssize_t planned_write(int fd, const void* data, size_t size) {
    switch (plan[step++]) {
        case write_half: return write(fd, data, size / 2);
        case write_all: return write(fd, data, size);
        case write_nothing: return 0;
        case fail_no_space: errno = ENOSPC; return -1;
        case fail_io: errno = EIO; return -1;
        case interrupted: errno = EINTR; return -1;
    }
    return -1;
}

TEST_F(FileAppend, AShortOrFailedWriteLeavesTheFileByteForByte) {
    struct write_case {
        const char* what;
        write_step steps[3];
        int result;
    };
    const write_case cases[] = {
        {"half, then a full disk", {write_half, fail_no_space}, ENOSPC},
        {"half, half, then an I/O error", {write_half, write_half, fail_io}, EIO},
        {"a full disk at once", {fail_no_space}, ENOSPC},
        {"half, then no progress", {write_half, write_nothing}, EIO},
    };
    std::string record = long_record();
    use_append_write(planned_write);
    for (const write_case& c : cases) {
        plan = c.steps;
        step = 0;
        EXPECT_EQ(append_to_file(path.c_str(), record.data(), record.size()), c.result) << c.what;
        EXPECT_EQ(read_file(path), earlier) << c.what;
    }

    // Interrupted writes and short writes that go on to the end are one whole record.
    const write_step goes_through[] = {interrupted, write_half, interrupted, write_all};
    plan = goes_through;
    step = 0;
    EXPECT_EQ(append_to_file(path.c_str(), record.data(), record.size()), 0);
    EXPECT_EQ(read_file(path), earlier + record);
}

// A signal that ends the program arrives in the middle of the write; it must wait until the
// record is whole and the file closed.
std::string signalled_path;
volatile sig_atomic_t delivered = 0;
off_t size_at_delivery = -1;

void note_delivery(int) {
    struct stat info;
    if (!delivered && stat(signalled_path.c_str(), &info) == 0) size_at_delivery = info.st_size;
    delivered = 1;
}

// Writes half and raises the signals; the rest goes in by the next call.
ssize_t write_with_signal_in_between(int fd, const void* data, size_t size) {
    static bool raised = false;
    if (raised) return write(fd, data, size);
    raised = true;
    ssize_t first = write(fd, data, size / 2);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) raise(s);
    return first;
}

TEST_F(FileAppend, SignalsWaitUntilTheRecordIsWhole) {
    signalled_path = path;
    struct sigaction noting = {}, before[5];
    noting.sa_handler = note_delivery;
    sigemptyset(&noting.sa_mask);
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP};
    for (int i = 0; i < 5; ++i) sigaction(signals[i], &noting, &before[i]);
    sigset_t mask_before, mask_after;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask_before);

    std::string record = long_record();
    use_append_write(write_with_signal_in_between);
    EXPECT_EQ(append_to_file(path.c_str(), record.data(), record.size()), 0);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask_after);
    for (int i = 0; i < 5; ++i) sigaction(signals[i], &before[i], nullptr);

    EXPECT_TRUE(delivered) << "held signals are delivered once the append is over";
    EXPECT_EQ(size_at_delivery, static_cast<off_t>(earlier.size() + record.size()));
    EXPECT_EQ(read_file(path), earlier + record);
    for (int s : signals) EXPECT_EQ(sigismember(&mask_after, s), sigismember(&mask_before, s)) << s;
}

// A real short write by the kernel: the file size limit cuts the write, and the write past it
// raises SIGXFSZ, whose default action would end the program with half a record in the file.
TEST_F(FileAppend, AFileSizeLimitIsAnErrorAndLeavesTheFile) {
    std::string record = long_record();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit = {static_cast<rlim_t>(earlier.size() + 1000), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(append_to_file(path.c_str(), record.data(), record.size()) == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(read_file(path), earlier);
}

TEST_F(FileAppend, StartUpCheckRefusesWhatWouldBlockOrRefuseEveryWrite) {
    std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string missing = folder / "new.kbd";
    struct check_case {
        std::string path;
        int result;
    };
    const check_case cases[] = {
        {path, 0},
        {missing, 0},
        {"/dev/null", 0},
        {folder / "no/such/folder/s.kbd", ENOENT},
        {folder.path, EISDIR},
        {fifo, not_an_append_file},  // no reader: opening it for writing would wait for one
        {"/dev/full", ENOSPC},
    };
    for (const check_case& c : cases) EXPECT_EQ(check_append_file(c.path.c_str()), c.result) << c.path;
    EXPECT_TRUE(std::filesystem::is_regular_file(missing)) << "the check creates a missing file empty";
    EXPECT_EQ(read_file(path), earlier);

    // With a reader it would take the bytes, but a pipe keeps no record.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(check_append_file(fifo.c_str()), not_an_append_file);
    EXPECT_EQ(append_to_file(fifo.c_str(), "x", 1), not_an_append_file);
    close(reader);

    // Most of /proc takes no write at all, and says so only when one is tried.
    if (access("/proc/version", F_OK) == 0) {
        EXPECT_NE(check_append_file("/proc/version"), 0);
    }
}

}  // namespace

// A link in a shared sticky folder is followed only when it is the user's own or the folder
// owner's, as the kernel's protected_symlinks rule has it; elsewhere every link is followed.
TEST(FileAppendLinks, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a link and a folder to other users (lchown)";
    constexpr uid_t folder_owner = 54321, stranger = 54322;
    const temporary_folder folder("planted-link");
    const std::string target = folder / "mine.kbd", shared = folder / "shared", plain = folder / "plain";
    std::ofstream(target, std::ios::binary) << earlier;
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chown(shared.c_str(), folder_owner, folder_owner), 0);
    ASSERT_EQ(mkdir(plain.c_str(), 0777), 0);
    ASSERT_EQ(chmod(plain.c_str(), 0777), 0);  // writable by all, but not sticky
    struct link_case {
        std::string folder;
        uid_t owner;
        std::string points_to;
        int result;
    };
    const std::string dangling = folder / "made-by-the-link.kbd";
    const link_case cases[] = {
        {shared, stranger, target, planted_link},
        {shared, stranger, dangling, planted_link},  // nor is its target created
        {shared, folder_owner, target, 0},
        {shared, geteuid(), target, 0},
        {plain, stranger, target, 0},
    };
    int n = 0;
    for (const link_case& c : cases) {
        const std::string link = c.folder + "/STATISTC" + std::to_string(n++) + ".KBD";
        ASSERT_EQ(symlink(c.points_to.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
        const std::string before = read_file(target);
        EXPECT_EQ(check_append_file(link.c_str()), c.result) << link << " by " << c.owner;
        EXPECT_EQ(append_to_file(link.c_str(), "record", 6), c.result) << link << " by " << c.owner;
        EXPECT_EQ(read_file(target), c.result == 0 ? before + "record" : before) << link;
    }
    EXPECT_FALSE(std::filesystem::exists(dangling)) << "a refused link creates nothing";
    EXPECT_NE(std::string(append_error_text(planted_link)).find("symbolic link"), std::string::npos);

    // A plain file in the shared folder is the user's own, and taken as ever.
    EXPECT_EQ(append_to_file((shared + "/own.kbd").c_str(), "record", 6), 0);
}
