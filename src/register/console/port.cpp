#include "register/console/port.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <ctime>

std::size_t terminal_port::read(char* buf, std::size_t cap) {
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf, cap);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return 0;  // an input that fails has ended
    }
}

// A screen that cannot be written (a closed pipe, a full disk) is dropped;
// the dialogue goes on and ends with its input.
void terminal_port::write(const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = ::write(STDOUT_FILENO, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        len -= static_cast<std::size_t>(n);
    }
}

void terminal_port::wait_one_second() {
    timespec left{1, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void terminal_port::end_session() { std::exit(0); }
