// make_session ROUNDS [BIG_ANSWER_BYTES]: writes a long session script.
#include <cstdio>
#include <cstdlib>

#include "session_script.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_session ROUNDS [BIG_ANSWER_BYTES]\n");
        return 2;
    }
    // A ROUNDS that is no number becomes 0 through atoi, so the script then only fills the table
    // and ends with 9.
    std::string script = long_session(std::atoi(argv[1]), argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
