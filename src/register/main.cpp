// jianli: a console register of up to 200 resumes.
#include <csignal>

#include "record/folder_locks.h"
#include "register/console/port.h"
#include "register/session.h"

int main() {
    // A screen nobody reads must not end the program; its writes are dropped.
    std::signal(SIGPIPE, SIG_IGN);
    // The working folder and the data file's: jianli-data import sees the
    // locks and will not write a file that the next save would overwrite.
    start_folder_locks();
    terminal_port terminal;
    run_session(terminal);
    return 0;
}
