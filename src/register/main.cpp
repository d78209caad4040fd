// jianli: a console register of up to 200 resumes.
#include <climits>
#include <csignal>

#include "record/datafile.h"
#include "register/console/port.h"
#include "register/session.h"

namespace {

// A shared lock on the working folder, and on the folder of the file that
// 简历txt names when that lies elsewhere, for the whole run: jianli-data
// import sees it and will not write a file that the next save would
// overwrite. Without it (an import that will not end) the register runs all
// the same.
void hold_data_file_locks() {
    hold_shared_lock(".");
    char folder[PATH_MAX];
    if (folder_of_file(data_file_name, folder))
        hold_shared_lock(folder);
}

}  // namespace

int main() {
    // A screen nobody reads must not end the program; its writes are dropped.
    std::signal(SIGPIPE, SIG_IGN);
    hold_data_file_locks();
    terminal_port terminal;
    run_session(terminal);
    return 0;
}
