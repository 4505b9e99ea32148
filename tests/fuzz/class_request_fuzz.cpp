// The class server's readers of what a request carries: a run, a form, credentials, a token, a
// name. No input crashes them, and a run they take is within its bounds and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "class/class_request.h"
#include "history/run_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    run_record run;
    std::string why;
    if (run_from_json(text, &run, &why)) {
        if (run.characters.size() > run_max_characters || run.lesson.size() > run_max_lesson_bytes) std::abort();
        for (const character_result& c : run.characters)
            if (c.right > c.asked || c.asked < 0 || c.instead.size() > run_max_instead) std::abort();
        run_record again;
        if (!run_from_json(run_to_json(run), &again, &why) || run_to_json(again) != run_to_json(run)) std::abort();
    }
    std::map<std::string, std::string> fields;
    form_fields(text, &fields);
    std::string name, password, token;
    basic_credentials(text, &name, &password);
    bearer_token(text, &token);
    valid_name(text, nickname_max_bytes, &why);
    return 0;
}
