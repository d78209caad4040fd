// The reader of .xlsx workbooks: the first worksheet as raw rows. The zip
// container is read with libzip and the XML with expat, in bounded memory
// and time: a workbook that is not one, or one built to exhaust the reader
// (a zip bomb, an entity bomb), is refused as a whole.
#pragma once

#include <string_view>

#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

namespace jd {

// Reads the first worksheet of the workbook that import opened: a file by
// its path, standard input held in memory within a bound. The first row
// that is not empty is the header; each later row that is not empty is a
// row, numbered as the spreadsheet numbers it, with its cells as texts
// named by their column's header.
read_end read_xlsx_rows(input_source& in, table_sink& sink);

// The same for a workbook in memory.
read_end read_xlsx_bytes(std::string_view workbook, table_sink& sink);

}  // namespace jd
