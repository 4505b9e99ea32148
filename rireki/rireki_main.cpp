#include "rireki/rireki_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "drill/drill_main.h"
#include "drill/weak_drill.h"
#include "history/history_db.h"
#include "history/history_export.h"
#include "history/record_import.h"
#include "history/weakness.h"
#include "rireki/cp932_text.h"
#include "rireki/rireki_view.h"
#include "screen/keyboard_keys.h"
#include "screen/localized.h"
#include "screen/menu_place.h"
#include "screen/program_screen.h"
#include "screen/screen.h"

namespace {

// The space bar's key code, which the screen library names no constant for.
constexpr int key_space_code = 0x34;

bool is_word(const char* text, const char* word) { return text && std::strcmp(text, word) == 0; }

int32_t today_of(time_t now) {
    const struct tm parts = local_time(now);
    return local_day(static_cast<int64_t>(now), static_cast<int32_t>(parts.tm_gmtoff / 60));
}

// The keyboard page's first key: where the page's weakest character is typed, else A.
int first_selected_key(const rireki_view& view, bool kana) {
    int best = -1;
    double best_bound = 2;
    int a_key = -1;
    for (int k = 0; k < keyboard_key_count(); ++k) {
        if (!key_selectable(k, kana)) continue;
        if (keyboard_key_at(k).types[plain_state] == 'a') a_key = k;
        int64_t asked = 0, right = 0;
        for (int c : characters_of_key(view, k, kana)) {
            const character_figures& figures_of_character = view.data.characters[static_cast<size_t>(c)];
            if (figures_of_character.kana != kana) continue;
            asked += figures_of_character.asked;
            right += figures_of_character.right;
        }
        if (asked == 0) continue;
        const double bound = accuracy_lower_bound(right, asked);
        if (bound < best_bound) {
            best = k;
            best_bound = bound;
        }
    }
    return best >= 0 ? best : a_key;
}

// RETURN: the menu, on the place and the layout it handed over when f·1 started the history.
[[noreturn]] void back_to_menu() {
    start_menu("rireki", handed_menu_place().value_or(menu_first_place).keyboard_101);
}

// RETURN on a keyboard page: the weak drill of the page, the kana's or the letters', on the
// layout the menu handed over. The drill keeps its run in the history as any drill does.
void start_weak_drill(bool kana) {
    const bool keyboard_101 = handed_menu_place().value_or(menu_first_place).keyboard_101;
    const char* const kana_words[] = {weak_kana_code};
    const char* const letters_words[] = {weak_letters_code, "-101"};
    if (kana) start_program("ruda", kana_words, 1);
    else start_program("ruda", letters_words, keyboard_101 ? 2 : 1);
    // Only a failed start comes back; the page stays.
}

[[noreturn]] void quit() {
    restore_screen();
    // A drill of the session that lost its record fails the session, whichever program ends it.
    std::exit(session_exit_status());
}

// The screen for an empty history, a history turned off or one that cannot be read: RETURN to
// the menu, ESC to the shell.
[[noreturn]] void show_nothing(const std::string lines[3]) {
    for (;;) {
        draw_no_history_page(lines);
        const int key = read_key();
        if (character_of(key) == esc_character) quit();
        if (key_code_of(key) == key_return_code) back_to_menu();
    }
}

void draw_page(const rireki_view& view, int page) {
    switch (page) {
    case summary_page: draw_summary_page(view); break;
    case speed_page: draw_speed_page(view); break;
    case kana_keys_page: draw_weak_keys_page(view, true); break;
    default: draw_weak_keys_page(view, false); break;
    }
}

// The trend of the key selected on a keyboard page, until a key takes the learner back.
void show_trend(const rireki_view& view, bool kana) {
    for (;;) {
        draw_trend_page(view, kana, view.selected_key[kana ? 0 : 1]);
        const int key = read_key();
        if (character_of(key) == esc_character) quit();
        const int code = key_code_of(key);
        if (code == key_help_code) {
            show_help_box();
            continue;
        }
        if (code == key_return_code || code == key_space_code || code == key_bs_code || code == key_roll_up_code ||
            code == key_roll_down_code)
            return;
    }
}

[[noreturn]] void run_pages(rireki_view& view) {
    int page = summary_page;
    name_screen(rireki_screen);
    for (;;) {
        draw_page(view, page);
        const int key = read_key();
        if (character_of(key) == esc_character) quit();
        const int code = key_code_of(key);
        const bool keyboard_page = page == kana_keys_page || page == latin_keys_page;
        const bool kana = page == kana_keys_page;
        if (code == key_roll_up_code && page + 1 < rireki_page_count) ++page;
        else if (code == key_roll_down_code && page > 0) --page;
        else if (code == key_help_code) show_help_box();
        else if (code == key_space_code && keyboard_page) show_trend(view, kana);
        else if (code == key_return_code && keyboard_page) start_weak_drill(kana);
        else if (code == key_return_code) back_to_menu();
        else if (keyboard_page) {
            int& selected = view.selected_key[kana ? 0 : 1];
            selected = move_key_selection(selected, code, kana);
        }
    }
}

}  // namespace

void prepare_view(rireki_view& view) {
    view.forms.clear();
    view.character_of_form.clear();
    for (size_t i = 0; i < view.data.characters.size(); ++i) {
        view.forms.push_back(cp932_of_utf8(view.data.characters[i].character));
        view.character_of_form.emplace(view.forms.back(), static_cast<int>(i));
    }
    view.selected_key[0] = first_selected_key(view, true);
    view.selected_key[1] = first_selected_key(view, false);
}

std::string rireki_usage(int, char**) {
    return localized(
        "Usage: rireki [--import FILE | --csv | --json]\n"
        "       rireki --help | --version\n"
        "\n"
        "Shows the learner's history of drills and romaji runs: a summary with the\n"
        "streaks and the minutes of the last fourteen days, the speed and accuracy day\n"
        "by day, the keyboard coloured by how surely each key is typed, with the ten\n"
        "weakest characters, and the trend of one key.\n"
        "\n"
        "  --import FILE  bring the records of a statistics file into the history\n"
        "  --csv          write the history as CSV (UTF-8) to standard output\n"
        "  --json         write the history as JSON to standard output\n"
        "\n"
        "Keys: Page Down / Page Up (ROLL UP / ROLL DOWN) turn the pages; on the\n"
        "keyboard pages the arrow keys pick a key, the space bar shows its trend and\n"
        "Enter (RETURN) starts the drill of the page's weakest (ruda nigate, ruda\n"
        "nigatea); Enter elsewhere goes back to the menu, Esc (ESC) quits, and\n"
        "End or F11 (HELP) lists the keys.\n"
        "\n"
        "The history is RUDATYPE_HISTORY, or $XDG_DATA_HOME/rudatype/history.sqlite3\n"
        "(~/.local/share/rudatype/ when XDG_DATA_HOME is unset).\n");
}

void answer_shell_words(int argc, char** argv) {
    if (argc < 2) return;
    const char* word = argv[1];
    if (is_word(word, "--import")) {
        if (argc != 3) {
            std::fprintf(stderr, "rireki: %s\n", localized("--import takes one statistics file"));
            std::exit(2);
        }
        std::exit(rireki_import(argv[2]));
    }
    if (is_word(word, "--csv") || is_word(word, "--json")) {
        if (argc != 2) {
            std::fprintf(stderr, "rireki: %s\n", localized_format("%s takes no further words", word).c_str());
            std::exit(2);
        }
        // The exports say themselves when the output could not take everything.
        std::exit(is_word(word, "--csv") ? rireki_export_csv(stdout) : rireki_export_json(stdout));
    }
    if (word[0] == '-') {
        std::fprintf(stderr, "rireki: %s\n", localized_format("unknown option %s (rireki --help lists them)", word).c_str());
        std::exit(2);
    }
}

void rireki_main(int, char**) {
    at_program_exit(restore_screen);
    set_up_program_screen();
    const std::string path = history_path();
    if (path.empty()) {
        const std::string lines[3] = {"記録を取らない設定になっています。", "", ""};
        show_nothing(lines);
    }

    static rireki_view view;
    const history_outcome read = history_for_each_run(path, [](const run_record& run) { add_run(view.data, run); });
    if (!read.ok) {
        // Said on the screen, where the learner looks, and to the shell, whole.
        say_at_exit(("rireki: " + read.message + "\n").c_str());
        const std::string why = cp932_of_utf8(read.message);
        const std::string first = first_columns(why, no_history_columns);
        const std::string lines[3] = {"記録が読めません：", first,
                                      first_columns(why.substr(first.size()), no_history_columns)};
        show_nothing(lines);
    }
    if (view.data.runs == 0) {
        const std::string lines[3] = {"まだ記録がありません。", "メニューで練習をひとつ終えると、その記録が",
                                      "ここにまとめて出ます。"};
        show_nothing(lines);
    }
    finish_figures(view.data);
    view.today = today_of(clock_seconds());
    prepare_view(view);
    run_pages(view);
}
