#include "class/class_csv.h"

const std::string& class_csv_header() {
    static const std::string header = std::string(csv_header) + ",learner\n";
    return header;
}

std::string class_csv_rows(const run_record& run, const std::string& learner) {
    // The learner's name as one more field, quoted as csv_rows quotes its fields.
    std::string field = learner;
    if (field.find_first_of(",\"\r\n") != std::string::npos) {
        field = "\"";
        for (char c : learner) {
            if (c == '"') field += '"';
            field += c;
        }
        field += "\"";
    }
    // A character at a time, so that each row's end is known whatever its fields hold.
    run_record one = run;
    std::string out;
    for (const character_result& c : run.characters) {
        one.characters.assign(1, c);
        std::string row = csv_rows(one);
        if (!row.empty() && row.back() == '\n') row.pop_back();
        out += row + "," + field + "\n";
    }
    return out;
}
