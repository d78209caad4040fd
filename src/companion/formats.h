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

// "位置,编号,姓名,…,备注"
inline std::string csv_header() {
    std::string header = std::string(slot_label) + ',' + std::string(id_label);
    for (const text_field& field : text_fields)
        header += ',' + std::string(field.label);
    return header;
}

}  // namespace jd
