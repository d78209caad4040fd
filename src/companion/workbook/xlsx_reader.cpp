#include "companion/workbook/xlsx_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "companion/messages.h"
#include "companion/readers/field_stage.h"
#include "companion/text/whole_number.h"
#include "companion/workbook/xlsx_package.h"
#include "companion/workbook/xlsx_sheet.h"
#include "companion/workbook/xlsx_styles.h"
#include "companion/zip_xml/zip_container.h"

namespace jd {
namespace {

constexpr std::size_t max_input_bytes = 16U << 20U;  // standard input, which is held in memory

read_end refused(table_sink& sink, const refusal& why) {
    sink.input_problem(why.row, why.text);
    return read_end::refused;
}

// The sheets as a message lists them: “简历”、“说明”.
std::string sheet_names(const std::vector<worksheet>& sheets) {
    std::string list;
    for (const worksheet& sheet : sheets)
        list += (list.empty() ? "“" : "、“") + sheet.name + "”";
    return list;
}

// The sheet --sheet names: by its name, else by its place from 1, so that a
// sheet named "2024" is taken by its name.
const worksheet* named_sheet(const std::vector<worksheet>& sheets, std::string_view wanted) {
    for (const worksheet& sheet : sheets)
        if (sheet.name == wanted)
            return &sheet;
    std::optional<std::size_t> place = whole_number<std::size_t>(wanted);
    return place && *place >= 1 && *place <= sheets.size() ? &sheets[*place - 1] : nullptr;
}

// The sheet read when none is named: of the visible sheets, those with a
// header in their first rows; of several, the active tab if it is one of
// them, else the first. Without any, the first visible sheet (or the first
// of all). The sheets passed over before it are said.
const worksheet& chosen_sheet(const zip_container& zip, const std::vector<worksheet>& sheets,
                              const cell_context& context, table_sink& sink) {
    std::vector<const worksheet*> visible;
    for (const worksheet& sheet : sheets)
        if (!sheet.hidden)
            visible.push_back(&sheet);
    // Of one visible sheet nothing is to be chosen: it is not read twice.
    std::vector<const worksheet*> with_header;
    for (const worksheet* sheet : visible)
        if (visible.size() == 1 || sheet_has_header(zip, *sheet, context))
            with_header.push_back(sheet);
    const worksheet* first_visible = visible.empty() ? nullptr : visible.front();
    const worksheet* chosen = !with_header.empty() ? with_header.front()
                              : first_visible      ? first_visible
                                                   : &sheets.front();
    for (const worksheet* one : with_header)
        chosen = one->active ? one : chosen;
    bool before = true;
    for (const worksheet& sheet : sheets) {
        bool has_header = std::find(with_header.begin(), with_header.end(), &sheet) != with_header.end();
        before = before && &sheet != chosen;
        if (&sheet == chosen || (!before && !has_header))
            continue;
        if (sheet.hidden)
            sink.input_warning("工作表“" + sheet.name + "”是隐藏的，没有读（要读它，用 --sheet 指明）");
        else if (!has_header)
            sink.input_warning(with_facts("工作表“" + sheet.name +
                                          "”的前 {header_rows} 行里没有一格是“编号”，没有读（说明页之类）"));
        else
            sink.input_warning("工作表“" + sheet.name + "”也有表头，没有读：读的是" +
                               (chosen->active ? "打开时显示的" : "第一张有表头的") + "工作表“" +
                               chosen->name + "”（要读它，用 --sheet 指明）");
    }
    return *chosen;
}

std::optional<refusal> read_workbook(const zip_container& zip, table_sink& sink,
                                     const workbook_choice& choice) {
    std::string_view wanted = choice.sheet;
    workbook_package package;
    if (std::optional<refusal> why = read_package(zip, package))
        return why;
    const std::vector<worksheet>& sheets = package.sheets;
    if (sheets.empty())
        return refusal{0, "工作簿里没有工作表"};
    cell_context context;
    context.from_1904 = package.from_1904;
    std::optional<refusal> why;
    if (!package.styles.empty() && (why = read_styles(zip, package.styles, context.styles)))
        return why;
    if (!package.shared_strings.empty() &&
        (why = read_shared_strings(zip, package.shared_strings, context.strings)))
        return why;
    const worksheet* sheet =
        wanted.empty() ? &chosen_sheet(zip, sheets, context, sink) : named_sheet(sheets, wanted);
    if (!sheet)
        return refusal{0, "没有工作表“" + std::string(wanted) + "”：工作簿里有 " + sheet_names(sheets) +
                              "（--sheet 给名字，或从 1 起的序号）"};
    if (sheets.size() > 1)
        sink.reading(sheet->name);
    if (sheet->hidden && !wanted.empty())
        sink.input_warning("工作表“" + sheet->name + "”是隐藏的：按 --sheet 读了它");
    return read_sheet(zip, *sheet, context, sink, choice.skip_hidden);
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

read_end read_zip(zip_container& zip, std::optional<refusal> why, const std::string& name, table_sink& sink,
                  const workbook_choice& choice) {
    if (!why)
        why = read_workbook(zip, sink, choice);
    return ended(zip, why, name, sink);
}

// A regular file given by its path is read by libzip where it lies: its
// size is no matter.
bool is_regular_file(const input_source& in) {
    struct stat st {};
    return !in.path().empty() && in.path() != "-" && fstat(in.descriptor(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

read_end read_xlsx_bytes(std::string_view workbook, table_sink& sink, const workbook_choice& choice) {
    if (!zip_libraries_loaded())
        return read_end::failed;
    zip_container zip;
    return read_zip(zip, zip.open_bytes(workbook), "输入", sink, choice);
}

read_end read_xlsx_rows(input_source& in, table_sink& sink, const workbook_choice& choice) {
    if (!zip_libraries_loaded())
        return read_end::failed;
    if (is_regular_file(in)) {
        zip_container zip;
        return read_zip(zip, zip.open_file(in.descriptor()), in.name(), sink, choice);
    }
    std::string workbook;
    for (std::string_view piece = in.next(); !piece.empty(); piece = in.next()) {
        workbook.append(piece);
        if (workbook.size() > max_input_bytes)
            return refused(sink, {0, "超过 16 MB：不像一份简历表（工作簿存成文件再导入，就没有这个限制）"});
    }
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    return read_xlsx_bytes(workbook, sink, choice);
}

}  // namespace jd
