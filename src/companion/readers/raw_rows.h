// A resume as an input gives it, before any check, and where it came from.
// The table readers (CSV, workbook) hand over records of cells by their
// place; JSON hands over cells named by their keys. One stage between the
// readers and the checks (field_stage.h) finds the header, compares its
// names and turns both into raw rows of cells by field, which is all the
// checks see: the readers know nothing of the register's columns, the
// checks nothing of formats.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/formats.h"
#include "companion/limits.h"

namespace jd {

// A cell's value as the input holds it. The views stay valid until the
// reader's next call to the stage.
struct raw_cell {
    enum class kind {
        text,     // a string, or a cell of a format that has only text
        integer,  // a number without a fraction (JSON)
        number,   // any other number (JSON)
        other,    // true, false, null, an array or an object (JSON)
    };
    kind type = kind::text;            //
    std::string_view text;             // the text, when type is text
    std::optional<long long> integer;  // the value, when type is integer and it fits in 64 bits
    bool utf8 = false;                 // the reader found the text well-formed UTF-8 already
};

// What was found about one row before its cells are checked: a problem
// refuses the whole input, a warning does not.
struct raw_note {
    enum class weight {
        warning,
        cell,   // a problem of one cell: the row's other cells are checked
        row,    // a problem of the row as a whole: its cells are not checked
        input,  // the input is no file of resumes: nothing more is checked
    };
    weight what = weight::row;
    std::string column;  // the cell's column or key as the input names it; empty for the row as a whole
    std::string text;
    std::string_view kind = {};  // what the warnings of one kind share, to count them by; empty for none
};

inline bool is_warning(const raw_note& note) { return note.what == raw_note::weight::warning; }

// A row as the checks take it: its cells by field (resume_columns' order).
struct raw_row {
    std::size_t number = 0;  // where the row is: the CSV line it starts on, the JSON index, the workbook row
    // The same as messages write it after the input's name: ":3" for a line
    // or a workbook row, "[2]" for a JSON element.
    std::string location;
    std::array<const raw_cell*, column_count> fields{};  // null where the row has no cell
    std::vector<raw_note> notes;
    // The register the row is of, as export names it of several (the column
    // 数据文件, the key "file"): the cell, and whether the table has the
    // column, which an empty cell leaves out.
    const raw_cell* register_file = nullptr;
    bool register_column = false;
};

// The location of a line or a workbook row: ":" and the number.
inline void set_line_location(std::string& location, std::size_t number) {
    location.assign(":").append(std::to_string(number));
}

// Where the stage hands its rows, in the input's order, as they come.
class row_sink {
public:
    virtual ~row_sink() = default;
    // The sheet of a workbook of several that is read, by its name: messages
    // name it after the input's. Before any row.
    virtual void reading(std::string_view /*sheet*/) {}
    // Something about the input as a whole that is taken all the same.
    virtual void input_warning(const std::string& /*text*/) {}
    // The rows above the header, at the given numbers, that were left out.
    virtual void skipped(std::size_t /*header_number*/, const std::vector<std::size_t>& /*numbers*/) {}
    // The header row at the given number (CSV and workbook; JSON has
    // none), with what its names are found to be. False: stop reading.
    virtual bool header(std::size_t number, const std::vector<raw_note>& notes) = 0;
    // One row. False: stop reading (the input is refused already, say).
    virtual bool row(const raw_row& row) = 0;
    // The input as a whole is not what it should be, at the given number
    // (0 when no row or line can be named). The reader stops after it.
    virtual void input_problem(std::size_t number, const std::string& text) = 0;
};

// How a reader ended.
enum class read_end {
    finished,  // the input was read to its end, or the sink asked to stop
    refused,   // the reader or the stage told the sink an input_problem
    failed,    // the input could not be read; the reason is on standard error
};

// What a reader does after it handed something over.
enum class next_step {
    read_on,
    stop,     // the sink asked to stop
    refused,  // the stage told the sink why the input is refused
};

// A cell of a table at its place: column 0 is the first (CSV's first
// field, a sheet's column A).
struct table_cell {
    std::size_t column = 0;
    std::string_view text;
};

// What a table reader found about a cell (its column) or a record (none).
struct table_note {
    bool warning = false;
    std::optional<std::size_t> column;
    std::string text;
    std::string_view kind = {};  // as raw_note's
};

// One record of a table: a CSV record or a sheet's row.
struct table_record {
    enum class layout {
        fields,  // every field from the first, each a cell (CSV)
        cells,   // the cells that are not empty, by lettered column (workbook)
    };
    layout kind = layout::fields;
    std::size_t number = 0;  // the line it starts on, or the sheet's row
    std::vector<table_cell> cells;
    std::vector<table_note> notes;
};

// Where a table reader hands its records, in the table's order.
class table_sink {
public:
    virtual ~table_sink() = default;
    // As row_sink's.
    virtual void reading(std::string_view /*sheet*/) {}
    virtual void input_warning(const std::string& /*text*/) {}
    // A record that is not all empty.
    virtual next_step record(const table_record& record) = 0;
    // The table has ended: the records still held are handed on.
    virtual next_step end_of_table() = 0;
    // Whether a header was found, after end_of_table.
    virtual bool has_header() const = 0;
    virtual void input_problem(std::size_t number, const std::string& text) = 0;
};

// A cell named by its key, as JSON gives it.
struct keyed_cell {
    std::string_view key;
    raw_cell value;
};

struct keyed_row {
    std::size_t number = 0;  // the element's index
    std::string location;    // "[2]"
    std::vector<keyed_cell> cells;
    std::vector<raw_note> notes;
};

// Where a reader of named cells (JSON) hands its rows.
class keyed_sink {
public:
    virtual ~keyed_sink() = default;
    // False: stop reading.
    virtual bool row(const keyed_row& row) = 0;
    virtual void input_problem(std::size_t number, const std::string& text) = 0;
};

}  // namespace jd
