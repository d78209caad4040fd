// A failed import leaves its target as it was: the same crash-safe save as
// the register's, each step made to fail through the file system seam. Its
// message names the step and the system's reason.
#include <sys/file.h>
#include <sys/stat.h>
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
     [] {
         fs.renameat = [](int, const char*, int, const char*) { return errno = EXDEV, -1; };
         fs.renameat2 = [](int, const char*, int, const char*, unsigned) { return errno = EXDEV, -1; };
     }},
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

// What the folder's lock does at each of the import's tries: 'E' the
// exclusive lock is had; 'S' only a shared one, as beside a register or an
// import letting go; 'x' neither, as while another import writes.
const char* folder_lock_script = "";
std::size_t folder_lock_try = 0;

int scripted_flock(int fd, int operation) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || operation == LOCK_UN)
        return ::flock(fd, operation);
    char now = folder_lock_script[folder_lock_try];
    if (operation == (LOCK_EX | LOCK_NB) && now == 'E')
        return 0;
    if (operation == (LOCK_SH | LOCK_NB)) {
        ++folder_lock_try;  // the try's last look
        if (now == 'S')
            return 0;
    }
    return errno = EWOULDBLOCK, -1;
}

// A register is one that holds its shared lock three tries in a row; two,
// or three broken by an exclusive holder, are imports letting go.
TEST_F(import_save_test, a_register_is_seen_in_three_shared_tries_in_a_row) {
    const struct {
        const char* script;
        int status;
    } cases[] = {{"E", 0}, {"SSE", 0}, {"SSS", 2}, {"SSxSSE", 0}, {"SSxSSS", 2}, {"xxSSS", 2}};
    for (const auto& [script, status] : cases) {
        SCOPED_TRACE(script);
        fsys::remove("简历txt");
        folder_lock_script = script;
        folder_lock_try = 0;
        fs.flock = scripted_flock;
        jd::import_options options;
        options.inputs = {"in.csv"};
        testing::internal::CaptureStderr();
        EXPECT_EQ(jd::import_file(options), status);
        std::string said = testing::internal::GetCapturedStderr();
        fs = posix_file_system;
        EXPECT_EQ(said.find("jianli 正在") != std::string::npos, status != 0) << said;
        EXPECT_EQ(fsys::exists("简历txt"), status == 0);
    }
}

// A target that seems to lie in another folder each time it is followed
// again under a lock: the import gives up after a few folders, naming the
// first and the last.
TEST_F(import_save_test, a_target_whose_folder_keeps_changing_is_given_up) {
    fs.stat = [](const char* path, struct stat* st) {
        static ino_t moved = 0;
        int result = ::stat(path, st);
        st->st_ino += ++moved;
        return result;
    };
    jd::import_options options;
    options.inputs = {"in.csv"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(jd::import_file(options), 2);
    std::string said = testing::internal::GetCapturedStderr();
    fs = posix_file_system;
    EXPECT_EQ(said,
              "jianli-data: 简历txt: 导入时它所在的目录一再改变（先在 .，后在 .），什么都没有写入；"
              "等链接和目录不再变动时再导入\n");
    EXPECT_EQ(files_in("."), std::vector<std::string>{"in.csv"});
}

}  // namespace
