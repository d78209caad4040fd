// jianli: a console register of up to 200 resumes.
#include <csignal>

#include "console/port.h"
#include "session.h"

int main() {
    // A screen nobody reads must not end the program; its writes are dropped.
    std::signal(SIGPIPE, SIG_IGN);
    terminal_port terminal;
    run_session(terminal);
    return 0;
}
