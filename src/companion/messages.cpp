/*
 * Builds the texts of the program's messages, prints them to standard error, and ends standard
 * output with a check. with_facts fills named placeholders in prose from the program's limits and
 * from lists of extensions, which extensions_where picks out of the formats' table and listed
 * joins. not_saved wraps why_not_saved, which in turn asks system_reason for the words of an errno
 * value. Printing is left to say, which finish calls when standard output has failed.
 */
#include "companion/messages.h"

#include <algorithm>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/kept/kept_names.h"
#include "companion/limits.h"
#include "record/datafile.h"
#include "record/结构体.h"

namespace jd {

namespace {

// The extensions of the formats' rows that pass the test, as a list reads.
template <typename Test>
std::string extensions_where(Test test, std::string_view last_joint) {
    std::vector<std::string> found;
    for (const file_format& format : file_formats)
        if (test(format))
            found.emplace_back(format.extension);
    return listed(found, last_joint);
}

}  // namespace

namespace {

// The lists of extensions the prose may name, made once.
struct extension_lists {
    std::string read =
        extensions_where([](const file_format& format) { return !format.read_as.empty(); }, " 或 ");
    std::string unread_spreadsheets = extensions_where(
        [](const file_format& format) {
            return format.read_as.empty() && format.written_as.empty() && !format.page && !format.document;
        },
        " 和 ");
    std::string written =
        extensions_where([](const file_format& format) { return !format.written_as.empty(); }, " 或 ");
    // Written and unwritten use opposite tests, so each format is in exactly one of the two lists.
    // This one has the same joint throughout: three extensions read a、b、c.
    std::string unwritten =
        extensions_where([](const file_format& format) { return format.written_as.empty(); }, "、");
    std::string report_writes =
        extensions_where([](const file_format& format) { return format.report_writes; }, " 或 ");
};

}  // namespace

// Once the text holds a '{' it is a fmt format string: a literal brace must be doubled, and a name
// that is not among the arguments below makes fmt throw. Text without '{' is returned untouched,
// so a doubled '}}' in it stays doubled.
std::string with_facts(std::string_view text) {
    // Most help lines name no fact: they need no formatting, and most runs no lists.
    if (text.find('{') == std::string_view::npos)
        return std::string(text);
    // Being a local static, the lists are built by the first call that gets this far and reused by
    // later ones.
    static const extension_lists extensions;
    return fmt::format(
        fmt::runtime(text), fmt::arg("data_file", data_file_name),
        fmt::arg("kept_folder", kept_folder_of(data_file_name)), fmt::arg("image_bytes", image_bytes),
        fmt::arg("slots", slot_count), fmt::arg("listed", listed_at_most),
        fmt::arg("header_rows", header_search_rows), fmt::arg("row_kb", row_limit_kb),
        fmt::arg("part_mb", part_limit_mb), fmt::arg("zip_directory_mb", zip_directory_limit_mb),
        fmt::arg("format_characters", max_format_characters), fmt::arg("longest_text", longest_text_bytes),
        fmt::arg("text_mb", text_limit_mb), fmt::arg("pdf_memory_mb", pdf_memory_mb),
        fmt::arg("pdf_cpu_seconds", pdf_cpu_seconds), fmt::arg("pdf_seconds", pdf_wall_seconds),
        fmt::arg("pdf_output_mb", pdf_output_mb), fmt::arg("pdf_pages", pdf_page_limit),
        fmt::arg("read_extensions", extensions.read),
        fmt::arg("unread_spreadsheets", extensions.unread_spreadsheets),
        fmt::arg("written_extensions", extensions.written),
        fmt::arg("unwritten_extensions", extensions.unwritten),
        fmt::arg("report_extensions", extensions.report_writes),
        fmt::arg("workbook", extension_written_as("xlsx")), fmt::arg("page", page_extension()));
}

std::string listed(const std::vector<std::string>& words, std::string_view last_joint) {
    std::string list;
    // The first word is tested for before the last, so a single word gets no joint. Of two words,
    // the second (n = 1) is already the last: "a 或 b", with no 、.
    for (std::size_t n = 0; n < words.size(); ++n)
        list.append(n == 0 ? "" : n + 1 == words.size() ? last_joint : "、").append(words[n]);
    return list;
}

std::string joined(const std::vector<std::string>& words, std::string_view joint) {
    std::string out;
    for (const std::string& word : words)
        out.append(out.empty() ? "" : joint).append(word);
    return out;
}

// One write a message: standard error is unbuffered, and each piece put to
// it would be a system call of its own.
void say(std::string_view message) { std::cerr << fmt::format("jianli-data: {}\n", message); }

void append_where(std::string& out, int slot_index, const struct person& record) {
    out += std::string_view("位置 ");
    // The index counts from 0 and the message from 1: index 0 reads "位置 1".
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
    // strerror may reuse its buffer at a later call; the conversion to the returned string copies
    // the text at once.
    return std::strerror(error);
}

std::string why_not_saved(const save_failure& why) {
    // An error of 0 stands for a save refused over the kind of file, where there is no errno to
    // put into words.
    return std::string(why.step) + "失败：" + (why.error ? system_reason(why.error) : "不是普通文件");
}

std::string not_saved(const std::string& name, bool could_open, const save_failure& why,
                      bool file_was_there) {
    if (!could_open)
        return name + ": 无法写入（" + why_not_saved(why) + "），什么都没有写入；换一个文件夹或文件名";
    // Only this branch needs file_was_there: a save that could not open anything has already been
    // answered above.
    return name + ": 写入失败（" + why_not_saved(why) + "），" +
           (file_was_there ? "文件保持原样" : "什么都没有写入");
}

std::string not_a_regular_file(bool is_folder) {
    return is_folder ? "是一个目录，不是数据文件" : "不是普通文件（是 FIFO、设备或套接字），不会打开它";
}

int finish(int status) {
    // Buffered bytes may fail only when they are flushed, so this comes before the test. The
    // stream's error state lasts, so an earlier failed write is caught too, and trouble then
    // replaces whatever status was passed in.
    std::cout.flush();
    if (!std::cout) {
        say("写入标准输出失败");
        return trouble;
    }
    return status;
}

std::string output_buffer(std::size_t registers) {
    std::string empty;
    // Zero registers count as one. With image_bytes at 60000, one register reserves 240000 bytes
    // and three reserve 720000; the length stays 0.
    empty.reserve(4 * image_bytes * std::max<std::size_t>(registers, 1));
    return empty;
}

}  // namespace jd
