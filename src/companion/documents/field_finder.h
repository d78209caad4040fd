// The fields of one resume found in a document's text: by the labels of
// the record library's field table (and the labels the register has no
// field for, which end a value), by the shape of a phone number and an
// e-mail address, by the title for the name, and in dated lines of the
// education and work sections. A field that is not certain stays empty.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "companion/documents/document_text.h"
#include "record/text_fields.h"

namespace jd {

struct found_resume {
    std::array<std::optional<std::string>, text_count> values;  // by text field
    std::optional<std::string> id;                              // the digits beside 编号
    std::vector<std::string> warnings;  // "出生年月日: …", each a message's text
};

found_resume find_fields(const document_text& text);

// Whether the text begins with a label, as a cell that gives a value does
// ("姓名", "出生年月：1992.3"): such a text starts a pair of its own.
bool starts_with_label(std::string_view text);

// The words that stand before a value without a field of the register
// (民族, 籍贯, …), and the section headings; for the manual.
std::vector<std::string_view> unimported_labels();
std::vector<std::string_view> section_headings();

}  // namespace jd
