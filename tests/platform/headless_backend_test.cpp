// The headless back end driven as the programs drive it: through platform.h, with the settings
// in the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Sets the back end's environment and opens it on a script file in folder holding text.
void open_with_script(const temporary_folder& folder, const std::string& text, const char* clock = "1000") {
    write_text(folder / "keys", text);
    setenv("RUDATYPE_KEYS", (folder / "keys").c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", (folder / "snaps").c_str(), 1);
    if (clock) setenv("RUDATYPE_CLOCK", clock, 1);
    else unsetenv("RUDATYPE_CLOCK");
    platform_open_with(machine, damage, find_backend("headless"));
}

TEST(HeadlessKeys, KeyWaitingCarriesOutSnapsAndStopsAtAWait) {
    temporary_folder folder("headless");
    open_with_script(folder, "snap before\n\n# comment\nkey a\nwait 5\nsnap later\nkey b\n");
    EXPECT_TRUE(platform_key_waiting());
    EXPECT_TRUE(exists(folder / "snaps/before.plane"));
    EXPECT_TRUE(platform_key_waiting());  // the key is still there until it is read
    EXPECT_EQ(platform_read_key().code, 0x1D61);

    EXPECT_FALSE(platform_key_waiting());
    EXPECT_FALSE(platform_key_waiting());
    EXPECT_EQ(platform_clock(), 1000);
    EXPECT_FALSE(exists(folder / "snaps/later.plane"));

    EXPECT_EQ(platform_read_key().code, 0x2D62);
    EXPECT_EQ(platform_clock(), 1005);
    EXPECT_TRUE(exists(folder / "snaps/later.plane"));
    EXPECT_FALSE(platform_key_waiting());  // at the end: false, and no exit
}

TEST(HeadlessKeys, ShiftStateLastsUntilTheNextKeyIsRead) {
    temporary_folder folder("headless");
    open_with_script(folder, "key shift+RETURN\ntype Ab\nkey ctrl+w\n");
    EXPECT_EQ(platform_shift_state(), 0);
    EXPECT_EQ(platform_read_key().code, 0x1C0D);
    EXPECT_EQ(platform_shift_state(), shift_held);
    EXPECT_EQ(platform_read_key().code, 0x1D41);
    EXPECT_EQ(platform_shift_state(), shift_held);
    EXPECT_EQ(platform_read_key().code, 0x2D62);
    EXPECT_EQ(platform_shift_state(), 0);
    EXPECT_EQ(platform_read_key().code, 0x1117);
    EXPECT_EQ(platform_shift_state(), ctrl_held);
}

// Under the lock a key gives its kana; typed text keeps its characters; the lock shows in the
// shift state and on the keyboard picture, which a snapshot writes only when it is asked for.
TEST(HeadlessKeys, KanaKeyTurnsTheLockForTheKeysAfterIt) {
    temporary_folder folder("headless");
    open_with_script(folder, "snap plain\nkey a\nkey KANA\nkey a\nkey shift+z\ntype a\nkey kana\nkey a\n");
    EXPECT_EQ(platform_read_key().code, 0x1D61);
    EXPECT_FALSE(exists(folder / "snaps/plain-keyboard.png"));
    key_press chi = platform_read_key();
    EXPECT_EQ(chi.code, 0x1DC1);  // ﾁ
    EXPECT_EQ(chi.shift_state, kana_locked);
    EXPECT_EQ(platform_shift_state(), kana_locked);
    key_press small_tsu = platform_read_key();
    EXPECT_EQ(small_tsu.code, 0x29AF);  // ｯ
    EXPECT_EQ(small_tsu.shift_state, kana_locked | shift_held);
    EXPECT_EQ(platform_read_key().code, 0x1D61);
    EXPECT_EQ(platform_shift_state(), kana_locked);
    EXPECT_EQ(platform_read_key().code, 0x1D61);
    EXPECT_EQ(platform_shift_state(), 0);

    setenv("RUDATYPE_KEYBOARD_PICTURE", "on", 1);
    open_with_script(folder, "snap with\nkey a\n");
    unsetenv("RUDATYPE_KEYBOARD_PICTURE");
    platform_read_key();
    EXPECT_TRUE(exists(folder / "snaps/with-keyboard.png"));
    EXPECT_TRUE(exists(folder / "snaps/with.plane"));
}

TEST(HeadlessKeys, ExhaustedScriptEndsWithStatusThreeWithoutExitRoutines) {
    temporary_folder folder("headless");
    EXPECT_EXIT(
        {
            open_with_script(folder, "key a\n");
            platform_read_key();
            platform_at_exit([] { std::fputs("exit routine ran", stderr); });
            platform_read_key();
        },
        ::testing::ExitedWithCode(3), "^key script exhausted\n$");
}

TEST(HeadlessClock, WaitUntilJumpsTheVirtualClockAndRealClockIsTime) {
    temporary_folder folder("headless");
    open_with_script(folder, "key a\n");
    platform_wait_until(1010);
    EXPECT_EQ(platform_clock(), 1010);
    platform_wait_until(900);
    EXPECT_EQ(platform_clock(), 1010);

    open_with_script(folder, "key a\n", nullptr);
    int64_t now = std::time(nullptr);
    EXPECT_LE(now, platform_clock());
    EXPECT_LE(platform_clock(), now + 2);
}

// On the real clock a wait ends as the clock turns to the time waited for, not whole seconds
// after the moment it began. Begun nine tenths into a second, a wait for the next one is over
// long before the middle of that second (a whole-second sleep would end nine tenths into it).
TEST(HeadlessClock, WaitOnTheRealClockEndsAsTheSecondTurns) {
    temporary_folder folder("headless");
    open_with_script(folder, "key a\n", nullptr);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    timespec to_nine_tenths = {0, (1900000000 - now.tv_nsec) % 1000000000};
    nanosleep(&to_nine_tenths, nullptr);

    const int64_t until = platform_clock() + 1;
    platform_wait_until(until);
    timespec after;
    clock_gettime(CLOCK_REALTIME, &after);
    EXPECT_EQ(platform_clock(), until);
    EXPECT_EQ(after.tv_sec, until);
    EXPECT_LT(after.tv_nsec, 500000000) << "the wait overshot the turn of the second";
}

TEST(HeadlessKeys, NamedPipeIsNotWaitedOnUntilARead) {
    temporary_folder folder("headless");
    std::string fifo = folder / "keys";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // keeps the pipe open so the back end opens at once
    ASSERT_GE(writer, 0);
    setenv("RUDATYPE_KEYS", fifo.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder.path.c_str(), 1);
    setenv("RUDATYPE_CLOCK", "0", 1);
    platform_open_with(machine, damage, find_backend("headless"));
    EXPECT_FALSE(platform_key_waiting());
    ASSERT_EQ(write(writer, "wait 3\n", 7), 7);
    EXPECT_FALSE(platform_key_waiting());
    ASSERT_EQ(write(writer, "key x\n", 6), 6);
    EXPECT_EQ(platform_read_key().code, 0x2A78);
    EXPECT_EQ(platform_clock(), 3);

    // A pipe cannot be checked ahead: a bad line fails when it is reached.
    ASSERT_EQ(write(writer, "key a\nbogus\n", 12), 12);
    EXPECT_EXIT(
        {
            platform_read_key();
            platform_read_key();
        },
        ::testing::ExitedWithCode(2), "keys:4: bogus: unknown command");
    close(writer);
}

TEST(HeadlessSettings, BadSettingsEndWithStatusTwoAndSayWhy) {
    temporary_folder folder("headless");
    write_text(folder / "keys", "key a\n");
    write_text(folder / "file", "");
    setenv("RUDATYPE_SNAPSHOTS", (folder / "snaps").c_str(), 1);
    unsetenv("RUDATYPE_CLOCK");

    unsetenv("RUDATYPE_KEYS");
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "RUDATYPE_KEYS");
    setenv("RUDATYPE_KEYS", (folder / "missing").c_str(), 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "missing: cannot open");
    setenv("RUDATYPE_KEYS", folder.path.c_str(), 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "cannot read the key script: Is a directory");

    setenv("RUDATYPE_KEYS", (folder / "keys").c_str(), 1);
    for (const char* clock : {"12x", " 12", "99999999999999999999"}) {
        setenv("RUDATYPE_CLOCK", clock, 1);
        EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                    "RUDATYPE_CLOCK=" + std::string(clock) + ": not a whole number")
            << clock;
    }
    unsetenv("RUDATYPE_CLOCK");

    setenv("RUDATYPE_SNAPSHOTS", (folder / "file/snaps").c_str(), 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "file/snaps: Not a directory");

    // Missing parents are created.
    setenv("RUDATYPE_SNAPSHOTS", (folder / "a/b/c").c_str(), 1);
    platform_open_with(machine, damage, find_backend("headless"));
    EXPECT_TRUE(exists(folder / "a/b/c"));

    write_text(folder / "bad", "key a\nwait soon\n");
    setenv("RUDATYPE_KEYS", (folder / "bad").c_str(), 1);
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "bad:2: wait soon");
}

}  // namespace
