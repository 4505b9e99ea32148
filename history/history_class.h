// What the history keeps for a class server: the learner's membership of a class (the token the
// server gave them) and which runs the server has answered for. A kept run the server has not
// answered for is unsent and goes at the next chance; nothing here decides when.
#pragma once

#include <string>
#include <vector>

#include "history/history_db.h"

struct class_membership {
    std::string learner;  // the name the learner chose
    std::string token;    // the server's proof that they joined; "" when not joined yet
};

// The membership kept for the class at class_url; *found false when there is none.
history_outcome history_membership(const std::string& path, const std::string& class_url, class_membership* out,
                                   bool* found);
history_outcome history_keep_membership(const std::string& path, const std::string& class_url,
                                        const class_membership& membership);

// The kept runs the server at class_url has not answered for, oldest first, at most max of them;
// *unsent counts them all when given.
history_outcome history_unsent_runs(const std::string& path, const std::string& class_url, size_t max,
                                    std::vector<run_record>* runs, size_t* unsent = nullptr);

// The server answered that it keeps these runs; marked in one transaction. A run answered for but
// not marked (the program ended first) is sent again, which the server takes as harmless.
history_outcome history_mark_sent(const std::string& path, const std::string& class_url,
                                  const std::vector<std::string>& ids);
