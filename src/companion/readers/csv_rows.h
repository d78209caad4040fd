// CSV as spreadsheets and Python's csv module write it, read as a stream:
// fields split by commas, records ended by CRLF, LF or a lone CR, quoted
// fields holding commas, doubled quotes and line breaks. Each record that
// is not all empty is handed to the stage, its fields by place.
#pragma once

#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

namespace jd {

// A leading UTF-8 byte order mark is skipped. A quote inside an unquoted
// field and text behind a closing quote are kept as text, as Python's csv
// module keeps them; records whose fields are all empty are skipped. Only a
// quoted field that never closes, and a record too long for resumes, stop
// the reading.
// The fields are split by the separator given, or else by the one of comma,
// semicolon and tab that finds the header in the first lines (a comma when
// none does, with a word).
read_end read_csv_rows(input_source& in, table_sink& sink, char separator = 0);

}  // namespace jd
