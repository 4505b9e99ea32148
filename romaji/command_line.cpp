// Reading the romaji command line.
#include "romaji/command_line.h"

#include "drill/practice_time.h"
#include "drill/start_up_message.h"
#include "screen/localized.h"
#include "screen/screen.h"

// Takes the arguments of a main function but uses neither; the text is the same for every call,
// apart from what localized makes of it.
std::string romaji_usage(int, char**) {
    return localized(
        "romaji: romaji typing of common Japanese words\n"
        "\n"
        "Usage: romaji [-time HH:MM]\n"
        "       romaji --help | -h | --version\n"
        "\n"
        "  -time HH:MM   end the run at the first key after this practice time (minutes alone,\n"
        "                or hours and minutes from 00:01 up to 11:59)\n"
        "\n"
        "The menu rudo starts romaji from its romaji item. Choose a course with the arrow keys and\n"
        "Enter (RETURN); type each word in romaji (Hepburn, Kunrei or Nihon-shiki, as input methods\n"
        "take them), with the kana lock off (F12, or Ctrl-K in a terminal); Esc (ESC) ends the run.\n"
        "The results follow, and one record is appended to STATISTC.KBD in the current folder.\n"
        "Enter (RETURN) goes back to the menu, Esc (ESC) to the shell.\n"
        "\n"
        "Words from the EDICT dictionary of the Electronic Dictionary Research and Development Group,\n"
        "used under the Creative Commons Attribution-ShareAlike 3.0 licence.\n");
}

// Only reads: a fault is returned as a kind, with the word where there is one, and
// romaji_options_or_stop acts on it. Any options read before the fault are dropped.
romaji_arguments read_romaji_arguments(const std::vector<std::string>& words) {
    romaji_arguments result{romaji_arguments_run, {}, ""};
    // "-time" and the word after it, as often as they come; the last one counts.
    for (size_t i = 1; i < words.size(); i += 2) {
        // Words are taken in pairs. For "romaji -time 00:10" the loop checks word 1, reads word 2
        // and ends at 3.
        if (words[i] != "-time") return {romaji_arguments_unknown, {}, words[i]};
        // Null stands for a "-time" with no word after it. It has to be reported as missing below,
        // because the malformed case builds a string from value, which a null pointer does not
        // allow.
        const char* value = i + 1 < words.size() ? words[i + 1].c_str() : nullptr;
        practice_time_reading reading = read_practice_time(value);
        if (reading.status == practice_time_missing) return {romaji_arguments_time_missing, {}, ""};
        if (reading.status == practice_time_malformed) return {romaji_arguments_time_malformed, {}, value};
        result.options.time_limited = 1;
        result.options.limit = reading.limit;
    }
    return result;
}

// Meant to follow read_romaji_arguments. For a time fault it gives parse_practice_time the same
// input that failed, null or the faulty word, so that the message comes from there.
romaji_options romaji_options_or_stop(const romaji_arguments& arguments) {
    romaji_options options = arguments.options;
    switch (arguments.kind) {
        case romaji_arguments_run:
            break;
        case romaji_arguments_time_missing:
            parse_practice_time(nullptr, &options.limit, &options.time_limited);
            break;
        case romaji_arguments_time_malformed:
            parse_practice_time(arguments.text.c_str(), &options.limit, &options.time_limited);
            break;
        case romaji_arguments_unknown:
            console_printf("「%s」：%s。\n", arguments.text.c_str(), "このプログラムの引数ではありません");
            stop_with_message();
    }
    return options;
}
