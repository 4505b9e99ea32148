#include "menu/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/catalogue.h"
#include "menu_keys.h"
#include "platform/dos/dos.h"
#include "platform/keys/keyboard.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"

namespace {

machine_planes& machine = screen_machine();

struct start_call {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const start_call&) const = default;
};

std::vector<start_call> calls;

// Records every start; all fail, so the launch goes through each of its fallbacks.
int record_start(const char* name, const char* const* args, int nargs) {
    start_call call{name, {}};
    for (int i = 0; i < nargs; ++i) call.args.push_back(args[i]);
    calls.push_back(call);
    return -1;
}

menu_item item_with(const char* command) {
    menu_item item{};
    item.command = const_cast<char*>(command);
    return item;
}

// RETURN with the modifiers held chooses the item, then the prompts get the keys after it.
std::vector<start_call> launch(const char* command, uint8_t modifiers, bool keyboard_101,
                               const std::vector<key_press>& prompt_keys) {
    use_scripted_keys_on_screen(std::vector{return_key(modifiers)} + prompt_keys);
    read_key();
    calls.clear();
    EXPECT_EQ(launch_menu_item(item_with(command), keyboard_101, record_start), -1);
    EXPECT_EQ(scripted_keys_left(), 0u) << command;
    return calls;
}

const std::vector<key_press> ten_minutes = typed("0010") + std::vector{return_key()};
const std::vector<key_press> stat_file = typed("s.kbd") + std::vector{return_key()};

TEST(Launch, CommandTextsOfAnOrdinaryLesson) {
    struct {
        uint8_t modifiers;
        bool keyboard_101;
        std::vector<key_press> keys;
        std::string want;
    } cases[] = {
        {0, false, {}, "lhj + rhj"},
        {shift_held, false, ten_minutes, "lhj + rhj -time 00:10"},
        {ctrl_held, false, stat_file, "lhj + rhj -file s.kbd"},
        {shift_held | ctrl_held, true, ten_minutes + stat_file, "lhj + rhj -time 00:10 -file s.kbd -101"},
        {0, true, {}, "lhj + rhj -101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launch("lhj + rhj", c.modifiers, c.keyboard_101, c.keys),
                  (std::vector<start_call>{{"ruda", {c.want}}}));
    }
}

TEST(Launch, SpecialOptionFallsBackToALessonWhenTheDrillDoesNotStart) {
    // SHIFT is not looked at on "special_option": no practice time prompt for the typed line.
    EXPECT_EQ(launch("special_option", shift_held, true, typed("k -time 3") + std::vector{return_key()} + ten_minutes),
              (std::vector<start_call>{{"ruda", {"k -time 3 -101"}}, {"ruda", {"special_option -time 00:10 -101"}}}));
}

TEST(Launch, RomajiTypingTriesRomajiTwiceThenDrillsIt) {
    EXPECT_EQ(launch("romaji_typing", shift_held, true, ten_minutes + ten_minutes),
              (std::vector<start_call>{{"romaji", {" -time 00:10"}},
                                       {"romaji", {}},
                                       {"ruda", {"romaji_typing -time 00:10 -101"}}}));
    // CTRL gives romaji no "-file": the statistics prompt comes only for the fallback lesson.
    EXPECT_EQ(launch("romaji_typing", ctrl_held, false, stat_file),
              (std::vector<start_call>{{"romaji", {}}, {"ruda", {"romaji_typing -file s.kbd"}}}));
}

TEST(Launch, FullestLineOfTheLongestLessonFitsTheCommandTail) {
    const menu_catalogue& catalogue = build_catalogue();
    const menu_item& longest = catalogue.pages[14].items[0];
    use_scripted_keys_on_screen(std::vector{return_key(shift_held | ctrl_held)} + ten_minutes + typed(std::string(60, 'f')) +
                      std::vector{return_key()});
    read_key();
    calls.clear();
    launch_menu_item(longest, true, record_start);
    ASSERT_EQ(calls.size(), 1u);
    const std::string& text = calls[0].args[0];
    EXPECT_EQ(text.size(), 124u);
    EXPECT_EQ(text.substr(text.size() - 5), " -101");
    EXPECT_NE(text.find(" -file " + std::string(15, 'f') + " -101"), std::string::npos);
}

// Whatever is typed, the line a prompt accepts goes through the DOS command tail whole: every
// item of every page with both prompts and the 101-key layout, the free option line, and the
// lessons the failed starts fall back to. Each start is judged by the tail builder that the
// real start uses; the longest line fills the tail to its last character.
TEST(Launch, TheLongestAcceptedLineOfEveryItemFitsTheCommandTail) {
    static_assert(command_tail_most == command_tail_limit);
    const menu_catalogue& catalogue = build_catalogue();
    const std::vector<key_press> long_name = typed(std::string(200, 'f')) + std::vector{return_key()};
    const std::vector<key_press> long_line = typed("kbrd" + std::string(196, ' ')) + std::vector{return_key()};
    for (int p = 0; p < catalogue.page_count; ++p) {
        for (int k = 0; k < catalogue.pages[p].item_count; ++k) {
            const menu_item& item = catalogue.pages[p].items[k];
            const std::string command = item.command;
            // The prompts of the first start, then those of the ordinary lesson it falls back to.
            std::vector<key_press> keys = ten_minutes + long_name;
            if (command == "special_option") keys = long_line + keys;
            if (command == "romaji_typing") keys = ten_minutes + keys;
            for (bool keyboard_101 : {false, true}) {
                SCOPED_TRACE("page " + std::to_string(p) + ", item " + std::to_string(k) +
                             (keyboard_101 ? ", -101" : ""));
                launch(item.command, shift_held | ctrl_held, keyboard_101, keys);
                ASSERT_FALSE(calls.empty());
                for (const start_call& call : calls) {
                    std::vector<const char*> args;
                    for (const std::string& arg : call.args) args.push_back(arg.c_str());
                    std::string tail;
                    EXPECT_TRUE(build_command_tail(args.data(), static_cast<int>(args.size()), &tail))
                        << call.name << " " << (args.empty() ? "" : args[0]);
                }
                const start_call& first_drill = calls[command == "romaji_typing" ? 2 : 0];
                ASSERT_EQ(first_drill.name, "ruda");
                EXPECT_EQ(1 + first_drill.args[0].size(), command_tail_limit) << first_drill.args[0];
            }
        }
    }
}

}  // namespace
