// The text of a word processor's document, .docx (Word 2007 and later, WPS
// and other suites; Strict OOXML too, whose parts differ only in their
// namespaces) and .odt: libzip and expat under the workbook reader's bounds.
// Paragraphs and table rows in reading order, the page header first; what a
// reader of the page does not see is left out: deleted revisions, hidden
// text, placeholder text, field codes, the fallback copy of a text box.
#pragma once

#include <optional>
#include <string_view>

#include "companion/documents/document_text.h"
#include "companion/zip_xml/zip_container.h"

namespace jd {

enum class office_kind { docx, odt };

// The document in the regular file open at the descriptor, or in memory.
std::optional<refusal> read_office_file(int fd, office_kind kind, document_text& out);
std::optional<refusal> read_office_bytes(std::string_view bytes, office_kind kind, document_text& out);

}  // namespace jd
