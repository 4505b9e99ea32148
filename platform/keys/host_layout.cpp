/*
 * Matches the layout name exactly, case included; on failure *layout keeps its old value.
 */
#include "platform/keys/host_layout.h"

#include <cstring>

bool parse_host_layout(const char* text, host_layout* layout) {
    if (std::strcmp(text, "jis") == 0) *layout = host_layout_jis;
    else if (std::strcmp(text, "us") == 0) *layout = host_layout_us;
    else return false;
    return true;
}
