#include "companion/messages.h"

#include <cstring>
#include <iostream>

#include "companion/exit_status.h"
#include "record/datafile.h"
#include "record/结构体.h"

namespace jd {

void say(std::string_view message) { std::cerr << "jianli-data: " << message << '\n'; }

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

std::string why_not_saved(const save_failure& why) {
    return std::string(why.step) + "失败：" + (why.error ? std::strerror(why.error) : "不是普通文件");
}

int finish(int status) {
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
