// Start-up and leaving of the romaji program.
#include "romaji/romaji_main.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "drill/drill_history.h"
#include "drill/drill_main.h"
#include "drill/start_up_message.h"
#include "drill/statistics_file.h"
#include "romaji/command_line.h"
#include "romaji/course_screen.h"
#include "romaji/romaji_history.h"
#include "romaji/courses.h"
#include "romaji/weak_words.h"
#include "romaji/romaji_results.h"
#include "romaji/romaji_run.h"
#include "screen/menu_place.h"
#include "screen/program_screen.h"
#include "screen/screen.h"

namespace {

// What the window-close routine needs to save the run so far.
romaji_run* active_run = nullptr;
bool record_appended = false;
bool history_kept = false;

// 0, or why the record could not be appended.
int append_record(const romaji_run* run) {
    if (record_appended || !run) return 0;
    record_appended = true;
    return append_romaji_record(romaji_statistics_file, run, pool_of_run(run));
}

// The run into the history, once; the reason when it did not go in, "" otherwise.
std::string keep_run(const romaji_run* run) {
    if (history_kept || !run) return "";
    history_kept = true;
    return keep_in_history("romaji", romaji_history_record(*run, pool_of_run(run), run->elapsed));
}

// Closing the window, or a signal, must not lose the run: its record goes to the file and the
// run into the history first.
void append_record_on_close() {
    if (!active_run) return;
    if (!active_run->ended) active_run->elapsed = romaji_seconds(active_run);
    append_record(active_run);
    keep_run(active_run);
}

}  // namespace

void romaji_main(int argc, char** argv) {
    at_program_exit(restore_screen);
    set_up_program_screen();
    send_waiting_runs_to_class();
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
    static const romaji_options options = romaji_options_or_stop(read_romaji_arguments(words));

    // The menu's layout goes back to it unchanged: romaji's words are typed the same on either.
    const bool layout_handed = handed_menu_place().value_or(menu_first_place).keyboard_101;
    // The weak course's words are the learner's own, chosen from the history at each start.
    static course_words course_list = words_of_courses();
    course_list.words[static_cast<size_t>(weak_course)] =
        weak_course_words(romaji_weakness(), course_list.words[static_cast<size_t>(weak_course - 1)]);
    int course = choose_course(course_list, options);
    if (course == back_to_menu) start_menu("romaji", layout_handed);
    // As the drill does at its start: a file that cannot take the record (a named pipe, a
    // folder, a full device) is said before the run, not found out at its end.
    if (int error = can_append_file(romaji_statistics_file))
        refuse_statistics_file({"romaji", "run"}, romaji_statistics_file, error);

    static romaji_run run;
    active_run = &run;
    at_window_close(append_record_on_close);
    run_romaji(&run, course, &course_list.words[static_cast<size_t>(course)], &options);
    kana_pool pool = pool_of_run(&run);
    int result = show_romaji_results(&run, pool);
    // As in the drill: a record lost is said on a screen of its own, until a key.
    if (int error = append_record(&run)) show_lost_record(romaji_statistics_file, error);
    std::string lost = keep_run(&run);
    if (!lost.empty()) show_lost_history(lost);
    if (result == -1) start_menu("romaji", layout_handed);
    std::exit(session_exit_status());
}
