// A run as the page hands it back to a program: any bytes are read without a crash, and a run
// read is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "history/history_export.h"
#include "history/run_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    run_record read;
    while (at < text.size()) {
        size_t before = at;
        if (!read_run_fields(text, &at, &read)) {
            if (at != before) std::abort();
            return 0;
        }
        if (at <= before) std::abort();
        std::string again = run_fields(read);
        size_t again_at = 0;
        run_record reread;
        if (!read_run_fields(again, &again_at, &reread) || again_at != again.size() ||
            run_json(reread) != run_json(read) || run_fields(reread) != again)
            std::abort();
    }
    return 0;
}
