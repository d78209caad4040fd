// Drives whole sessions in process: the input comes from a string, the
// screens go to a string, and the waits are only counted.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/session.h"
#include "scripted_port.h"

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
        port_ = scripted_port{};
        port_.input = answers;
        run_session(port_);
        return port_.output;
    }

    // Runs one console element on the given answers.
    template <typename Element>
    std::string element(std::string_view answers, Element&& run) {
        port_ = scripted_port{};
        port_.input = answers;
        use_port(port_);
        run();
        flush_output();
        return port_.output;
    }

    scripted_port port_;
    std::filesystem::path dir_;
    std::filesystem::path old_dir_;
};
