// What the end-to-end tests read back through the system's own readers, as JSON on standard
// output: the records of a statistics file, or the runs of a history.
//   history_probe statistics FILE   {"records": [[asked, ...], ...], "skipped": N, "exact": true}
//   history_probe runs HISTORY      the history as rireki --json writes it
//   history_probe csv HISTORY       the history as rireki --csv writes it
// "exact" says that the file is whole records and nothing else: writing the records read gives
// the file back byte for byte.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "history/history_export.h"
#include "history/statistics_file_record.h"

namespace {

int print_statistics(const char* file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "history_probe: %s cannot be read\n", file);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    long long skipped = 0;
    std::vector<statistics_file_record> records = read_statistics_text(text, &skipped);
    std::string written, out = "{\"records\": [";
    for (size_t i = 0; i < records.size(); ++i) {
        written += statistics_text(records[i]);
        out += i ? ", [" : "[";
        for (size_t k = 0; k < records[i].characters.size(); ++k)
            out += (k ? ", " : "") + std::to_string(records[i].characters[k].asked);
        out += "]";
    }
    out += "], \"skipped\": " + std::to_string(skipped) + ", \"exact\": " + (written == text ? "true" : "false") + "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "statistics") == 0) return print_statistics(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "runs") == 0) return export_json(argv[2], stdout, stderr);
    if (argc == 3 && std::strcmp(argv[1], "csv") == 0) return export_csv(argv[2], stdout, stderr);
    std::fprintf(stderr, "usage: history_probe statistics FILE | runs HISTORY | csv HISTORY\n");
    return 2;
}
