// The columns of a resume in the forms export writes and import reads back:
// the slot, the id, then the texts in record order, named by their labels
// in CSV, in a workbook and in show's table, and by their keys in JSON.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "record/text_fields.h"

namespace jd {

struct column {
    std::string_view label;
    std::string_view key;
};

constexpr std::size_t column_count = 2 + text_count;
constexpr std::size_t slot_column = 0;
constexpr std::size_t id_column = 1;
constexpr std::size_t first_text_column = 2;  // text field f is column first_text_column + f

inline constexpr std::array<column, column_count> resume_columns = [] {
    std::array<column, column_count> made{};
    made[slot_column] = {"位置", "slot"};
    made[id_column] = {id_label, "id"};
    for (std::size_t f = 0; f < text_count; ++f)
        made[first_text_column + f] = {text_fields[f].label, text_fields[f].key};
    return made;
}();

// The column before the others that names the register a resume is in,
// when several are exported: the path as given.
inline constexpr column file_column = {"数据文件", "file"};

// The column after the others that export --attachments adds: the path of
// the resume's kept document. import reads past it.
inline constexpr column attachment_column = {"附件", "attachment"};

// The files the companion knows by their extension, one row each: what
// import reads it as and export writes it as (a --format name, or empty
// for neither), whether report writes it, and what it is, for the messages
// that refuse it. A file neither read nor written is a spreadsheet to be
// saved as a workbook, or a page, which report writes or prints.
struct file_format {
    std::string_view extension;   // in lower case, with its dot
    std::string_view read_as;     // import's --format for it
    std::string_view written_as;  // export's --format for it
    bool page;                    // a page: export sends the operator to report
    bool report_writes;
    bool document;  // a word processor's document: import asks for it saved as .docx
    std::string_view what;
};

// A workbook with macros (.xlsm) or a template (.xltx) holds its sheets as
// a workbook does; nothing in it is run, and export writes neither. A
// document is read by its text (documents/), one resume each.
constexpr file_format file_formats[] = {
    {".csv", "csv", "csv", false, false, false, "CSV"},
    {".tsv", "tsv", "", false, false, false, "制表符分隔的文本"},
    {".json", "json", "json", false, false, false, "JSON"},
    {".xlsx", "xlsx", "xlsx", false, false, false, "工作簿"},
    {".xlsm", "xlsx", "", false, false, false, "带宏的工作簿"},
    {".xltx", "xlsx", "", false, false, false, "工作簿模板"},
    {".ods", "", "", false, false, false, "OpenDocument 表格"},
    {".xls", "", "", false, false, false, "旧的二进制 Excel 工作簿"},
    {".xlsb", "", "", false, false, false, "二进制 Excel 工作簿"},
    {".numbers", "", "", false, false, false, "Numbers 表格"},
    {".et", "", "", false, false, false, "WPS 表格"},
    {".docx", "docx", "", false, false, true, "Word 文档"},
    {".docm", "docx", "", false, false, true, "带宏的 Word 文档"},
    {".dotx", "docx", "", false, false, true, "Word 模板"},
    {".odt", "odt", "", false, false, true, "OpenDocument 文字文档"},
    {".ott", "odt", "", false, false, true, "OpenDocument 文字模板"},
    {".txt", "txt", "", false, false, true, "文本文件"},
    {".doc", "", "", false, false, true, "Word 97-2003 文档"},
    {".wps", "", "", false, false, true, "WPS 文字的文档"},
    {".rtf", "", "", false, false, true, "RTF 文档"},
    {".pdf", "pdf", "", true, false, false, "PDF"},
    {".html", "", "", true, true, false, "网页"},
    {".htm", "", "", true, true, false, "网页"},
};

// The row of the extension, or null.
inline const file_format* format_of_extension(std::string_view extension) {
    for (const file_format& format : file_formats)
        if (format.extension == extension)
            return &format;
    return nullptr;
}

// The extension that a --format name is first written with: ".xlsx" of "xlsx".
inline std::string_view extension_written_as(std::string_view name) {
    for (const file_format& format : file_formats)
        if (format.written_as == name)
            return format.extension;
    return "";
}

// The extension of the pages report writes, first of those it takes: ".html".
inline std::string_view page_extension() {
    for (const file_format& format : file_formats)
        if (format.report_writes)
            return format.extension;
    return "";
}

// The extension of the path's last name, from its last dot, in lower case
// (".xlsx" of "简历.XLSX"); empty when there is none: a leading dot, as in
// ".profile", begins no extension.
inline std::string extension_of(std::string_view path) {
    std::size_t name = path.rfind('/') + 1;  // 0 when there is no slash
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= name)
        return "";
    std::string lower(path.substr(dot));
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// "位置,编号,姓名,…,备注"
inline std::string csv_header() {
    std::string header;
    for (const column& each : resume_columns)
        header += (header.empty() ? "" : ",") + std::string(each.label);
    return header;
}

}  // namespace jd
