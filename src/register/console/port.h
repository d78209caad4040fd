// The one seam between the dialogue and the outside world: where answer
// bytes come from, where screen bytes go, and how a second passes. The real
// program uses the terminal; the tests, the session fuzzer and the
// benchmarks drive a session from a string and skip the waits.
#pragma once

#include <cstddef>

struct console_port {
    virtual ~console_port() = default;
    // Reads up to cap bytes into buf; 0 means the input has ended.
    virtual std::size_t read(char* buf, std::size_t cap) = 0;
    virtual void write(const char* data, std::size_t len) = 0;
    virtual void wait_one_second() = 0;
    // The input has ended and everything shown is written: the session is
    // over. A port that returns lets the session unwind to its caller.
    virtual void end_session() {}
};

// Standard input, standard output and a real one-second sleep.
struct terminal_port final : console_port {
    std::size_t read(char* buf, std::size_t cap) override;
    void write(const char* data, std::size_t len) override;
    void wait_one_second() override;
    // Ends the program with status 0, as choice 9 does: unwinding would
    // allocate the exception that carries it.
    [[noreturn]] void end_session() override;
};
