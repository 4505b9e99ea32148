/*
 * Feeds byte strings, as a terminal would send them, to translate_terminal_bytes and compares the
 * key presses that come out. The translator's state lives in a terminal_keys that each test sets
 * up itself: host layout, kana lock, latches and any string still being skipped, carried from one
 * call to the next. The complete flag tells it whether more bytes may follow (false) or the escape
 * timeout has passed (true), which decides if a cut-off sequence waits or is settled. The tests go
 * from whole sequences to split ones, then to the state that outlasts a call.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In C++20 a u8 literal is made of char8_t and no longer converts to const char*, hence the cast;
// the bytes are unchanged.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Holds just the two parts of a key_press that the tests compare. In the codes expected below, the
// low byte is the character and the high byte goes with the key: a is 0x1D61 and CTRL-a is 0x1D01.
// Keys without a character, such as the arrows, have a low byte of 0.
struct expected_press {
    uint16_t code;
    uint8_t shift_state;
};

// Takes the bytes as complete unless told otherwise, so a plain call settles everything it is
// given.
std::vector<expected_press> translate(terminal_keys* keys, const std::string& bytes, bool complete = true,
                                      size_t* used = nullptr) {
    std::vector<key_press> presses;
    size_t n = translate_terminal_bytes(keys, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), complete,
                                        &presses);
    // The count of bytes consumed; the caller must offer the rest again together with what comes
    // next.
    if (used) *used = n;
    std::vector<expected_press> out;
    for (const key_press& p : presses) out.push_back({p.code, p.shift_state});
    return out;
}

// Lets EXPECT_EQ compare whole vectors, so a missing, extra or misplaced press fails as well as a
// wrong one.
bool operator==(const expected_press& a, const expected_press& b) {
    return a.code == b.code && a.shift_state == b.shift_state;
}

// GoogleTest finds this by argument-dependent lookup and prints failed presses in hex, as the
// tables write them. Without the cast to int the uint8_t would print as a character.
void PrintTo(const expected_press& p, std::ostream* os) {
    *os << std::hex << "{" << p.code << ", " << int(p.shift_state) << "}";
}

struct byte_case {
    const char* name;
    std::string bytes;
    std::vector<expected_press> presses;
};

TEST(TerminalKeys, BytesAndEscapeSequencesGiveKeyPresses) {
    // A modifier parameter is 1 plus the sum of SHIFT 1, ALT 2 and CTRL 4, so 2 is SHIFT, 3 is
    // ALT, 5 is CTRL and 6 is CTRL with SHIFT. Some literals are split, as in "\xc3" "a", because
    // a hex escape takes in every hex digit after it. The trailing "a" in many cases shows where
    // skipping stops: it must come out as a key of its own.
    const byte_case cases[] = {
        {"letters and signs", "aZ1=", {{0x1D61, 0}, {0x295A, shift_held}, {0x0131, 0}, {0x0B3D, shift_held}}},
        {"space", " ", {{0x3420, 0}}},
        {"CR and LF are RETURN", "\r\n", {{0x1C0D, 0}, {0x1C0D, 0}}},
        {"DEL and BS are BS", std::string("\x7f\x08", 2), {{0x0E08, 0}, {0x0E08, 0}}},
        {"TAB", "\t", {{0x0F09, 0}}},
        {"lone ESC", "\x1b", {{0x001B, 0}}},
        {"two ESCs", "\x1b\x1b", {{0x001B, 0}, {0x001B, 0}}},
        {"ALT sent as ESC before a key is GRPH with it, never ESC", "\x1bq\x1bQ\x1b\r\x1b\x7f\x1b ",
         {{0x1071, grph_held}, {0x1051, shift_held | grph_held}, {0x1C0D, grph_held}, {0x0E08, grph_held},
          {0x3420, grph_held}}},
        {"ALT with a half-width kana", "\x1b" + utf8(u8"ｱ"), {{0x03B1, kana_locked | grph_held}}},
        {"ALT in a modifier parameter", "\x1b[1;3A\x1b[6;3~\x1b[97;3u",
         {{0x3A00, grph_held}, {0x3600, grph_held}, {0x1D61, grph_held}}},
        {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0x3A00, 0}, {0x3D00, 0}, {0x3C00, 0}, {0x3B00, 0}}},
        {"application arrows", "\x1bOA\x1bOD", {{0x3A00, 0}, {0x3B00, 0}}},
        {"application keypad: digits, signs and ENTER", "\x1bOq\x1bOy\x1bOp\x1bOn\x1bOk\x1bOX\x1bOM",
         {{0x0131, 0}, {0x0939, 0}, {0x0A30, 0}, {0x312E, 0}, {0x262B, shift_held}, {0x0B3D, shift_held}, {0x1C0D, 0}}},
        {"SHIFT-up", "\x1b[1;2A", {{0x3A00, shift_held}}},
        {"page keys", "\x1b[6~\x1b[5~", {{0x3600, 0}, {0x3700, 0}}},
        {"End, F11 and the keypad's End are HELP", "\x1b[F\x1b[23~\x1b[4~\x1bOF",
         {{0x3F00, 0}, {0x3F00, 0}, {0x3F00, 0}, {0x3F00, 0}}},
        {"Home", "\x1b[H\x1b[1~\x1bOH", {{0x3E00, 0}, {0x3E00, 0}, {0x3E00, 0}}},
        {"Insert and Delete", "\x1b[2~\x1b[3~", {{0x3800, 0}, {0x3900, 0}}},
        {"F1-F4 both ways", "\x1bOP\x1bOS\x1b[11~\x1b[14~", {{0x6200, 0}, {0x6500, 0}, {0x6200, 0}, {0x6500, 0}}},
        {"F5, F6, F9, F10", "\x1b[15~\x1b[17~\x1b[20~\x1b[21~", {{0x6600, 0}, {0x6700, 0}, {0x6A00, 0}, {0x6B00, 0}}},
        {"Linux console F1", "\x1b[[A", {{0x6200, 0}}},
        {"SHIFT-RETURN, kitty", "\x1b[13;2u", {{0x1C0D, shift_held}}},
        {"CTRL-RETURN, modifyOtherKeys", "\x1b[27;5;13~", {{0x1C0D, ctrl_held}}},
        {"CTRL-SHIFT-RETURN", "\x1b[13;6u", {{0x1C0D, shift_held | ctrl_held}}},
        {"SHIFT-TAB", "\x1b[Z", {{0x0F09, shift_held}}},
        {"CTRL and a letter", "\x01\x1a", {{0x1D01, ctrl_held}, {0x291A, ctrl_held}}},
        {"unknown sequences are dropped", "\x1b[99~\x1b[?1;2cx", {{0x2A78, 0}}},
        {"half-width kana of an input method", utf8(u8"ｱﾟ"), {{0x03B1, kana_locked}, {0x1BDF, kana_locked}}},
        {"full-width letter of an input method", utf8(u8"Ａ"), {{0x1D41, shift_held}}},
        {"other UTF-8 is dropped", utf8(u8"あé"), {}},
        {"a broken UTF-8 byte is dropped", "\xc3" "a", {{0x1D61, 0}}},
        {"OSC title report ended by BEL", "\x1b]0;title\x07" "a", {{0x1D61, 0}}},
        {"OSC ended by ST", "\x1b]52;c;Zm9v\x1b\\a", {{0x1D61, 0}}},
        {"DCS reply", "\x1bP1$r0m\x1b\\a", {{0x1D61, 0}}},
        {"APC, PM and SOS strings", "\x1b_x\x1b\\\x1b^y\x1b\\\x1bXz\x1b\\a", {{0x1D61, 0}}},
        {"CAN ends a string", "\x1b]x\x18" "a", {{0x1D61, 0}}},
        {"ESC in a string ends it and starts a key", "\x1b]x\x1b[A", {{0x3A00, 0}}},
        {"SGR mouse reports", "\x1b[<0;10;5M\x1b[<0;10;5m", {}},
        {"X10 mouse report", "\x1b[M !!a", {{0x1D61, 0}}},
        {"urxvt mouse report", "\x1b[0;10;5Ma", {{0x1D61, 0}}},
        {"a CSI of 5000 digits is dropped whole", "\x1b[" + std::string(5000, '1') + "~a", {{0x1D61, 0}}},
    };
    for (const byte_case& c : cases) {
        // A new state for each case, so that a kana lock, a latch or an unended string cannot
        // reach the next one.
        terminal_keys keys = {host_layout_us, false, 0};
        EXPECT_EQ(translate(&keys, c.bytes), c.presses) << c.name;
    }
}

TEST(TerminalKeys, CutOffSequencesWaitForTheirRest) {
    terminal_keys keys = {host_layout_us, false, 0};
    size_t used = 0;
    // Each could still grow into something else: ESC into a sequence, and EF BD into a half-width
    // kana such as EF BD B1, with or without ALT's ESC before it.
    const char* cut_offs[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\xef\xbd", "\x1b\xef\xbd"};
    for (const char* bytes : cut_offs) {
        EXPECT_TRUE(translate(&keys, bytes, false, &used).empty()) << bytes;
        // Nothing is consumed, so these bytes are seen again from their start once the rest
        // arrives.
        EXPECT_EQ(used, 0u);
    }
    // The finished key is given at once and only the unfinished tail waits: one byte of three is
    // used.
    EXPECT_EQ(translate(&keys, "a\x1b[", false, &used), (std::vector<expected_press>{{0x1D61, 0}}));
    EXPECT_EQ(used, 1u);

    // After the timeout: ESC [ and ESC O alone are ALT with [ and O; a lone ESC is ESC.
    EXPECT_EQ(translate(&keys, "\x1b[", true, &used), (std::vector<expected_press>{{0x1B5B, grph_held}}));
    EXPECT_EQ(used, 2u);
    // A capital O needs SHIFT on the keyboard, so SHIFT is reported along with GRPH.
    EXPECT_EQ(translate(&keys, "\x1bO", true), (std::vector<expected_press>{{0x184F, shift_held | grph_held}}));
    // The same byte that waited above is the ESC key now that nothing more can follow.
    EXPECT_EQ(translate(&keys, "\x1b", true), (std::vector<expected_press>{{0x001B, 0}}));
}

// A terminal's string or an over-long sequence may come in many reads: it is skipped across
// them, and the silence of the escape timeout ends it if its end never comes.
TEST(TerminalKeys, StringsAndLongSequencesAreSkippedAcrossCalls) {
    terminal_keys keys = {host_layout_us, false, 0};
    size_t used = 0;
    // Unlike a short cut-off sequence, an open string is consumed as it comes, all 13 bytes, and
    // the state remembers that it is still open. The caller need not keep a string of unknown
    // length.
    EXPECT_TRUE(translate(&keys, "\x1b]0;a long ti", false, &used).empty());
    EXPECT_EQ(used, 13u);
    EXPECT_TRUE(translate(&keys, "tle\x1b", false, &used).empty());
    EXPECT_EQ(used, 3u);  // the ESC waits: ST or a sequence of its own
    // The waiting ESC is offered again; with the backslash it forms ST and closes the string, so
    // the a after it is a key.
    EXPECT_EQ(translate(&keys, "\x1b\\a", false), (std::vector<expected_press>{{0x1D61, 0}}));

    EXPECT_TRUE(translate(&keys, "\x1bPunended", false).empty());
    // A call with no bytes and complete set is how the timeout is told. It closes the open string;
    // otherwise the a on the next call would be swallowed.
    EXPECT_TRUE(translate(&keys, "", true).empty());
    EXPECT_EQ(translate(&keys, "a", false), (std::vector<expected_press>{{0x1D61, 0}}));

    EXPECT_TRUE(translate(&keys, "\x1b[" + std::string(100, '2'), false, &used).empty());
    // ESC, [ and 100 digits make 102 bytes, all consumed, where the short "\x1b[1;" above was left
    // waiting.
    EXPECT_EQ(used, 102u);
    // The rest is dropped up to its final ~, so its digits do not turn into key presses.
    EXPECT_EQ(translate(&keys, "22;5~a", false), (std::vector<expected_press>{{0x1D61, 0}}));
}

TEST(TerminalKeys, KanaLockGoesByKeyPosition) {
    terminal_keys us = {host_layout_us, false, 0};
    EXPECT_EQ(translate(&us, "\x1b[24~"), (std::vector<expected_press>{}));  // F12
    // Fatal, because every expectation on us below needs the lock on. F12 itself gives no press,
    // only this change of state.
    ASSERT_TRUE(us.kana_lock);
    // q -> ﾀ, 3 -> ｱ, SHIFT-3 -> ｧ; US [ and ' sit where the JIS @ (ﾞ) and : (ｹ) are; E with
    // SHIFT is the small ｨ; US \ is the JIS ] (ﾑ), ` the ロ key, ~ the yen key (ｰ).
    EXPECT_EQ(translate(&us, "q3#['E\\`~"),
              (std::vector<expected_press>{{0x10C0, kana_locked},
                                           {0x03B1, kana_locked},
                                           {0x03A7, kana_locked | shift_held},
                                           {0x1ADE, kana_locked},
                                           {0x27B9, kana_locked},
                                           {0x12A8, kana_locked | shift_held},
                                           {0x28D1, kana_locked},
                                           {0x33DB, kana_locked},
                                           {0x0DB0, kana_locked | shift_held}}));
    // Keys outside the kana rows still work; CTRL-K switches the lock off again.
    EXPECT_EQ(translate(&us, "\r\x0bq"), (std::vector<expected_press>{{0x1C0D, kana_locked}, {0x1071, 0}}));

    // A JIS host keyboard types @ and : on the keys that carry ﾞ and ｹ.
    terminal_keys jis = {host_layout_jis, true, 0};
    // The same [ byte gives 0x1BDF on this layout and 0x1ADE on the US one, so the layout must be
    // known before a kana can be chosen.
    EXPECT_EQ(translate(&jis, "@:["),
              (std::vector<expected_press>{{0x1ADE, kana_locked}, {0x27B9, kana_locked}, {0x1BDF, kana_locked}}));
}

TEST(TerminalKeys, LatchesHoldShiftAndCtrlForTheNextKeyOnly) {
    // One state serves the whole test, so each step also relies on the one before having left no
    // latch behind.
    terminal_keys keys = {host_layout_us, false, 0};
    // F7 then RETURN, RETURN: only the first counts as SHIFT-RETURN.
    EXPECT_EQ(translate(&keys, "\x1b[18~\r\r"), (std::vector<expected_press>{{0x1C0D, shift_held}, {0x1C0D, 0}}));
    // F8 and F7 together.
    EXPECT_EQ(translate(&keys, "\x1b[19~\x1b[18~\r"),
              (std::vector<expected_press>{{0x1C0D, shift_held | ctrl_held}}));
    // F8 makes a letter a control character; F7 pressed twice is taken back.
    EXPECT_EQ(translate(&keys, "\x1b[19~a\x1b[18~\x1b[18~a"),
              (std::vector<expected_press>{{0x1D01, ctrl_held}, {0x1D61, 0}}));
    // A latch waits across calls until a key comes.
    translate(&keys, "\x1bOR\x1b[18~");
    // Latches use the same bits as shift_state. F3 came before F7 in that call, so it did not use
    // the latch up.
    EXPECT_EQ(keys.latches, shift_held);
    EXPECT_EQ(translate(&keys, "\x1b[A"), (std::vector<expected_press>{{0x3A00, shift_held}}));
    // The arrow took the latch with it, even though it has no character for SHIFT to change.
    EXPECT_EQ(keys.latches, 0);
}

}  // namespace
