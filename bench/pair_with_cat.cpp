// Runs a command and `cat FILE...` in turn, RUNS pairs of them, each with its
// output and messages thrown away, and prints on one line the median of the
// pairs' ratios (command / cat) of wall time and of CPU time, then the
// medians of the two programs' own times in milliseconds:
//
//   pair_with_cat RUNS FILE COMMAND [ARG...]
//   pair_with_cat RUNS FILE... -- COMMAND [ARG...]   (cat of several files)
//   pair_with_cat RUNS --against BASELINE [ARG...] -- COMMAND [ARG...]
//   wall-ratio cpu-ratio command-wall-ms cat-wall-ms command-cpu-ms cat-cpu-ms
//
// With --against, the command is paired with the baseline instead of cat
// (import of a PDF with pdftotext alone on it).
//
// Each run is timed from the fork to the child's end, with no shell between.
// The first pair only warms the caches and is not counted.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

struct times {
    double wall_ms;
    double cpu_ms;
};

double ms_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs argv with its standard streams on /dev/null; exits on failure.
times run(char* const* argv) {
    double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        std::perror("pair_with_cat");
        std::exit(2);
    }
    double wall = now_ms() - start;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
        std::fprintf(stderr, "pair_with_cat: %s failed (status %d)\n", argv[0], status);
        std::exit(2);
    }
    return {wall, ms_of(usage.ru_utime) + ms_of(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    char** dash =
        std::find_if(argv + 2, argv + argc, [](const char* arg) { return std::strcmp(arg, "--") == 0; });
    bool several = dash != argv + argc;
    char** files_end = several ? dash : argv + 3;
    if (argc < 4 || std::atoi(argv[1]) < 1 || files_end == argv + 2 ||
        files_end + (several ? 1 : 0) >= argv + argc) {
        std::fprintf(stderr, "usage: pair_with_cat RUNS FILE [FILE... --] COMMAND [ARG...]\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    char cat_name[] = "cat";
    bool against = std::strcmp(argv[2], "--against") == 0;
    std::vector<char*> cat = {cat_name};
    if (against)
        cat.clear();
    cat.insert(cat.end(), argv + (against ? 3 : 2), files_end);
    cat.push_back(nullptr);
    if (against && (!several || cat.size() < 2)) {
        std::fprintf(stderr, "usage: pair_with_cat RUNS --against BASELINE [ARG...] -- COMMAND [ARG...]\n");
        return 2;
    }
    char* const* command = files_end + (several ? 1 : 0);
    std::vector<double> wall_ratio;
    std::vector<double> cpu_ratio;
    std::vector<double> command_wall;
    std::vector<double> cat_wall;
    std::vector<double> command_cpu;
    std::vector<double> cat_cpu;
    run(cat.data());
    run(command);
    for (int n = 0; n < runs; ++n) {
        times c = run(cat.data());
        times m = run(command);
        wall_ratio.push_back(m.wall_ms / c.wall_ms);
        // CPU time is counted in microseconds: a tiny cat may show none.
        cpu_ratio.push_back(m.cpu_ms / std::max(c.cpu_ms, 0.001));
        command_wall.push_back(m.wall_ms);
        cat_wall.push_back(c.wall_ms);
        command_cpu.push_back(m.cpu_ms);
        cat_cpu.push_back(c.cpu_ms);
    }
    std::printf("%.2f %.2f %.3f %.3f %.3f %.3f\n", median(wall_ratio), median(cpu_ratio),
                median(command_wall), median(cat_wall), median(command_cpu), median(cat_cpu));
    return 0;
}
