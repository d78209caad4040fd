// The text of a PDF, from poppler's pdftotext -bbox-layout run in a child
// process under limits (address space, CPU time, a wall-clock kill, the
// output read back), so that a hostile PDF costs one refused input. The
// words' places on the page make the lines: blocks of words that stand
// apart are cells, a block's wrapped lines one value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "companion/documents/document_text.h"
#include "companion/limits.h"

namespace jd {

// The PDF at the path; why not, when it cannot be read.
std::optional<std::string> read_pdf_file(const std::string& path, document_text& out);

// The lines of pdftotext -bbox-layout's output (for the tests).
std::optional<std::string> lines_of_layout(std::string_view xhtml, document_text& out);

}  // namespace jd
