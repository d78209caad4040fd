#include "companion/data_table.h"

#include <sys/stat.h>
#include <cstring>

#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {

namespace {

// Why a file that read_image could not open or read cannot be used.
std::string why_unreadable(const std::string& path, const image_read& read) {
    struct stat st {};
    switch (read.outcome) {
    case load_outcome::not_a_file:
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                   ? "是一个目录，不是数据文件"
                   : "不是普通文件（是 FIFO、设备或套接字），不读取它";
    case load_outcome::read_failed: return "读取失败（" + system_reason(read.error) + "）";
    default: break;
    }
    return "无法打开（" + system_reason(read.error) + "）";
}

}  // namespace

std::string image_size() { return std::to_string(image_bytes); }

std::string capacity_of(const text_field& field) {
    std::size_t bytes = field.width - 1;  // the NUL takes one
    return "最多 " + std::to_string(bytes) + " 字节（约 " + std::to_string(bytes / 3) + " 个汉字）";
}

namespace {

unsigned char image[image_bytes];  // the file's first bytes, on their way into a table

bool take_image(const std::string& path, const image_read& read, data_file& out, bool any_length) {
    out.length = read.length;
    bool readable = read.outcome == load_outcome::loaded || read.outcome == load_outcome::too_short;
    if (!readable) {
        say(shown(path) + ": " + why_unreadable(path, read));
        return false;
    }
    if (read.length < image_bytes)  // the file's bytes are there; the rest reads as zero
        std::memset(image + read.length, 0, image_bytes - read.length);
    if (!any_length && read.outcome == load_outcome::too_short) {
        say(shown(path) + ": 只有 " + std::to_string(out.length) + " 字节，不足 " + image_size() +
            " 字节，读取功能不会读取它");
        return false;
    }
    if (!any_length && out.length > image_bytes)
        say(shown(path) + ": 大小为 " + std::to_string(out.length) + " 字节，不是 " + image_size() +
            " 字节：和读取功能一样只用前 " + image_size() + " 字节；用 jianli-data check 看看它是什么文件");
    decode_table(image, out.slots);
    return true;
}

}  // namespace

bool read_data_file(const std::string& path, data_file& out, bool any_length) {
    return take_image(path, read_image(path.c_str(), image), out, any_length);
}

bool read_data_file(int fd, const std::string& path, data_file& out, bool any_length) {
    return take_image(path, read_image_from(fd, image), out, any_length);
}

}  // namespace jd
