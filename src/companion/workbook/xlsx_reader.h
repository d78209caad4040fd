// The reader of .xlsx workbooks: the first worksheet as raw rows. The zip
// container is read with libzip and the XML with expat, in bounded memory
// and time: a workbook that is not one, or one built to exhaust the reader
// (a zip bomb, an entity bomb), is refused as a whole.
#pragma once

#include <string_view>

#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

namespace jd {

// Reads one worksheet of the workbook that import opened: a file by its
// path, standard input held in memory within a bound. The sheet is the one
// named by its name or its place from 1 (sheet), or else the first visible
// sheet with a header in its first rows (the active tab among several).
// Each row that is not empty goes to the stage, numbered as the
// spreadsheet numbers it, with its cells as texts by column.
struct workbook_choice {
    std::string_view sheet;    // empty: the sheet is found
    bool skip_hidden = false;  // hidden rows are left out (and said)
};
read_end read_xlsx_rows(input_source& in, table_sink& sink, const workbook_choice& choice = {});

// The same for a workbook in memory.
read_end read_xlsx_bytes(std::string_view workbook, table_sink& sink, const workbook_choice& choice = {});

}  // namespace jd
