// The fields of one resume found in a document's text: by the labels of
// the record library's field table (and the labels the register has no
// field for, which end a value), by the shape of a phone number and an
// e-mail address, by the title for the name, and in dated lines of the
// education and work sections. A field that is not certain stays empty,
// with a warning that names what was found.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "companion/documents/document_text.h"
#include "companion/documents/labels.h"
#include "record/text_fields.h"

namespace jd {

struct found_resume {
    std::array<std::optional<std::string>, text_count> values;  // by text field
    // How a value was guessed, for the clerk to check ("按形状", "取最近一份工作");
    // empty for a labelled one. Never written to the register.
    std::array<std::string_view, text_count> marks;
    std::optional<std::string> id;      // the digits beside 编号
    std::vector<std::string> warnings;  // "出生年月日: …", each a message's text
    // Why the document gives no resume to import (two resumes in it, no
    // field at all), as a message's text.
    std::optional<std::string> refused;
};

// The three stages: the document laid out (layout.h), the candidates with
// their evidence (candidates.h), one resolution (resolution.h).
found_resume find_fields(const document_text& text);

}  // namespace jd
