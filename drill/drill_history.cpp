// The drill's run kept in the learner's history.
#include "drill/drill_history.h"

#include "class/class_client.h"
#include "drill/start_up_message.h"
#include "history/cp932_text.h"
#include "history/history_db.h"
#include "history/run_log.h"
#include "screen/localized.h"
#include "screen/screen.h"

// Joins the words with single blanks, so "lhj", "+", "rhj" become "lhj + rhj"; with no words the
// lesson is empty.
std::string lesson_of_command_line(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 1; i < words.size(); ++i) {
        if (i > 1) line += ' ';
        line += words[i];
    }
    return utf8_of_cp932(line);
}

run_record drill_history_record(const drill_run& run, const std::string& lesson, double elapsed) {
    const struct lesson& l = *run.drill_lesson;
    std::vector<character_count> counts;
    // pool and tallies run side by side, entry i of each being the same character; the loop ends
    // with the shorter.
    for (size_t i = 0; i < l.pool.size() && i < l.tallies.size(); ++i) {
        const tally& t = l.tallies[i];
        // The answers are stored as a total and the right ones: 8 correct and 2 wrong give 10 and
        // 8.
        counts.push_back({typed_form(static_cast<uint8_t>(l.pool[i])), t.correct + t.wrong, t.correct});
    }
    run_facts facts{"ruda", lesson, run.options->keyboard == keyboard_101 ? run_layout::us101 : run_layout::jis,
                    static_cast<int64_t>(run.start_time), elapsed};
    return run_of_log(facts, counts, run.log);
}

void send_waiting_runs_to_class() { start_sending_from_start(history_path()); }

// Only the history decides the result. Once the run is kept, trouble in sending it to the class is
// said at exit, but "" is still returned.
std::string keep_in_history(const char* program, const run_record& run) {
    std::string path = history_path();
    if (path.empty()) return "";
    // The send of the start is long over by a run's end; it must not cross the run's own.
    finish_sending_from_start();
    history_outcome outcome = history_keep_run(path, run);
    if (outcome.ok) {
        class_send_outcome sent = send_runs_to_class(path);
        if (!sent.message.empty()) say_at_exit((std::string(program) + ": " + sent.message).c_str());
        return "";
    }
    say_at_exit((std::string(program) + ": " + localized_format("this run was not kept in the %s", outcome.message.c_str())).c_str());
    return outcome.message;
}

// Meant for a reason that keep_in_history returned; an empty one means there is nothing to show.
void show_lost_history(const std::string& reason) {
    clear_screen(0);
    set_text_colour(colour_white);
    console_printf("この練習は履歴に入りませんでした：\n%s\n", reason.c_str());
    hold_message();
}
