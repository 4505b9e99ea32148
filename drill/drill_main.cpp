// Start-up and leaving of the drill program.
#include "drill/drill_main.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "drill/command_line.h"
#include "drill/drill_history.h"
#include "drill/drill_run.h"
#include "drill/lesson.h"
#include "drill/result_pages.h"
#include "drill/start_up_message.h"
#include "drill/statistics_file.h"
#include "screen/localized.h"
#include "screen/program_screen.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// What the window-close routine needs to save the drill so far.
drill_run* active_run = nullptr;
bool record_appended = false;
bool history_kept = false;
std::string lesson_words;

// 0, or why a record that was due could not be appended.
int append_record(double elapsed) {
    const drill_run* run = active_run;
    if (record_appended || !run || !run->options->statistics_wanted) return 0;
    record_appended = true;
    return append_statistics(run->options->file_name.c_str(), run->drill_lesson->pool.c_str(),
                             run->drill_lesson->tallies.data(), elapsed, run->count, run->drill_lesson->length);
}

// The run into the history, once; the reason when it did not go in, "" otherwise.
std::string keep_run(double elapsed) {
    if (history_kept || !active_run) return "";
    history_kept = true;
    return keep_in_history("ruda", drill_history_record(*active_run, lesson_words, elapsed));
}

// Closing the window, or a signal, must not lose the drill: its record goes to the file and the
// run into the history first.
void append_record_on_close() {
    if (!active_run) return;
    double elapsed = active_run->ended ? active_run->elapsed : drill_seconds(active_run);
    append_record(elapsed);
    keep_run(elapsed);
}

// A question longer than the row would run off the screen.
void refuse_long_lesson(int length) {
    if (length <= most_sections) return;
    console_printf("「+」で区切った区分が多過ぎます：%d（最大 %d）。\n", length, most_sections);
    stop_with_message();
}

// A word of the lesson outside the vocabulary is a typing mistake, not a lesson of its own.
void refuse_unknown_code(const std::vector<std::string>& words) {
    size_t unknown = first_unknown_code(words);
    if (unknown == 0) return;
    console_printf("「%s」：%s。\n", screen_form_of_host_text(words[unknown].c_str()).c_str(), "グループコード不明");
    stop_with_message();
}

// The weak sets the line names, from the history. Too little history of a kind is said, as a
// refused option is, and ends the drill at a key: a weak drill of guesses would mislead.
weak_sets weak_sets_of_line(const std::vector<std::string>& words, drill_keyboard keyboard) {
    weak_sets weak{};
    const bool wanted[2] = {lesson_names_weak_code(words, weak_kana), lesson_names_weak_code(words, weak_letters)};
    if (!wanted[weak_kana] && !wanted[weak_letters]) return weak;
    weakness_book book;
    std::string message;
    if (!weakness_of_history(keyboard, &book, &message)) {
        console_printf("履歴が読めないので苦手が分かりません：\n%s\n", message.c_str());
        stop_with_message();
    }
    static const char* const kind_names[2] = {"仮名", "英数字と記号"};
    for (int kind = weak_kana; kind <= weak_letters; ++kind) {
        if (!wanted[kind]) continue;
        weak.sets[kind] = weak_characters(book, static_cast<weak_kind>(kind), keyboard);
        if (weak.sets[kind].enough) continue;
        console_printf("苦手を選ぶには%sの履歴が足りません：答え %lld（%lld 以上）。\n", kind_names[kind],
                       static_cast<long long>(weak.sets[kind].answers), static_cast<long long>(weak_drill_least_answers));
        stop_with_message();
    }
    return weak;
}

}  // namespace

void drill_main(int argc, char** argv) {
    at_program_exit(restore_screen);
    if (!started_as_ruda(own_program_file(argc > 0 ? argv[0] : nullptr).c_str())) {
        console_puts("このプログラムは直接に実行不可能、「RUDO」を使って下さい。\n");
        stop_with_message();
    }
    set_up_program_screen();
    send_waiting_runs_to_class();

    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
    static drill_options options = read_drill_options(words);
    refuse_unknown_code(words);
    static const weak_sets weak = weak_sets_of_line(words, options.keyboard);
    static lesson drill_lesson = build_lesson(words, options.keyboard, &weak);
    refuse_long_lesson(drill_lesson.length);
    static drill_run run;

    lesson_words = lesson_of_command_line(words);
    active_run = &run;
    at_window_close(append_record_on_close);
    run_drill(&run, &drill_lesson, &options);
    int result = show_result_pages(drill_lesson.pool.c_str(), drill_lesson.tallies.data());
    // The record is the one thing the drill keeps: losing it is not left unsaid.
    if (int error = append_record(run.elapsed)) show_lost_record(options.file_name.c_str(), error);
    std::string lost = keep_run(run.elapsed);
    if (!lost.empty()) show_lost_history(lost);
    if (result == -1) start_menu("ruda", options.keyboard == keyboard_101);
    // A record lost (here or earlier in the session) is a failed run, which a script can tell.
    std::exit(session_exit_status());
}
