#include "companion/documents/field_finder.h"

#include "companion/documents/candidates.h"
#include "companion/documents/field_values.h"
#include "companion/documents/layout.h"
#include "companion/documents/resolution.h"

namespace jd {

namespace {

// The text with its Markdown markup taken off: it is no part of a value.
// The marks of a line's head are its first cell's (a cell after it may
// begin with a period's dash).
document_text plain_text(const document_text& text) {
    document_text plain = text;
    for (text_line& line : plain.lines)
        if (!line.cells.empty())
            line.cells[0] = without_markup(line.cells[0]);
    return plain;
}

}  // namespace

found_resume find_fields(const document_text& text) {
    return resolved(candidates_of(laid_out(plain_text(text))));
}

}  // namespace jd
