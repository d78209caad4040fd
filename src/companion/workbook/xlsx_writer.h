// export's workbook: the resumes of a table as an .xlsx file that
// spreadsheets open with every text kept as text.
#pragma once

#include <optional>
#include <string>

#include "companion/data_table.h"
#include "companion/export_source.h"

namespace jd {

// Whether the library that writes workbooks is there; if not, the reason
// is said. The calls below need it.
bool xlsx_writer_ready();

// The workbook's bytes, with a warning on standard error for each text that
// is not whole UTF-8; nothing, with the reason said, when it cannot be made.
// It is written to a temporary file in $TMPDIR (or /tmp), removed at once.
// A masked workbook says so in a line above the header.
std::optional<std::string> xlsx_workbook(const export_source& source);
std::optional<std::string> xlsx_workbook(const table& slots);  // of one register, unmasked

// The workbook written into the named file; false, with errno set, when it
// could not be.
bool write_xlsx_file(const export_source& source, const char* path);

}  // namespace jd
