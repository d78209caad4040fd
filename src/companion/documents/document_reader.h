// A document's text by its format: .docx and .odt (office_text), .pdf
// (pdf_text), .txt (lines, tabs between cells; a .txt whose first line is a
// tab-separated header of the register's columns is a table instead).
#pragma once

#include <optional>
#include <string>

#include "companion/documents/document_text.h"
#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

namespace jd {

enum class document_format { docx, odt, pdf, txt };

// The document at the path; why it cannot be read, as a message's text.
// A document without text is refused too: it may be a scan.
std::optional<std::string> read_document_text(const std::string& path, document_format format,
                                              const utf8_converter* converter, document_text& out);

// Whether the text file's first line is a tab-separated header with 编号
// or at least two other columns of the register.
bool is_tab_separated_table(const std::string& path);

// A tab-separated table (Excel's "text" save), record by record.
read_end read_tab_rows(input_source& in, table_sink& sink);

}  // namespace jd
