// A resume as an input gives it, before any check: its cells by column name,
// and where it came from. Each reader (CSV, JSON, workbook) turns its format
// into raw rows and knows nothing of the checks; the checks and the
// placement take raw rows and know nothing of formats.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/limits.h"

namespace jd {

// A cell as the input holds it. The views stay valid until the reader's
// next call to the sink.
struct raw_cell {
    enum class kind {
        text,     // a string, or a cell of a format that has only text
        integer,  // a number without a fraction (JSON)
        number,   // any other number (JSON)
        other,    // true, false, null, an array or an object (JSON)
    };
    std::string_view column;           // the column's name (CSV, workbook) or the key (JSON)
    kind type = kind::text;            //
    std::string_view text;             // the text, when type is text
    std::optional<long long> integer;  // the value, when type is integer and it fits in 64 bits
    bool utf8 = false;                 // the reader found the text well-formed UTF-8 already
};

// What a reader found about one row: a problem refuses the whole input, a
// warning does not.
struct raw_note {
    bool warning = false;
    std::string column;  // the cell's column or key; empty for the row as a whole
    std::string text;
};

struct raw_row {
    std::size_t number = 0;  // where the row is: the CSV line it starts on, the JSON index, the workbook row
    // The same as messages write it after the input's name: ":3" for a line
    // or a workbook row, "[2]" for a JSON element.
    std::string location;
    std::vector<raw_cell> cells;  // in the input's order; a tabular row may leave out empty cells
    // Whether cells[c] is the header's column c, each of them there (CSV):
    // then the checks need not look the columns up by name.
    bool in_header_order = false;
    std::vector<raw_note> notes;
};

// The location of a line or a workbook row: ":" and the number.
inline void set_line_location(raw_row& row) { row.location.assign(":").append(std::to_string(row.number)); }

// Where a reader hands its rows, in the input's order, as it reads them.
class row_sink {
public:
    virtual ~row_sink() = default;
    // The part of the input that is read, when it has several (a workbook's
    // sheet), as messages name it after the input's name. Before any row.
    virtual void reading(std::string_view /*part*/) {}
    // The rows above the header, at the given numbers, that were left out.
    virtual void skipped(std::size_t /*header_number*/, const std::vector<std::size_t>& /*numbers*/) {}
    // The column names of the header row at the given number (CSV and
    // workbook; JSON has none). False: stop reading.
    virtual bool header(std::size_t number, const std::vector<std::string>& names) = 0;
    // One row. False: stop reading (the input is refused already, say).
    virtual bool row(const raw_row& row) = 0;
    // The input as a whole is not what it should be, at the given number
    // (0 when no row or line can be named). The reader stops after it.
    virtual void input_problem(std::size_t number, const std::string& text) = 0;
};

// How a reader ended.
enum class read_end {
    finished,  // the input was read to its end, or the sink asked to stop
    refused,   // the reader told the sink an input_problem
    failed,    // the input could not be read; the reason is on standard error
};

}  // namespace jd
