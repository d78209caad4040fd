// The console port of every session run in process, by the tests, the
// session fuzzer and the benchmarks: the operator's input from a string,
// handed out at most chunk bytes a read so that reads split lines; what is
// shown kept, or only counted; the waits counted, never waited.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "register/console/port.h"

struct scripted_port final : console_port {
    std::string input;        // what the operator types
    std::size_t taken = 0;    // bytes of input handed out
    std::size_t chunk = 7;    // most bytes a read hands out
    int reads_at_end = 0;     // reads that found nothing left
    bool keep_output = true;  // false: what is shown is only counted
    std::string output;       // everything shown
    std::size_t written = 0;  // bytes shown
    int waits = 0;            // seconds that would have passed

    std::size_t read(char* buf, std::size_t cap) override {
        std::size_t n = std::min({cap, chunk, input.size() - taken});
        if (n == 0)
            ++reads_at_end;
        std::memcpy(buf, input.data() + taken, n);
        taken += n;
        return n;
    }
    void write(const char* data, std::size_t len) override {
        written += len;
        if (keep_output)
            output.append(data, len);
    }
    void wait_one_second() override { ++waits; }
};
