// The CSV and JSON forms of a resume, as export writes them and import
// reads them back: the slot, the id, then the texts in record order, named
// by their labels in CSV and by their keys in JSON.
#pragma once

#include <string>
#include <string_view>

#include "record/text_fields.h"

namespace jd {

using ::id_label;
constexpr std::string_view slot_label = "位置";
constexpr std::string_view slot_key = "slot";
constexpr std::string_view id_key = "id";

// Spreadsheet files that the companion neither reads nor writes, by their
// extension: import asks for them saved as .xlsx, export for a name in .xlsx.
struct foreign_format {
    std::string_view extension;
    std::string_view what;
};
constexpr foreign_format foreign_formats[] = {
    {".ods", "OpenDocument 表格"},
    {".xls", "旧的二进制 Excel 工作簿"},
    {".xlsb", "二进制 Excel 工作簿"},
    {".numbers", "Numbers 表格"},
    {".et", "WPS 表格"},
};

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
    std::string header = std::string(slot_label) + ',' + std::string(id_label);
    for (const text_field& field : text_fields)
        header += ',' + std::string(field.label);
    return header;
}

}  // namespace jd
