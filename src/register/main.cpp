// jianli: a console register of up to 200 resumes.
#include <sys/stat.h>
#include <climits>
#include <csignal>

#include "record/datafile.h"
#include "register/console/port.h"
#include "register/session.h"

namespace {

bool same_folder(const char* one, const char* other) {
    struct stat a {};
    struct stat b {};
    return ::stat(one, &a) == 0 && ::stat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A shared lock on the working folder, and on the folder of the file that
// 简历txt names when that lies elsewhere, for the whole run: jianli-data
// import sees it and will not write a file that the next save would
// overwrite. An import that is writing is waited for: it holds its lock for
// a moment only. Where the file system cannot lock, the register runs all
// the same.
void hold_data_file_locks() {
    hold_shared_lock(".");
    char folder[PATH_MAX];
    if (folder_of_file(data_file_name, folder) && !same_folder(".", folder))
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
