// The page sends no runs from C++: in the browser a class is the page's own business, so here the
// sender does nothing and says nothing.
#include "class/class_client.h"

class_send_outcome send_runs_to_class(const std::string&) { return {}; }

class_send_outcome send_runs_to_class(const std::string&, const std::string&, const std::string&,
                                      int) {
    return {};
}
