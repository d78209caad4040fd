#include "companion/data_table.h"

#include <fmt/format.h>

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
        return not_a_regular_file(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    case load_outcome::read_failed: return "读取失败（" + system_reason(read.error) + "）";
    default: break;
    }
    return "无法打开（" + system_reason(read.error) + "）";
}

}  // namespace

std::string capacity_of(const text_field& field) {
    std::size_t bytes = field.width - 1;  // the NUL takes one
    return fmt::format("最多 {} 字节（约 {} 个汉字）", bytes, bytes / 3);
}

namespace {

// The table's bytes, into which the file's image is read: the table is the
// image but for the ids' byte order.
unsigned char* image_of(data_file& out) { return reinterpret_cast<unsigned char*>(out.slots); }
static_assert(sizeof(table) == image_bytes);

bool take_image(const std::string& path, const image_read& read, data_file& out, bool any_length) {
    out.length = read.length;
    bool readable = read.outcome == load_outcome::loaded || read.outcome == load_outcome::too_short;
    if (!readable) {
        say(shown(path) + ": " + why_unreadable(path, read));
        return false;
    }
    if (read.length < image_bytes)  // the file's bytes are there; the rest reads as zero
        std::memset(image_of(out) + read.length, 0, image_bytes - read.length);
    if (!any_length && read.outcome == load_outcome::too_short) {
        say(fmt::format("{}: 只有 {} 字节，不足 {} 字节，读取功能不会读取它", shown(path), out.length,
                        image_bytes));
        return false;
    }
    if (!any_length && out.length > image_bytes)
        say(
            fmt::format("{0}: 大小为 {1} 字节，不是 {2} 字节：和读取功能一样只用前 {2} 字节；"
                        "用 jianli-data check 看看它是什么文件",
                        shown(path), out.length, image_bytes));
    decode_table_in_place(out.slots);
    return true;
}

}  // namespace

bool read_data_file(const std::string& path, data_file& out, bool any_length) {
    return take_image(path, read_image(path.c_str(), image_of(out)), out, any_length);
}

bool read_data_file(int fd, const std::string& path, data_file& out, bool any_length) {
    return take_image(path, read_image_from(fd, image_of(out)), out, any_length);
}

}  // namespace jd
