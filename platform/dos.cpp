// STUB: replaced by the DOS services.
#include "platform/dos.h"
bool build_command_tail(const char* const*, int, std::string*) { return false; }
std::vector<std::string> split_command_tail(const std::string&) { return {}; }
std::string find_program(const char*) { return ""; }
// Gives -1, the result for a failed start, so control comes back to the caller every time.
int replace_program(const char*, const char* const*, int) { return -1; }
