// Drives whole sessions in process: the input comes from a string, the
// screens go to a string, and the waits are only counted.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/session.h"

struct script_port final : console_port {
    std::string input;      // what the operator types
    std::size_t taken = 0;  // bytes of input handed out
    std::size_t chunk = 7;  // most bytes a read hands out, to split lines
    std::string output;     // everything shown
    int waits = 0;          // seconds that would have passed

    std::size_t read(char* buf, std::size_t cap) override {
        std::size_t n = std::min({cap, chunk, input.size() - taken});
        std::memcpy(buf, input.data() + taken, n);
        taken += n;
        return n;
    }
    void write(const char* data, std::size_t len) override { output.append(data, len); }
    void wait_one_second() override { ++waits; }
};

// Each test starts on an empty table in an empty working directory of its own.
class session_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(person), 0, sizeof person);
        char dir_template[] = "/tmp/jianli-test-XXXXXX";
        dir_ = mkdtemp(dir_template);
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
    }

    // Runs the main menu on the given answers; the screens it showed.
    std::string session(std::string_view answers) {
        port_ = script_port{};
        port_.input = answers;
        run_session(port_);
        return port_.output;
    }

    // Runs one console element on the given answers.
    template <typename Element>
    std::string element(std::string_view answers, Element&& run) {
        port_ = script_port{};
        port_.input = answers;
        use_port(port_);
        run();
        flush_output();
        return port_.output;
    }

    script_port port_;
    std::filesystem::path dir_;
    std::filesystem::path old_dir_;
};
