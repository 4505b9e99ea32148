// The drill's side of the learner's history: the run as the history keeps it, and what is said
// when the history cannot take it.
#pragma once

#include <string>
#include <vector>

#include "drill/drill_run.h"
#include "drill/typed_form.h"
#include "history/run.h"

// The drill's command line, the words after the program's own, as its lesson.
std::string lesson_of_command_line(const std::vector<std::string>& words);

// The run so far, its time elapsed seconds.
run_record drill_history_record(const drill_run& run, const std::string& lesson, double elapsed);

// Sends the runs the history holds unsent to the learner's class, in the background, at the
// drill's start; a later run's send says what went wrong, so the start's own is not said.
void send_waiting_runs_to_class();

// Keeps the run in the history, unless the history is off. "" when it went in (or the history
// is off); else the reason, which is also said to the shell, naming the program, at the end.
std::string keep_in_history(const char* program, const run_record& run);

// A run the history could not take, said on a cleared screen of its own until a key, as a lost
// statistics record is.
void show_lost_history(const std::string& reason);
