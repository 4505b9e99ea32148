// The JSON of a run's characters as the history database keeps it: any text is read without a
// crash, and what is read is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "history/characters_json.h"

namespace {

bool same(const std::vector<character_result>& a, const std::vector<character_result>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].character != b[i].character || a[i].asked != b[i].asked || a[i].right != b[i].right ||
            a[i].right_ms != b[i].right_ms || a[i].instead.size() != b[i].instead.size())
            return false;
        for (size_t k = 0; k < a[i].instead.size(); ++k)
            if (a[i].instead[k].character != b[i].instead[k].character || a[i].instead[k].count != b[i].instead[k].count)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<character_result> read;
    if (!characters_of_json(text, &read)) {
        if (!read.empty()) std::abort();
        return 0;
    }
    std::vector<character_result> again;
    if (!characters_of_json(characters_json(read), &again) || !same(read, again)) std::abort();
    return 0;
}
