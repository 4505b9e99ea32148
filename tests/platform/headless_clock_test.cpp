// The headless back end's virtual clock at the end of its range: waits and handed clocks never
// take it past 2^53 seconds, so nothing a program adds to a reading can overflow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/system/session_clock.h"
#include "platform/system/hand_over.h"

namespace {

machine_planes machine;
damage_marks damage;

// A key script in a folder of the test's own, removed with it.
class HeadlessClockRange : public ::testing::Test {
protected:
    void SetUp() override {
        char path[] = "/tmp/headless-clock-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        folder = path;
        setenv("RUDATYPE_SNAPSHOTS", folder.c_str(), 1);
        setenv("RUDATYPE_KEYS", script().c_str(), 1);
    }
    void TearDown() override {
        unlink(script().c_str());
        rmdir(folder.c_str());
        unsetenv("RUDATYPE_CLOCK");
    }
    std::string script() const { return folder + "/keys"; }
    void write_script(const std::string& text) {
        int fd = open(script().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    std::string folder;
};

TEST_F(HeadlessClockRange, WaitsStopAtTheEndOfTheClock) {
    write_script("wait 3153600000\nkey a\nwait 5\nkey b\n");
    setenv("RUDATYPE_CLOCK", "9007199254740990", 1);
    platform_open_with(machine, damage, find_backend("headless"));
    platform_read_key();
    EXPECT_EQ(platform_clock(), clock_limit);
    platform_read_key();
    EXPECT_EQ(platform_clock(), clock_limit);
    platform_wait_until(INT64_MAX);
    EXPECT_EQ(platform_clock(), clock_limit);
}

TEST_F(HeadlessClockRange, AHandedClockPastItsEndIsRefused) {
    write_script("key a\n");
    int fd = open(script().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    setenv("RUDATYPE_CLOCK", "0", 1);
    hand_on_number("KEYS", fd);
    hand_on_number("KEYS_LINE", 0);
    hand_on_text("CLOCK", "9007199254740993");
    EXPECT_EXIT(platform_open_with(machine, damage, find_backend("headless")), ::testing::ExitedWithCode(2),
                "RUDATYPE_HANDOVER_CLOCK=9007199254740993: not a whole number of seconds from 0 to 2\\^53");
    withdraw_handed("KEYS");
    withdraw_handed("KEYS_LINE");
    withdraw_handed("CLOCK");
    close(fd);
}

}  // namespace
