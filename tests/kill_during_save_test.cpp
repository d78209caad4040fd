// Kills the real program with SIGKILL while it saves, and looks at what it
// left: the data file is the earlier one or the complete new image, and
// anything else is a temporary file of the name the companion removes.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"

namespace {

namespace fsys = std::filesystem;

const std::string one_resume = "1\n1\n42\na\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\n2\n\n";
const std::string saved_image = file_from_description(
    "size 60000\nslot 0 | id 42 | name a | sex b | born c | number d | email e | max_study f | school g"
    " | major h | work_year i | think j | advantage k | company_name l | company_time m"
    " | company_work n | tip o\n");
const std::string earlier_image = file_from_description("size 60000\nslot 9 | id 7 | name earlier\n");

// The files in the folder but the data file: a killed save's leftovers.
std::vector<std::string> leftovers(const fsys::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(dir))
        if (entry.path().filename() != "简历txt")
            names.push_back(entry.path().filename());
    return names;
}

std::string read_file(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class running_program {
public:
    explicit running_program(const fsys::path& dir) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            if (chdir(dir.c_str()) == 0)
                execl(JIANLI_PATH, JIANLI_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        in_ = to_child[1];
        out_ = from_child[0];
    }
    ~running_program() {
        close(in_);
        close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void type(const std::string& text) {
        ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size()));
    }
    // Reads the screens until text appears; false if the program ended first.
    bool wait_for(const std::string& text) {
        char buf[4096];
        while (seen_.find(text) == std::string::npos) {
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0)
                return false;
            seen_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    void kill_now() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFSIGNALED(status));
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string seen_;
};

class kill_during_save_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);  // a program that died early is a failure, not a kill
        char dir_template[] = "/tmp/jianli-kill-XXXXXX";
        dir_ = mkdtemp(dir_template);
    }
    void TearDown() override { fsys::remove_all(dir_); }
    fsys::path dir_;
};

TEST_F(kill_during_save_test, during_the_progress_the_new_file_is_complete) {
    std::ofstream(dir_ / "简历txt", std::ios::binary) << earlier_image;
    running_program program(dir_);
    program.type(one_resume + "7\n1\n");
    ASSERT_TRUE(program.wait_for("数据保存中"));
    program.kill_now();
    EXPECT_EQ(read_file(dir_ / "简历txt"), saved_image);
    EXPECT_EQ(std::distance(fsys::directory_iterator(dir_), fsys::directory_iterator{}), 1);
}

// Killed at a range of moments after the confirmation, the program leaves
// one of the two whole images, whatever it was doing at that moment. Where
// there was no file, there is none until it is whole.
TEST_F(kill_during_save_test, at_any_moment_the_file_is_the_earlier_or_the_new_image) {
    for (bool had_file : {true, false}) {
        for (int delay_us = 0; delay_us <= 3000; delay_us += 150) {
            SCOPED_TRACE(std::to_string(delay_us) + (had_file ? " us, over a file" : " us, no file before"));
            for (const auto& entry : fsys::directory_iterator(dir_))
                fsys::remove(entry.path());
            if (had_file)
                std::ofstream(dir_ / "简历txt", std::ios::binary) << earlier_image;
            running_program program(dir_);
            program.type(one_resume + "7\n");
            ASSERT_TRUE(program.wait_for("请输入你的选择(1 or 2):"));
            program.type("1\n");
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            program.kill_now();
            for (const std::string& name : leftovers(dir_))
                EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.jianli-[A-Za-z0-9]{6}\.tmp)"))) << name;
            if (!had_file && !fsys::exists(dir_ / "简历txt"))
                continue;
            std::string now = read_file(dir_ / "简历txt");
            EXPECT_TRUE(now == (had_file ? earlier_image : saved_image) || now == saved_image)
                << now.size() << " bytes";
        }
    }
}

}  // namespace
