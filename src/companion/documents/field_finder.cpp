#include "companion/documents/field_finder.h"

#include "companion/documents/candidates.h"
#include "companion/documents/field_values.h"
#include "companion/documents/layout.h"
#include "companion/documents/resolution.h"

namespace jd {

namespace {

// The text with its Markdown markup taken off every cell: it is no part of a value.
document_text plain_text(const document_text& text) {
    document_text plain = text;
    for (text_line& line : plain.lines)
        for (std::string& cell : line.cells)
            cell = without_markup(cell);
    return plain;
}

}  // namespace

found_resume find_fields(const document_text& text) {
    return resolved(candidates_of(laid_out(plain_text(text))));
}

}  // namespace jd
