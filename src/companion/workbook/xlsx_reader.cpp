#include "companion/workbook/xlsx_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "companion/messages.h"
#include "companion/workbook/xlsx_package.h"
#include "companion/workbook/xlsx_parts.h"
#include "companion/workbook/xlsx_sheet.h"
#include "companion/workbook/xlsx_styles.h"

namespace jd {
namespace {

constexpr std::size_t max_input_bytes = 16U << 20U;  // standard input, which is held in memory

read_end refused(table_sink& sink, const refusal& why) {
    sink.input_problem(why.row, why.text);
    return read_end::refused;
}

std::optional<refusal> read_workbook(const zip_container& zip, table_sink& sink) {
    workbook_package package;
    if (std::optional<refusal> why = read_package(zip, package))
        return why;
    if (package.sheets.empty())
        return refusal{0, "工作簿里没有工作表"};
    const worksheet& sheet = package.sheets.front();
    if (package.sheets.size() > 1)
        sink.reading("（工作表“" + sheet.name + "”）");
    cell_context context;
    context.from_1904 = package.from_1904;
    std::optional<refusal> why;
    if (!package.styles.empty() && (why = read_styles(zip, package.styles, context.styles)))
        return why;
    if (!package.shared_strings.empty() &&
        (why = read_shared_strings(zip, package.shared_strings, context.strings)))
        return why;
    return read_sheet(zip, sheet, context, sink);
}

// How reading the zip ended: a refusal of the workbook, unless it came of
// a read of the file that failed.
read_end ended(const zip_container& zip, const std::optional<refusal>& why, const std::string& name,
               table_sink& sink) {
    if (!why)
        return read_end::finished;
    if (told_already(*why))
        return read_end::refused;
    if (zip.failed_read() != 0) {
        say(name + ": 读取失败：" + system_reason(zip.failed_read()) + "；什么都没有写入");
        return read_end::failed;
    }
    return refused(sink, *why);
}

read_end read_zip(zip_container& zip, std::optional<refusal> why, const std::string& name, table_sink& sink) {
    if (!why)
        why = read_workbook(zip, sink);
    return ended(zip, why, name, sink);
}

// A regular file given by its path is read by libzip where it lies: its
// size is no matter.
bool is_regular_file(const input_source& in) {
    struct stat st {};
    return !in.path().empty() && in.path() != "-" && fstat(in.descriptor(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

read_end read_xlsx_bytes(std::string_view workbook, table_sink& sink) {
    if (!workbook_libraries_loaded())
        return read_end::failed;
    zip_container zip;
    return read_zip(zip, zip.open_bytes(workbook), "输入", sink);
}

read_end read_xlsx_rows(input_source& in, table_sink& sink) {
    if (!workbook_libraries_loaded())
        return read_end::failed;
    if (is_regular_file(in)) {
        zip_container zip;
        return read_zip(zip, zip.open_file(in.descriptor()), in.name(), sink);
    }
    std::string workbook;
    for (std::string_view piece = in.next(); !piece.empty(); piece = in.next()) {
        workbook.append(piece);
        if (workbook.size() > max_input_bytes)
            return refused(sink, {0, "超过 16 MB：不像一份简历表（工作簿存成文件再导入，就没有这个限制）"});
    }
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    return read_xlsx_bytes(workbook, sink);
}

}  // namespace jd
