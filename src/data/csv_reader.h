// A small reader of RFC 4180 CSV as spreadsheets and Python's csv module
// write it: fields split by commas, records ended by CRLF or LF, quoted
// fields holding commas, doubled quotes, CR and LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jd {

struct csv_record {
    std::size_t line;                 // the line on which the record starts, 1 for the first
    std::vector<std::string> fields;  // as read, quotes removed
};

struct csv_outcome {
    std::vector<csv_record> records;  // without records whose fields are all empty (blank lines)
    std::string error;                // empty when the whole text was read
    std::size_t error_line = 0;       // where the record with the error starts
};

// Reads the whole text; a leading UTF-8 byte order mark is skipped. A quote
// inside an unquoted field and text behind a closing quote are kept as
// text, as Python's csv module keeps them; only a quoted field that never
// closes is an error.
csv_outcome read_csv(std::string_view text);

}  // namespace jd
