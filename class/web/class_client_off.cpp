// The page sends no runs from C++: in the browser a class is the page's own business, so here the
// sender does nothing and says nothing.
#include "class/class_client.h"

class_send_outcome send_runs_to_class(const std::string&) { return {}; }

class_send_outcome send_runs_to_class(const std::string&, const std::string&, const std::string&,
                                      int) {
    return {};
}

void start_sending_from_start(const std::string&) {}

void start_sending_from_start(const std::string&, const std::string&, const std::string&, int) {}

class_send_outcome finish_sending_from_start() { return {}; }
