// export: every resume of a data file as an .xlsx workbook for
// spreadsheets, or as CSV or JSON for scripts, on standard output or into a
// file.
#include "companion/export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "companion/byte_table.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/messages.h"
#include "companion/output_file.h"
#include "companion/subcommands.h"
#include "companion/utf8_text.h"
#include "companion/workbook/xlsx_writer.h"
#include "record/datafile.h"

namespace jd {
namespace {

// A file or a pipe gets every byte; a terminal gets the texts as show shows
// them, so that a stored escape sequence cannot act on it.
std::string_view text_for(std::string_view text, bool terminal, std::string& scratch) {
    if (!terminal)
        return text;
    scratch = shown(text);
    return scratch;
}

constexpr byte_table csv_specials =
    table_of_bytes([](unsigned byte) { return byte == ',' || byte == '"' || byte == '\r' || byte == '\n'; });

// RFC 4180: quoted when it holds a comma, a quote, CR or LF; quotes doubled.
void append_csv_field(std::string& out, std::string_view text) {
    if (find_byte(text, 0, csv_specials) == text.size()) {
        out += text;
        return;
    }
    out += '"';
    for (std::size_t from = 0;;) {
        std::size_t quote = std::min(text.find('"', from), text.size());
        out.append(text.substr(from, quote - from));
        if (quote == text.size())
            break;
        out += "\"\"";
        from = quote + 1;
    }
    out += '"';
}

// How nlohmann's serializer escapes a byte of valid UTF-8 in a string: the
// quote, the backslash and the C0 controls, five of them by their short
// names and the others as \u00xx; empty for a byte that stays as it is.
std::string_view json_escape(char c, char (&hex)[7]) {
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
    }
    if (static_cast<unsigned char>(c) >= 0x20)
        return {};
    std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
    return hex;
}

constexpr byte_table json_escapes =
    table_of_bytes([](unsigned byte) { return byte < 0x20 || byte == '"' || byte == '\\'; });

// The string's bytes, escaped, without the quotes: each run of bytes that
// stay as they are in one append.
void append_json_text(std::string& out, std::string_view utf8) {
    char hex[7];
    for (std::size_t from = 0;;) {
        std::size_t special = find_byte(utf8, from, json_escapes);
        out.append(utf8.substr(from, special - from));
        if (special == utf8.size())
            return;
        out.append(json_escape(utf8[special], hex));
        from = special + 1;
    }
}

// What comes before each value of a resume, column by column: the comma
// after the one before, the line break, the indent and the quoted key; a
// text's opening quote too. Made once, so that a field is three appends.
using json_lead_ins = std::array<std::string, column_count>;

std::string json_lead_in(std::string_view before, std::string_view key, std::string_view after) {
    std::string lead_in(before);
    lead_in += "    \"";
    append_json_text(lead_in, key);
    lead_in += "\": ";
    lead_in += after;
    return lead_in;
}

const json_lead_ins& lead_ins() {
    static const json_lead_ins made = [] {
        json_lead_ins each;
        for (std::size_t c = 0; c < column_count; ++c)
            each[c] = json_lead_in(c == 0 ? "  {\n" : ",\n", resume_columns[c].key,
                                   c < first_text_column ? "" : "\"");
        return each;
    }();
    return made;
}

// One resume, as the second level of dump(2) lays out an object. On a
// terminal the texts are shown as for CSV.
void append_json_resume(std::string& out, int k, const struct person& slot, bool terminal) {
    const json_lead_ins& lead_in = lead_ins();
    out += lead_in[slot_column];
    out += std::to_string(k + 1);
    out += lead_in[id_column];
    out += std::to_string(slot.id);
    std::string unicode;
    std::string scratch;
    for (std::size_t f = 0; f < text_count; ++f) {
        const text_field& field = text_fields[f];
        std::string_view text = text_of(slot, field);
        if (!is_utf8(text)) {
            unicode = as_utf8(text);
            text = unicode;
            say(where(k, slot) + ", " + std::string(field.label) + ": 不是有效的 UTF-8，已换成 U+FFFD");
        }
        out += lead_in[first_text_column + f];
        append_json_text(out, text_for(text, terminal, scratch));
        out += '"';
    }
    out += "\n  }";
}

}  // namespace

std::string csv_of(const table& slots, bool bom, bool terminal) {
    std::string out = output_buffer();
    if (bom)
        out += "\xef\xbb\xbf";
    out += csv_header();
    out += "\r\n";
    std::string scratch;
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        out += std::to_string(k + 1);
        out += ',';
        out += std::to_string(slots[k].id);
        for (const text_field& field : text_fields) {
            out += ',';
            append_csv_field(out, text_for(text_of(slots[k], field), terminal, scratch));
        }
        out += "\r\n";
    }
    return out;
}

std::string json_of(const table& slots, bool terminal) {
    std::string out = output_buffer();
    bool first = true;
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        out += first ? "[\n" : ",\n";
        append_json_resume(out, k, slots[k], terminal);
        first = false;
    }
    out += first ? "[]\n" : "\n]\n";
    return out;
}

namespace {

struct export_options {
    std::string format = "csv";
    bool bom = false;
    output_file output;
    std::string file = data_file_name;
};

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
    return options.output.write(options.format == "csv" ? csv_of(data.slots, options.bom, terminal)
                                                        : json_of(data.slots, terminal));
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
        "退出状态：0 完成，2 用法错误、文件无法读取或写入、或不足 " +
        image_size() + " 字节。");
    sub->callback([options, &status] { status = export_file(*options); });
}

}  // namespace jd
