// export: every resume of a data file as an .xlsx workbook for
// spreadsheets, or as CSV or JSON for scripts, on standard output or into a
// file.
#include "companion/commands/export.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/masking.h"
#include "companion/messages.h"
#include "companion/output_file.h"
#include "companion/stale_temporaries.h"
#include "companion/text/byte_table.h"
#include "companion/text/unicode_text.h"
#include "companion/text/utf8_text.h"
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

// "file": "一组/简历txt", before the slot of a resume of several registers.
void append_json_file(std::string& out, const std::string& name, bool terminal) {
    static const std::string lead_in = json_lead_in("  {\n", file_column.key, "\"");
    std::string scratch;
    out += lead_in;
    append_json_text(out, text_for(as_utf8(name), terminal, scratch));
    out += "\",\n";
}

// One resume, as the second level of dump(2) lays out an object, but for
// its closing brace. On a terminal the texts are shown as for CSV.
void append_json_resume(std::string& out, int k, const struct person& slot, const masking& mask,
                        bool first_key, bool terminal) {
    const json_lead_ins& lead_in = lead_ins();
    // Of a resume that begins with its file, the slot's lead-in without the object's opening.
    out +=
        first_key ? std::string_view(lead_in[slot_column]) : std::string_view(lead_in[slot_column]).substr(4);
    out += std::to_string(k + 1);
    out += lead_in[id_column];
    out += std::to_string(slot.id);
    std::string unicode;
    std::string scratch;
    std::string hidden;
    for (std::size_t f = 0; f < text_count; ++f) {
        const text_field& field = text_fields[f];
        std::string_view text = mask.text(slot, f, hidden);
        if (!mask.hides(f) && !is_utf8(text)) {
            unicode = unicode_text(k, slot, field);
            text = unicode;
        }
        out += lead_in[first_text_column + f];
        append_json_text(out, text_for(text, terminal, scratch));
        out += '"';
    }
}

}  // namespace

std::string csv_of(const export_source& source, bool bom, bool terminal) {
    const registers& from = source.from;
    std::string out = output_buffer(from.files.size());
    if (bom)
        out += "\xef\xbb\xbf";
    if (from.several)
        out += std::string(file_column.label) + ",";
    out += csv_header();
    if (source.attached)
        out += "," + std::string(attachment_column.label);
    out += "\r\n";
    std::string scratch;
    std::string hidden;
    for (std::size_t n = 0; n < from.files.size(); ++n) {
        const register_file& file = from.files[n];
        const table& slots = file.data.slots;
        for (int k = 0; k < slot_count; ++k) {
            if (is_empty(slots[k]))
                continue;
            if (from.several) {
                append_csv_field(out, text_for(file.name, terminal, scratch));
                out += ',';
            }
            out += std::to_string(k + 1);
            out += ',';
            out += std::to_string(slots[k].id);
            for (std::size_t f = 0; f < text_count; ++f) {
                out += ',';
                append_csv_field(out, text_for(source.mask.text(slots[k], f, hidden), terminal, scratch));
            }
            if (source.attached) {
                out += ',';
                append_csv_field(out, text_for(attachment_of(source, n, slots[k]), terminal, scratch));
            }
            out += "\r\n";
        }
    }
    return out;
}

std::string json_of(const export_source& source, bool terminal) {
    const registers& from = source.from;
    std::string out = output_buffer(from.files.size());
    bool first = true;
    static const std::string attachment_lead_in = json_lead_in(",\n", attachment_column.key, "\"");
    std::string scratch;
    for (std::size_t n = 0; n < from.files.size(); ++n) {
        const register_file& file = from.files[n];
        const table& slots = file.data.slots;
        for (int k = 0; k < slot_count; ++k) {
            if (is_empty(slots[k]))
                continue;
            out += first ? "[\n" : ",\n";
            if (from.several)
                append_json_file(out, file.name, terminal);
            append_json_resume(out, k, slots[k], source.mask, !from.several, terminal);
            if (source.attached) {
                out += attachment_lead_in;
                append_json_text(out,
                                 text_for(as_utf8(attachment_of(source, n, slots[k])), terminal, scratch));
                out += '"';
            }
            out += "\n  }";
            first = false;
        }
    }
    out += first ? "[]\n" : "\n]\n";
    return out;
}

std::string csv_of(const table& slots, bool bom, bool terminal) {
    return csv_of({one_register(slots), masking()}, bom, terminal);
}

std::string json_of(const table& slots, bool terminal) {
    return json_of({one_register(slots), masking()}, terminal);
}

namespace {

std::optional<std::string> csv_writer(const export_source& source, bool bom, bool terminal) {
    return csv_of(source, bom, terminal);
}
std::optional<std::string> json_writer(const export_source& source, bool /*bom*/, bool terminal) {
    return json_of(source, terminal);
}
// A workbook to a pipe goes through a temporary file in the temporary folder.
std::optional<std::string> xlsx_writer(const export_source& source, bool /*bom*/, bool /*terminal*/) {
    if (!xlsx_writer_ready())
        return std::nullopt;
    std::optional<std::string> workbook = xlsx_workbook(source);
    remove_stale_temporaries(temporary_folder());
    return workbook;
}

bool fill_with_workbook(const char* path, int /*fd*/, void* source) {
    return write_xlsx_file(*static_cast<const export_source*>(source), path);
}

// A workbook to a file is written in the temporary file beside it.
int xlsx_file_writer(export_source& source, const output_file& output) {
    if (!xlsx_writer_ready())
        return trouble;
    return output.write_by({fill_with_workbook, &source});
}

// The formats export writes, and how; their extensions are the formats' table's.
struct output_kind {
    std::string_view name;  // as --format names it
    std::optional<std::string> (*write)(const export_source& source, bool bom,
                                        bool terminal);  // none: said why not
    bool takes_bom;                                      // whether --bom applies
    std::string_view no_bom;                             // why not, where it does not
    bool binary;                                         // never written to a terminal
    bool says_masked;  // a masked output says so inside itself; else on standard error
    // For a library that writes only to a named file: -o FILE written by
    // it, the exit status; null where the bytes of write are saved.
    int (*to_file)(export_source& source, const output_file& output);
};
constexpr output_kind output_kinds[] = {
    {"csv", csv_writer, true, "", false, false, nullptr},
    {"json", json_writer, false, "JSON 文本不带字节顺序标记", false, false, nullptr},
    {"xlsx", xlsx_writer, false, "工作簿自己写明编码", true, true, xlsx_file_writer},
};

struct export_options {
    std::string format;  // empty: from the extension of -o FILE, else csv
    bool bom = false;
    bool attachments = false;
    masking mask;
    output_file output;
    std::vector<std::string> files;
};

const output_kind* kind_named(std::string_view name) {
    for (const output_kind& kind : output_kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

// The format asked for with --format, or told by the extension of -o FILE,
// or CSV; none, with the reason said, when the two disagree or the file is
// named for a format export does not write.
const output_kind* kind_of(const export_options& options) {
    const output_file& out = options.output;
    std::string extension = out.extension();
    const file_format* format = format_of_extension(extension);
    if (format && format->document)
        format = nullptr;  // the documents are import's: export names them no more than before
    const output_kind* named = kind_named(options.format);
    const output_kind* told = format ? kind_named(format->written_as) : nullptr;
    if (format && !told) {
        say(format->page
                ? fmt::format("{}: {}（{}）不是 export 写的格式；网页和打印用 jianli-data report -o {}",
                              out.name(), format->what, extension, out.renamed(page_extension()))
                : fmt::format("{}: {}（{}）不是 export 写的格式；电子表格用 -o {}，各种电子表格程序都能打开",
                              out.name(), format->what, extension,
                              out.renamed(extension_written_as("xlsx"))));
        return nullptr;
    }
    if (named && told && named != told) {
        say(fmt::format("{}: 扩展名是 {}，而 --format 是 {}：去掉 --format，或把文件名改成 {}", out.name(),
                        extension, named->name, out.renamed(extension_written_as(named->name))));
        return nullptr;
    }
    return named ? named : told ? told : &output_kinds[0];
}

int export_file(const export_options& options) {
    const output_kind* kind = kind_of(options);
    if (!kind)
        return trouble;
    if (options.bom && !kind->takes_bom) {
        say("--bom 只用于 CSV：" + std::string(kind->no_bom));
        return trouble;
    }
    if (kind->binary && options.output.to_terminal()) {
        say(with_facts("工作簿是二进制文件，不写到终端：用 -o 简历{workbook} 或重定向 > 简历{workbook}"));
        return trouble;
    }
    masking mask = options.mask.settled();
    registers from = read_registers(options.files, false);
    if (!options.output.usable(from))
        return trouble;
    // With -o, a register that cannot be read writes nothing, so that the
    // old file is kept; to standard output the others go out, as grep has it.
    bool to_file = !options.output.to_standard_output();
    if ((!from.all_read && to_file) || from.files.empty())
        return trouble;
    if (mask.on() && !kind->says_masked)
        say(mask.notice());
    std::optional<attachments> attached;
    if (options.attachments)
        attached.emplace(from);
    export_source source{from, mask, attached ? &*attached : nullptr};
    int status = kind->to_file && to_file ? kind->to_file(source, options.output) : -1;
    if (status < 0) {
        std::optional<std::string> bytes = kind->write(source, options.bom, options.output.to_terminal());
        status = bytes ? options.output.write(*bytes) : trouble;
    }
    return from.all_read ? status : trouble;
}

subcommand_table export_table(export_options& options) {
    std::vector<std::string> names;
    for (const output_kind& kind : output_kinds)
        names.emplace_back(kind.name);
    std::vector<option_row> rows = {
        choice_row("--format", names,
                   "输出格式（默认看 -o 文件的扩展名 {written_extensions}，不分大小写；其余为 "
                   "csv）；电子表格用 xlsx",
                   options.format,
                   R"(输出格式（见下面的“格式”）。
不给时，格式看
.B \-o
文件的扩展名：{written_extensions}（不分大小写）；
别的扩展名、没有扩展名或不给
.B \-o
时是 CSV。
扩展名和
.B \-\-format
不一致，或扩展名是 export 不写的格式
（{unwritten_extensions}），
都是用法错误（退出状态 2，什么都不写），消息说明该用什么文件名。)"),
        switch_row("--bom", "CSV 前加 UTF-8 字节顺序标记，便于电子表格识别编码", options.bom,
                   "在 CSV 前加 UTF\\-8 字节顺序标记，电子表格程序据此识别编码。"),
        switch_row("--attachments", "最后加一列 附件（JSON 的键 attachment）：导入时保留的文档的路径",
                   options.attachments,
                   R"(最后加一列
.BR 附件
（JSON 的键 attachment）：
导入时为这份简历保留的文档（见 import 的 \-\-no\-keep），
写成从运行 export 的目录出发的路径，
例如 简历txt.附件/101\-张三.pdf；
没有保留文档的简历这一格是空的，
遮盖时（\-\-mask、\-\-mask\-fields）全是空的。
import 读到这一列时略过它。
不给时没有这一列，按位置读列的脚本照旧可用。)"),
    };
    options.mask.add_rows(rows);
    rows.push_back(options.output.row());
    rows.push_back(data_files_row(options.files));
    return {"把全部简历按位置顺序输出为 {workbook} 工作簿、CSV 或 JSON", rows,
            "写到终端时，控制字符显示为 ?，不是 UTF-8 的字节显示为 �；写到文件或管道时每个字节原样输出。\n"
            "工作簿（xlsx）不写到终端。-o 的扩展名和 --format 不一致，或是 export "
            "不写的格式（{unwritten_extensions}），"
            "是用法错误。\n"
            "几个数据文件时，第一列是数据文件（JSON 的键 file），简历按文件的顺序、再按位置的顺序；"
            "有一个文件无法读取时，写到标准输出仍然输出其他的，-o 则什么都不写。"};
}

}  // namespace

bound_subcommand export_command() { return bound(export_table, export_file); }

}  // namespace jd
