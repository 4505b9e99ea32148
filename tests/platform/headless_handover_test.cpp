// The key script and the virtual clock carried on across a real program replacement: a forked
// process reads part of the script, hands over and replaces itself with this test program,
// which runs only the Child test and reads on from the same script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/temporary_folder.h"

namespace {

machine_planes machine;
damage_marks damage;

const char result_variable[] = "HEADLESS_HANDOVER_RESULT";

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script: the first program reads a, waits 7 seconds, turns the kana lock on, reads b, the
// first half of a text, sees with key_waiting that c is there without reading it, and hands
// over. The second must read c, at 1007, under the kana lock, and nothing more.
const char script[] = "key a\nwait 7\nkey KANA\ntype bc\n";

[[noreturn]] void run_first_program(const std::string& keys, const std::string& result) {
    // A hand-over that loses its place would leave the second program waiting on the pipe for
    // ever; the alarm outlives exec and ends it.
    alarm(20);
    setenv("RUDATYPE_KEYS", keys.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", "/tmp", 1);
    setenv("RUDATYPE_CLOCK", "1000", 1);
    setenv(result_variable, result.c_str(), 1);
    platform_open_with(machine, damage, find_backend("headless"));
    if (platform_read_key().code != 0x1D61 || platform_key_waiting() || platform_read_key().code != 0x2D62) _exit(10);
    if (!platform_key_waiting()) _exit(11);
    platform_hand_over();
    const char* args[] = {"/proc/self/exe", "--gtest_filter=HeadlessHandOver.Child", nullptr};
    execv(args[0], const_cast<char* const*>(args));
    _exit(12);
}

std::string run_both_programs(const std::string& keys) {
    std::string result = keys + ".result";
    pid_t pid = fork();
    if (pid == 0) run_first_program(keys, result);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "status " + std::to_string(status);
    return read_file(result);
}

TEST(HeadlessHandOver, StartedProgramReadsOnFromTheSameScriptAndClock) {
    temporary_folder folder("handover");

    std::string file = folder / "keys";
    std::ofstream(file) << script;
    EXPECT_EQ(run_both_programs(file), "c 2b63 04 1007 4 clean");

    // A named pipe carries on the same way; the test keeps its writing end open.
    std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, script, sizeof script - 1), static_cast<ssize_t>(sizeof script - 1));
    EXPECT_EQ(run_both_programs(fifo), "c 2b63 04 1007 4 clean");
    close(writer);
}

// Runs only as the replacing program of the test above.
TEST(HeadlessHandOver, Child) {
    const char* result = std::getenv(result_variable);
    if (!result) GTEST_SKIP() << "runs only when started by the hand-over test";
    platform_open_with(machine, damage, find_backend("headless"));
    key_press c = platform_read_key();
    int64_t clock = platform_clock();
    bool clean = !std::getenv("RUDATYPE_HANDOVER_KEYS") && !std::getenv("RUDATYPE_HANDOVER_KEYS_LINE") &&
                 !std::getenv("RUDATYPE_HANDOVER_CLOCK") &&
                 !std::getenv("RUDATYPE_HANDOVER_KANA");
    FILE* out = std::fopen(result, "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "%c %04x %02x %lld %d %s", c.code & 0xFF, c.code, c.shift_state, static_cast<long long>(clock),
                 platform_key_waiting() ? 1 : 4, clean ? "clean" : "left over");
    std::fclose(out);
}

TEST(HeadlessHandOver, UndoLeavesNothingForAnotherProgram) {
    temporary_folder folder("handover");
    std::ofstream(folder / "keys") << "key a\n";
    setenv("RUDATYPE_KEYS", (folder / "keys").c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder.path.c_str(), 1);
    setenv("RUDATYPE_CLOCK", "5", 1);
    platform_open_with(machine, damage, find_backend("headless"));
    platform_hand_over();
    ASSERT_NE(std::getenv("RUDATYPE_HANDOVER_KEYS"), nullptr);
    EXPECT_STREQ(std::getenv("RUDATYPE_HANDOVER_CLOCK"), "5");
    platform_undo_hand_over();
    EXPECT_EQ(std::getenv("RUDATYPE_HANDOVER_KEYS"), nullptr);
    EXPECT_EQ(std::getenv("RUDATYPE_HANDOVER_CLOCK"), nullptr);
    EXPECT_EQ(platform_read_key().code, 0x1D61);

    // A descriptor that is no longer open is refused with a clear message.
    setenv("RUDATYPE_HANDOVER_KEYS", "987", 1);
    setenv("RUDATYPE_HANDOVER_KEYS_LINE", "3", 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "descriptor 987 .*not open");
    setenv("RUDATYPE_HANDOVER_KEYS", "junk", 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "RUDATYPE_HANDOVER_KEYS=junk: not a descriptor");
    setenv("RUDATYPE_HANDOVER_KEYS", "987", 1);
    setenv("RUDATYPE_HANDOVER_KEYS_LINE", "3:4", 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "RUDATYPE_HANDOVER_KEYS_LINE=3:4: not a number of lines");
    unsetenv("RUDATYPE_HANDOVER_KEYS");
    unsetenv("RUDATYPE_HANDOVER_KEYS_LINE");
}

}  // namespace
