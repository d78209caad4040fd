// A failed import leaves its target as it was: the same crash-safe save as
// the register's, each step made to fail through the file system seam. Its
// message names the step and the system's reason.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "companion/commands/import.h"
#include "record/datafile.h"
#include "session_fixture.h"
#include "transcript.h"

namespace {

namespace fsys = std::filesystem;

std::string read_file(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> files_in(const fsys::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class import_save_test : public session_test {
protected:
    void SetUp() override {
        session_test::SetUp();
        std::ofstream("in.csv", std::ios::binary) << "编号,姓名\r\n7,王五\r\n";
    }
    void TearDown() override {
        fs = posix_file_system;
        session_test::TearDown();
    }
};

struct failing_step {
    const char* step;    // as the message names it
    const char* reason;  // the system's reason, as the message gives it
    void (*break_it)();
};
// The common reasons in Chinese, a rare one in the system's words.
const failing_step failing_steps[] = {
    {"写入", "磁盘没有空间了",
     [] { fs.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }; }},
    {"同步", "输入输出错误", [] { fs.fsync = [](int) { return errno = EIO, -1; }; }},
    {"改名", std::strerror(EXDEV),
     [] { fs.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }},
};

// Runs the import with the step broken; the messages it wrote.
std::string failed_import(const failing_step& failing, const jd::import_options& options) {
    failing.break_it();
    testing::internal::CaptureStderr();
    EXPECT_EQ(jd::import_file(options), 2);
    fs = posix_file_system;
    return testing::internal::GetCapturedStderr();
}

TEST_F(import_save_test, a_failed_write_leaves_a_present_target_as_it_was) {
    fsys::create_directory("sub");
    const std::string earlier = file_from_description("size 60000\nslot 0 | id 1 | name old\n");
    const struct {
        const char* target;
        const char* directory;
        std::vector<std::string> files;  // what the directory holds afterwards
    } targets[] = {
        {"简历txt", ".", {"in.csv", "sub", "简历txt"}},
        {"sub/简历txt", "sub", {"简历txt"}},
    };
    for (const auto& [target, directory, files] : targets) {
        for (const failing_step& failing : failing_steps) {
            SCOPED_TRACE(std::string(target) + ", " + failing.step);
            std::ofstream(target, std::ios::binary) << earlier;
            jd::import_options options;
            options.replace = true;
            options.into = target;
            options.inputs = {"in.csv"};
            std::string said = failed_import(failing, options);
            EXPECT_NE(said.find(std::string(failing.step) + "失败：" + failing.reason), std::string::npos)
                << said;
            EXPECT_EQ(read_file(target), earlier);
            EXPECT_EQ(files_in(directory), files);
        }
    }
}

TEST_F(import_save_test, a_failed_write_creates_no_target) {
    for (const failing_step& failing : failing_steps) {
        SCOPED_TRACE(failing.step);
        jd::import_options options;
        options.inputs = {"in.csv"};
        std::string said = failed_import(failing, options);
        EXPECT_NE(said.find("什么都没有写入"), std::string::npos) << said;
        EXPECT_EQ(files_in("."), std::vector<std::string>{"in.csv"});
    }
}

}  // namespace
