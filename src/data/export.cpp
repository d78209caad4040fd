// export: every resume of a data file as an .xlsx workbook for
// spreadsheets, or as CSV or JSON for scripts, on standard output or into a
// file.
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/common.h"
#include "data/export_xlsx.h"
#include "data/formats.h"
#include "data/output_file.h"
#include "data/subcommands.h"
#include "datafile.h"

namespace jd {
namespace {

struct export_options {
    std::string format = "csv";
    bool bom = false;
    output_file output;
    std::string file = data_file_name;
};

// A file or a pipe gets every byte; a terminal gets the texts as show shows
// them, so that a stored escape sequence cannot act on it.
std::string text_for(const struct person& resume, const text_field& field, bool terminal) {
    std::string_view text = text_of(resume, field);
    return terminal ? shown(text) : std::string(text);
}

// RFC 4180: quoted when it holds a comma, a quote, CR or LF; quotes doubled.
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Unless on a terminal, the texts go out byte for byte, UTF-8 or not, so
// that nothing is lost.
void write_csv(std::ostream& out, const table& slots, bool bom, bool terminal) {
    if (bom)
        out << "\xef\xbb\xbf";
    out << csv_header() << "\r\n";
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        out << k + 1 << ',' << slots[k].id;
        for (const text_field& field : text_fields)
            out << ',' << csv_field(text_for(slots[k], field, terminal));
        out << "\r\n";
    }
}

// One resume, a JSON object. Its strings must be Unicode: what is not
// UTF-8 becomes U+FFFD, with a warning naming where. On a terminal the
// texts are shown as for write_csv.
void fill_json(nlohmann::ordered_json& resume, int k, const struct person& slot, bool terminal) {
    resume[slot_key] = k + 1;
    resume[id_key] = slot.id;
    for (const text_field& field : text_fields) {
        bool replaced = false;
        std::string text = as_utf8(text_of(slot, field), &replaced);
        resume[field.key] = terminal ? shown(text) : text;
        if (replaced)
            say(where(k, slot) + ", " + std::string(field.label) + ": 不是有效的 UTF-8，已换成 U+FFFD");
    }
}

// Writes the text with two more spaces after each line feed.
void write_indented(std::ostream& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         from = at + 1, at = text.find('\n', from))
        out << text.substr(from, at + 1 - from) << "  ";
    out << text.substr(from);
}

// The resumes as one array, laid out as the library indents it by two
// spaces, but dumped one resume at a time. A dumped string holds no line
// feed of its own, so each one starts a line.
void write_json(std::ostream& out, const table& slots, bool terminal) {
    nlohmann::ordered_json resume;
    bool first = true;
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        fill_json(resume, k, slots[k], terminal);
        out << (first ? "[\n  " : ",\n  ");
        write_indented(out, resume.dump(2));
        first = false;
    }
    out << (first ? "[]\n" : "\n]\n");
}

int export_file(const export_options& options) {
    if (options.bom && options.format != "csv") {
        say(options.format == "json" ? "--bom 只用于 CSV：JSON 文本不带字节顺序标记"
                                     : "--bom 只用于 CSV：工作簿自己写明编码");
        return trouble;
    }
    if (options.format == "xlsx" && options.output.to_terminal()) {
        say("工作簿是二进制文件，不写到终端：用 -o 简历.xlsx 或重定向 > 简历.xlsx");
        return trouble;
    }
    data_file data;
    if (!options.output.usable(options.file) || !read_data_file(options.file, data, false))
        return trouble;
    if (options.format == "xlsx") {
        std::optional<std::string> workbook = xlsx_workbook(data.slots);
        return workbook ? options.output.write(*workbook) : trouble;
    }
    bool terminal = options.output.to_terminal();
    std::ostringstream out;
    if (options.format == "csv")
        write_csv(out, data.slots, options.bom, terminal);
    else
        write_json(out, data.slots, terminal);
    return options.output.write(out.str());
}

}  // namespace

void add_export(CLI::App& app, int& status) {
    auto options = std::make_shared<export_options>();
    CLI::App* sub = app.add_subcommand("export", "把全部简历按位置顺序输出为 .xlsx 工作簿、CSV 或 JSON");
    add_choice(*sub, "--format", options->format, "输出格式（默认为 csv；电子表格用 xlsx）",
               {"csv", "json", "xlsx"});
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 字节顺序标记，便于电子表格识别编码");
    options->output.add_to(*sub);
    add_file_argument(*sub, options->file);
    sub->footer(
        "写到终端时，控制字符显示为 ?，不是 UTF-8 的字节显示为 �；写到文件或管道时每个字节原样输出。\n"
        "工作簿（xlsx）不写到终端。\n"
        "退出状态：0 完成，2 用法错误、文件无法读取或写入、或不足 60000 字节。");
    sub->callback([options, &status] { status = export_file(*options); });
}

}  // namespace jd
