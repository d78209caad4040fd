/*
 * Builds the message texts that commands share and ends standard output with a checked flush. A
 * failed save goes through why_not_saved(), which gets the errno part from system_reason(). say()
 * adds the program's prefix and prints the finished line.
 */
#include "companion/messages.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "companion/exit_status.h"
#include "record/datafile.h"
#include "record/结构体.h"

namespace jd {

void say(std::string_view message) { std::cerr << "jianli-data: " << message << '\n'; }

// Slots count from 0 in code and from 1 in messages: index 0 with id 7 gives "位置 1, 编号 7".
void append_where(std::string& out, int slot_index, const struct person& record) {
    out += std::string_view("位置 ");
    out += std::to_string(slot_index + 1);
    out += std::string_view(", 编号 ");
    out += std::to_string(record.id);
}

std::string where(int slot_index, const struct person& record) {
    std::string at;
    append_where(at, slot_index, record);
    return at;
}

namespace {

struct reason_words {
    int error;
    std::string_view words;
};

constexpr reason_words common_reasons[] = {
    {ENOENT, "没有这个文件或文件夹"},
    {EACCES, "没有权限"},
    {EPERM, "没有权限"},
    {EROFS, "文件系统是只读的"},
    {ENOSPC, "磁盘没有空间了"},
    {EISDIR, "是一个文件夹"},
    {ENOTDIR, "路径中有一段不是文件夹"},
    {ELOOP, "符号链接太多（也许绕成了圈）"},
    {ENAMETOOLONG, "名字太长"},
    {EIO, "输入输出错误（磁盘或设备出了问题）"},
};

}  // namespace

std::string system_reason(int error) {
    for (const reason_words& common : common_reasons)
        if (common.error == error)
            return std::string(common.words);
    return std::strerror(error);
}

// An error of 0 stands for a target that is not a regular file, where there is no errno to
// explain.
std::string why_not_saved(const save_failure& why) {
    return std::string(why.step) + "失败：" + (why.error ? system_reason(why.error) : "不是普通文件");
}

int finish(int status) {
    // Buffered output may first fail at this flush, so the stream is tested after it; a failure
    // replaces the status passed in.
    std::cout.flush();
    if (!std::cout) {
        say("写入标准输出失败");
        return trouble;
    }
    return status;
}

std::string output_buffer() {
    std::string empty;
    empty.reserve(4 * image_bytes);
    return empty;
}

}  // namespace jd
