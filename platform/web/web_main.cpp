// The entry point of a program in the page. The program's own main is compiled under another
// name (platform/web/CMakeLists.txt), because the page hands over the arguments as the raw
// bytes of the DOS command tail (code page 932), where emscripten's own start-up would pass them
// as UTF-8; and because a program suspended while it waits must end through exit, not by
// returning from main.
#include <cstdlib>
#include <vector>

#include "platform/web/web_page.h"

int rudatype_program_main(int argc, char** argv);

int main() {
    static std::vector<char> bytes;
    bytes.resize(static_cast<size_t>(web_arguments(nullptr, 0)) + 1);
    web_arguments(bytes.data(), static_cast<int>(bytes.size()) - 1);
    bytes.back() = '\0';

    static std::vector<char*> argv;
    for (size_t start = 0; start + 1 < bytes.size();) {
        argv.push_back(&bytes[start]);
        while (bytes[start] != '\0') ++start;
        ++start;
    }
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    std::exit(rudatype_program_main(argc, argv.data()));
}
