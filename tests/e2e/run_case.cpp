// Runs the real program on one case file and compares the whole transcript,
// the exit status and the data file with what the case expects.
//
//   run_case JIANLI CASE            compare; exit 1 on a difference
//   run_case JIANLI CASE --update   write what the program did into CASE
//   run_case JIANLI CASE --seed OUT write the case as a session fuzzer input
//
// A case file is sections, each begun by a line "==== NAME":
//   given   the data file before the run: "none", "directory", "fifo",
//           "device" (a character device made in the case's folder, as
//           root), or a file description (see transcript.h); "none" when
//           left out
//   stdin   the input script
//   stdout  the screen transcript
//   status  "exit N" or "signal N"
//   file    the data file after the run, described like given
// Lines before the first section are the case's description.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "transcript.h"

namespace fsys = std::filesystem;

namespace {

struct case_file {
    std::string preamble;
    std::vector<std::string> order;              // section names as they stand
    std::map<std::string, std::string> section;  // name -> text
};

case_file parse(const std::string& text) {
    case_file c;
    std::istringstream in(text);
    std::string line, *current = &c.preamble;
    while (std::getline(in, line)) {
        if (line.rfind("==== ", 0) == 0) {
            std::string name = line.substr(5);
            c.order.push_back(name);
            current = &c.section[name];
            continue;
        }
        *current += line + "\n";
    }
    return c;
}

std::string render(const case_file& c) {
    std::string out = c.preamble;
    for (const std::string& name : c.order)
        out += "==== " + name + "\n" + c.section.at(name);
    return out;
}

std::string slurp(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spill(const fsys::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

struct outcome {
    std::string transcript;
    std::string status;
    std::string file;
};

std::string file_state(const fsys::path& dir) {
    fsys::path data = dir / "简历txt";
    std::string state;
    if (!fsys::exists(data))
        state = "none\n";
    else if (fsys::is_directory(data))
        state = "directory\n";
    else if (fsys::is_fifo(data))
        state = "fifo\n";
    else if (fsys::is_character_file(data))
        state = "device\n";
    else
        state = describe_file(slurp(data));
    for (const auto& entry : fsys::directory_iterator(dir))
        if (entry.path().filename() != "简历txt")
            state += "left behind: " + entry.path().filename().string() + "\n";
    return state;
}

outcome run(const fsys::path& program, const case_file& c) {
    char dir_template[] = "/tmp/jianli-e2e-XXXXXX";
    fsys::path dir = mkdtemp(dir_template);
    fsys::path io = dir.string() + ".io";
    fsys::create_directory(io);
    std::string given = c.section.count("given") ? trimmed(c.section.at("given")) : "none";
    if (given == "directory")
        fsys::create_directory(dir / "简历txt");
    else if (given == "fifo")
        mkfifo((dir / "简历txt").c_str(), 0644);
    else if (given == "device")  // the null device's numbers: harmless if it were opened
        mknod((dir / "简历txt").c_str(), S_IFCHR | 0666, makedev(1, 3));
    else if (given != "none")
        spill(dir / "简历txt", file_from_description(given));
    spill(io / "stdin", script_bytes(c.section.count("stdin") ? c.section.at("stdin") : ""));

    pid_t pid = fork();
    if (pid == 0) {
        int in = open((io / "stdin").c_str(), O_RDONLY);
        int out = open((io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome o;
    o.status = WIFEXITED(wstatus) ? "exit " + std::to_string(WEXITSTATUS(wstatus))
                                  : "signal " + std::to_string(WTERMSIG(wstatus));
    o.status += "\n";
    o.transcript = transcript_of(slurp(io / "stdout"));
    o.file = file_state(dir);
    fsys::remove_all(dir);
    fsys::remove_all(io);
    return o;
}

// The case with what the program did as its stdout, status and file.
case_file with_outcome(case_file c, const outcome& o) {
    for (const char* name : {"stdout", "status", "file"})
        if (!c.section.count(name))
            c.order.push_back(name);
    c.section["stdout"] = o.transcript;
    c.section["status"] = o.status;
    c.section["file"] = o.file;
    return c;
}

// Shows where two texts first part, line by line.
void report(const std::string& what, const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int n = 1;; ++n) {
        bool more_e = static_cast<bool>(std::getline(e, el));
        bool more_a = static_cast<bool>(std::getline(a, al));
        if (!more_e && !more_a)
            return;
        if (more_e != more_a || el != al) {
            std::cerr << what << " differs at line " << n << ":\n  expected: " << (more_e ? el : "(nothing)")
                      << "\n  actual:   " << (more_a ? al : "(nothing)") << "\n";
            return;
        }
    }
}

// The session fuzzer's input for a case: flags, the starting file (a whole
// image is cut after its last non-zero byte), the input script.
std::string fuzz_seed(const case_file& c) {
    std::string given = c.section.count("given") ? trimmed(c.section.at("given")) : "none";
    std::string seed(1, '\0');
    if (given == "directory" || given == "fifo" || given == "device") {
        seed[0] = 2;  // the fuzzer stands a directory for anything that cannot be opened
    } else if (given != "none") {
        std::string file = file_from_description(given);
        bool whole = file.size() == 60000;
        if (whole)
            file.erase(file.find_last_not_of('\0') + 1);
        seed[0] = static_cast<char>(whole ? 5 : 1);
        seed += static_cast<char>(file.size() & 0xff);
        seed += static_cast<char>(file.size() >> 8);
        seed += file;
    }
    return seed + script_bytes(c.section.count("stdin") ? c.section.at("stdin") : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: run_case JIANLI CASE [--update]\n";
        return 2;
    }
    fsys::path program = fsys::absolute(argv[1]);
    fsys::path case_path = argv[2];
    bool update = argc > 3 && std::string(argv[3]) == "--update";
    case_file c = parse(slurp(case_path));
    if (argc > 4 && std::string(argv[3]) == "--seed") {
        spill(argv[4], fuzz_seed(c));
        return 0;
    }
    outcome o = run(program, c);

    if (update) {
        spill(case_path, render(with_outcome(c, o)));
        return 0;
    }
    bool same = true;
    for (auto [name, actual] : {std::pair<std::string, std::string>{"stdout", o.transcript},
                                {"status", o.status},
                                {"file", o.file}}) {
        std::string expected = c.section.count(name) ? c.section.at(name) : "(missing)\n";
        if (expected != actual) {
            same = false;
            report(name, expected, actual);
        }
    }
    if (!same) {
        fsys::path actual_path = case_path.filename().string() + ".actual";
        spill(actual_path, render(with_outcome(c, o)));
        std::cerr << "what the program did is in " << fsys::absolute(actual_path)
                  << "; compare it with diff -u\n";
    }
    return same ? 0 : 1;
}
