// Writes a made-up history of RUNS runs that end at END_UTC into the history FILE, the same at
// every run for the same SEED: the README's pictures of the history program are made from one.
// Usage: make-history FILE RUNS END_UTC [SEED]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "history/history_db.h"
#include "tests/rireki/synthetic_history.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "Usage: make-history FILE RUNS END_UTC [SEED]\n");
        return 2;
    }
    char* end = nullptr;
    const long runs = std::strtol(argv[2], &end, 10);
    if (*end || runs < 0) {
        std::fprintf(stderr, "make-history: RUNS must be a count, not %s\n", argv[2]);
        return 2;
    }
    const long long end_utc = std::strtoll(argv[3], &end, 10);
    if (*end) {
        std::fprintf(stderr, "make-history: END_UTC must be seconds since 1970, not %s\n", argv[3]);
        return 2;
    }
    const unsigned long long seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
    for (const run_record& run : synthetic::make_runs(static_cast<int>(runs), end_utc, seed)) {
        const history_outcome kept = history_keep_run(argv[1], run);
        if (!kept.ok) {
            std::fprintf(stderr, "make-history: %s\n", kept.message.c_str());
            return 1;
        }
    }
    return 0;
}
