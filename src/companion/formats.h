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

// "位置,编号,姓名,…,备注"
inline std::string csv_header() {
    std::string header;
    for (const column& each : resume_columns)
        header += (header.empty() ? "" : ",") + std::string(each.label);
    return header;
}

}  // namespace jd
