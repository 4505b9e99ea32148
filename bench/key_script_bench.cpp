// Reading a key script from a regular file: 100 MiB of blank lines and then the two keys that
// end a drill, read by the drill itself headless from exec to its end, and by the script reader
// alone (the look ahead that checks every line, then every line taken), beside `wc -l` of the
// same file in the same run: the floor for any reader of its lines.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/reference_timing.h"
#include "platform/headless/key_script.h"
#include "platform/headless/script_reader.h"

namespace {

constexpr size_t blank_bytes = size_t{100} << 20;
const std::string ending_keys = "key ESC\nkey ESC\n";

// Starts program with the arguments and waits for it, its output thrown away; its status.
int run_program(const char* const* argv) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool write_script(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::string block(1 << 20, '\n');
    bool whole = true;
    for (size_t written = 0; written < blank_bytes && whole; written += block.size())
        whole = write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    whole = whole && write(fd, ending_keys.data(), ending_keys.size()) == static_cast<ssize_t>(ending_keys.size());
    return close(fd) == 0 && whole;
}

// The reader alone, as the headless back end uses it: the whole file checked, then every line
// taken and parsed, the blank ones skipped. Gives the lines that were not blank.
long read_through(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    script_reader reader = script_reader_of(fd, path, 0);
    std::string error, line;
    check_rest_of_script(reader, &error);
    long lines = 0;
    script_command command;
    for (;;) {
        skip_blank_lines(&reader);
        if (read_script_line(&reader, &line) != script_line_read) break;
        parse_script_line(line, &command, &error);
        ++lines;
    }
    close(fd);
    return lines;
}

void BM_KeyScriptOfBlankLines(benchmark::State& state) {
    char folder[] = "/tmp/key-script-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string keys = std::string(folder) + "/keys";
    if (!write_script(keys)) {
        std::filesystem::remove_all(folder);
        state.SkipWithError("cannot write the key script");
        return;
    }
    setenv("RUDATYPE_DISPLAY", "headless", 1);
    setenv("RUDATYPE_KEYS", keys.c_str(), 1);
    setenv("RUDATYPE_SNAPSHOTS", folder, 1);

    const char* const wc[] = {"/usr/bin/wc", "-l", keys.c_str(), nullptr};
    const double wc_seconds = median_seconds(5, 1, [&] { run_program(wc); });
    long lines = 0;
    const double reader_seconds = median_seconds(3, 1, [&] { lines = read_through(keys); });

    const std::string ruda = std::string(RUDATYPE_BIN_DIR) + "/ruda";
    const char* const drill[] = {ruda.c_str(), "kbrd", nullptr};
    int status = 0;
    const double start = now_seconds();
    for (auto _ : state) status = run_program(drill);
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    if (status != 0) state.SkipWithError("the drill did not end with status 0");
    state.counters["drill_s"] = each;
    state.counters["reader_s"] = reader_seconds;
    state.counters["wc_l_s"] = wc_seconds;
    state.counters["x_wc_l"] = each / wc_seconds;
    state.counters["commands"] = static_cast<double>(lines);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_KeyScriptOfBlankLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
