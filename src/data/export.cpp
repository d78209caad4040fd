// export: every resume of a data file as CSV for spreadsheets, or as JSON
// for scripts, on standard output.
#include <iostream>
#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/formats.h"
#include "data/subcommands.h"
#include "datafile.h"

namespace jd {
namespace {

struct export_options {
    std::string format = "csv";
    bool bom = false;
    std::string file = data_file_name;
};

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

// The texts go out byte for byte, UTF-8 or not, so that nothing is lost.
void write_csv(const table& slots, bool bom) {
    if (bom)
        std::cout << "\xef\xbb\xbf";
    std::cout << csv_header() << "\r\n";
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        std::cout << k + 1 << ',' << slots[k].id;
        for (const text_field& field : text_fields)
            std::cout << ',' << csv_field(text_of(slots[k], field));
        std::cout << "\r\n";
    }
}

// One resume, a JSON object. Its strings must be Unicode: what is not
// UTF-8 becomes U+FFFD, with a warning naming where.
void fill_json(nlohmann::ordered_json& resume, int k, const struct person& slot) {
    resume[slot_key] = k + 1;
    resume[id_key] = slot.id;
    for (const text_field& field : text_fields) {
        bool replaced = false;
        resume[field.key] = as_utf8(text_of(slot, field), &replaced);
        if (replaced)
            say(where(k, slot) + ", " + std::string(field.label) + ": 不是有效的 UTF-8，已换成 U+FFFD");
    }
}

// Writes the text with two more spaces after each line feed.
void write_indented(std::string_view text) {
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         from = at + 1, at = text.find('\n', from))
        std::cout << text.substr(from, at + 1 - from) << "  ";
    std::cout << text.substr(from);
}

// The resumes as one array, laid out as the library indents it by two
// spaces, but dumped one resume at a time. A dumped string holds no line
// feed of its own, so each one starts a line.
void write_json(const table& slots) {
    nlohmann::ordered_json resume;
    bool first = true;
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        fill_json(resume, k, slots[k]);
        std::cout << (first ? "[\n  " : ",\n  ");
        write_indented(resume.dump(2));
        first = false;
    }
    std::cout << (first ? "[]\n" : "\n]\n");
}

int export_file(const export_options& options) {
    if (options.bom && options.format == "json") {
        say("--bom 只用于 CSV：JSON 文本不带字节顺序标记");
        return trouble;
    }
    data_file data;
    if (!read_data_file(options.file, data, false))
        return trouble;
    if (options.format == "csv")
        write_csv(data.slots, options.bom);
    else
        write_json(data.slots);
    return finish(done);
}

}  // namespace

void add_export(CLI::App& app, int& status) {
    auto options = std::make_shared<export_options>();
    CLI::App* sub = app.add_subcommand("export", "把全部简历按位置顺序输出为 CSV 或 JSON");
    sub->add_option("--format", options->format, "输出格式：csv（默认）或 json")
        ->check(CLI::IsMember({"csv", "json"}));
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 字节顺序标记，便于电子表格识别编码");
    add_file_argument(*sub, options->file);
    sub->footer("退出状态：0 完成，2 用法错误、文件无法读取或不足 60000 字节。");
    sub->callback([options, &status] { status = export_file(*options); });
}

}  // namespace jd
