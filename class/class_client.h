// The learner's side of a class: with RUDATYPE_CLASS=http://HOST:PORT/join/CODE and
// RUDATYPE_LEARNER=NAME, every run the history keeps goes to the class server too. A run the
// server has not answered for stays unsent in the history and goes at the next call.
#pragma once

#include <string>

// The whole time one call may take, whatever the server does: the drill waits no longer. (In
// milliseconds, not <chrono>: the drill includes this header, and its sources' code page 932
// literals do not go with <chrono>.)
constexpr int class_send_budget_ms = 2000;

struct class_send_outcome {
    int sent = 0;          // runs the server answered for in this call
    int waiting = 0;       // runs still unsent after it
    std::string message;   // one line to say once, quietly; "" when all went or no class is set
};

// Joins when the history holds no token for the class yet, then sends the unsent runs, oldest
// first, within class_send_budget. Called after the history kept a run, and at start.
class_send_outcome send_runs_to_class(const std::string& history_path);

// The same with the class link and name given (RUDATYPE_CLASS and RUDATYPE_LEARNER otherwise).
class_send_outcome send_runs_to_class(const std::string& history_path, const std::string& class_link,
                                      const std::string& learner, int budget_ms);

// At a program's start: the runs still unsent go in the background, so that the start waits for
// nothing (with RUDATYPE_CLASS unset nothing is started). finish_sending_from_start() waits for
// that send, which ends within class_send_budget_ms of its start, and gives its outcome; a
// program that ends first waits for it at exit.
void start_sending_from_start(const std::string& history_path);
void start_sending_from_start(const std::string& history_path, const std::string& class_link,
                              const std::string& learner, int budget_ms);
class_send_outcome finish_sending_from_start();
