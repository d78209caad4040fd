/*
 * Decides where finished output goes, checks that place, and writes to it. An unset path or "-"
 * means standard output, and the methods branch on that through to_standard_output. usable is
 * meant to run before the writing: it turns down names that a save must not replace. write and
 * write_by hand a file's save to said, which tidies up and turns the outcome into an exit status.
 */
#include "companion/output_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <iostream>

#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/messages.h"
#include "companion/stale_temporaries.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {

option_row output_file::row() {
    return value_row("-o,--output", "输出文件",
                     "写到文件，而不是标准输出（- 表示标准输出）：先写同目录下的临时文件，再替换文件", path_,
                     R"(写到
.IR 输出文件 ，
而不是标准输出（见下面的“输出文件”）。)");
}

bool output_file::to_terminal() const { return to_standard_output() && isatty(STDOUT_FILENO) == 1; }

std::string output_file::extension() const { return to_standard_output() ? "" : extension_of(*path_); }

std::string output_file::name() const { return to_standard_output() ? "标准输出" : shown(*path_); }

std::string output_file::folder() const {
    char real[PATH_MAX];
    // Without a file, or when its folder cannot be found, the answer is the current folder.
    return !to_standard_output() && folder_of_file(path_->c_str(), real) ? real : ".";
}

std::string output_file::renamed(std::string_view other_extension) const {
    // The extension is cut off by its length: "out.csv" loses 4 of its 7 bytes, and with ".xlsx"
    // becomes "out.xlsx".
    std::string stem = to_standard_output() ? "简历" : path_->substr(0, path_->size() - extension().size());
    return shown(stem) + std::string(other_extension);
}

bool output_file::usable(const registers& read) const {
    // all_of stops at the first refusal, so one bad name gives one message, however many registers
    // were read.
    return std::all_of(read.files.begin(), read.files.end(),
                       [&](const register_file& file) { return usable_beside(file.name); });
}

bool output_file::usable_beside(const std::string& data_file) const {
    if (path_ && path_->empty()) {
        say("-o 后面的文件名是空的：要写到标准输出，就用 -o - 或不给 -o");
        return false;
    }
    struct stat out {};
    // A path that stat cannot reach, such as a file not made yet, passes; a real obstacle shows up
    // in the save.
    if (to_standard_output() || stat(path_->c_str(), &out) != 0)
        return true;
    const std::string& path = *path_;
    std::string name = shown(path);
    if (S_ISDIR(out.st_mode)) {
        say(name + ": 是一个目录；-o 后面给一个文件名");
        return false;
    }
    if (!S_ISREG(out.st_mode)) {
        say(name + ": 不是普通文件，-o 只替换普通文件；要写到终端或管道，就不用 -o");
        return false;
    }
    struct stat in {};
    // Device and inode are compared, not names, so another spelling of the path or a link to the
    // data file is caught too.
    if (stat(data_file.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        say(name + ": 就是要读取的数据文件，-o 不能覆盖它；换一个文件名");
        return false;
    }
    return true;
}

int output_file::write(const void* bytes, std::size_t size) const {
    if (to_standard_output()) {
        std::cout.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        return finish(done);
    }
    const std::string& path = *path_;
    save_failure why;
    return said(save_file(path.c_str(), bytes, size, &why), why);
}

int output_file::write_by(const file_filler& filler) const {
    save_failure why;
    // path_ is dereferenced unchecked: this is for output to a named file, not for standard
    // output.
    return said(save_file_by(path_->c_str(), filler, &why), why);
}

int output_file::said(save_outcome outcome, const save_failure& why) const {
    const std::string& path = *path_;
    remove_stale_temporaries_beside(path);
    if (outcome == save_outcome::saved)
        return done;
    // A save that failed leaves the file as it was: there is one now if there was one before.
    struct stat left {};
    // lstat looks at the name itself, so a link whose target is gone still counts as a file that
    // was there.
    say(not_saved(shown(path), outcome != save_outcome::cannot_open, why, lstat(path.c_str(), &left) == 0));
    return trouble;
}

}  // namespace jd
