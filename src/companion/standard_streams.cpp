#include "companion/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace jd {
namespace {

bool input_closed = false;

bool is_closed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void take_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!is_closed(fd))
            continue;
        input_closed = input_closed || fd == STDIN_FILENO;
        // The lowest free descriptor, which is this one: those below it are open.
        int taken = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (taken >= 0 && taken != fd)
            close(taken);
    }
}

bool standard_input_was_closed() { return input_closed; }

}  // namespace jd
