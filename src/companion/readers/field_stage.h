// The one stage between the readers and the checks. A table's records come
// in by place: it finds the header among the first rows (title rows above
// it are left out), compares the header's names with the register's
// columns once, and hands on each later record as a row of cells by field.
// Cells named by their keys (JSON) come in by name and leave the same way.
// It says what it finds about the names: unknown or repeated columns and
// keys, cells under no column, a row of the wrong length.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

namespace jd {

// The name a header's cell gives its column: without the blanks at its
// ends (space, tab, U+3000) and without line breaks ("联系⏎电话" is 联系电话).
std::string header_name_in(std::string_view cell_text);

// The header test: a record is a table's header when one of its cells
// names the id column. Offered to the readers, which may choose by it.
bool names_the_id(std::string_view cell_text);

// A leading UTF-8 byte order mark, left out of the input's start.
constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// The input's first bytes: at least as many as a byte order mark has,
// unless the input is shorter.
std::string start_of(input_source& in);

// The start without its byte order mark, if it has one.
std::string_view without_byte_order_mark(std::string_view start);

// A column's letters, as a spreadsheet names it: "A" for 1, "AB" for 28.
std::string column_letters(int column);

class field_stage : public table_sink, public keyed_sink {
public:
    // Names of the register's columns are compared with labels (a table's
    // header) or with keys (JSON); with skip_unknown the others are left
    // out with a warning instead of refused.
    enum class naming { labels, keys };
    field_stage(naming names, bool skip_unknown, row_sink& sink);

    void reading(std::string_view sheet) override { sink_.reading(sheet); }
    void input_warning(const std::string& text) override { sink_.input_warning(text); }
    next_step record(const table_record& record) override;
    next_step end_of_table() override;
    bool has_header() const override { return header_seen_; }
    void input_problem(std::size_t number, const std::string& text) override {
        sink_.input_problem(number, text);
    }
    bool row(const keyed_row& row) override;

    // What the stage left out, for the warnings at the end of the input.
    struct left_out {
        std::string unknown_keys;  // "“photo”、“age”", the keys left out under skip_unknown
        bool nameless = false;     // content in a table's column without a name
    };
    left_out what_was_left_out() const;

private:
    struct held_record {
        table_record::layout kind;
        std::size_t number;
        std::vector<std::pair<std::size_t, std::string>> cells;
        std::vector<table_note> notes;
        std::size_t line;
    };

    bool held_record_is_header(const table_record& record) const;
    void hold(const table_record& record);
    next_step header_from_above();
    next_step take_header(const table_record& record);
    next_step hand_on(const table_record& record);
    next_step from_held(const held_record& held, bool header);
    std::vector<raw_note> header_notes(const table_record& record);
    std::size_t field_of(std::string_view name) const;
    std::string_view header_name(std::size_t column) const;
    void map_table_cells(const table_record& record);
    void map_keyed_cells(const keyed_row& row);
    void add_field(std::size_t field, const raw_cell& value, std::string_view name);
    void left_out_name(std::string_view name);
    std::string left_out_list() const;

    naming names_;
    bool skip_unknown_;
    row_sink& sink_;
    bool header_seen_ = false;
    std::vector<held_record> above_;          // the records read while the header is looked for
    std::vector<std::size_t> header_fields_;  // by column, the field it names (or none)
    std::vector<std::string> header_names_;   // by column, its name as the header gives it
    std::vector<std::pair<std::string, std::size_t>> recent_keys_;  // a key and its field, by place
    std::vector<std::string> unknown_;  // names left out under skip_unknown, for one warning
    bool more_unknown_ = false;         // more were left out than it lists
    bool nameless_left_out_ = false;
    std::array<raw_cell, column_count> values_{};  // the row's cells, which row_.fields point into
    raw_cell register_value_{};     // the row's 数据文件, which row_.register_file points to
    bool register_column_ = false;  // the header has a 数据文件 column
    raw_row row_;
};

}  // namespace jd
