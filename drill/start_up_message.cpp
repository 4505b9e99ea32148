#include "drill/start_up_message.h"

#include <cstdlib>

#include "screen/screen.h"

void stop_with_message() {
    console_puts("\n準備ができたらどれかキーを押してください。");
    read_char();
    std::exit(0);
}
