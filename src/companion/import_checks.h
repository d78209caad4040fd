// The register's rules, applied to the rows of an import as a reader hands
// them over: every problem and warning is said at once, in the input's
// order, and only the rows that can still be placed are kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/data_table.h"
#include "companion/readers/raw_rows.h"

namespace jd {

struct check_settings {
    // How the rows come: a header and cells of text named by column labels
    // (CSV, workbook: "FILE:ROW"), or objects of typed values named by keys
    // (JSON: "FILE[INDEX]").
    enum class shape { table, objects };
    shape rows = shape::table;
    std::string source;         // how messages name the input
    const table* base;          // the target's table to merge into, or null for an empty one
    bool cut = false;           // cut texts that are too long instead of refusing them
    bool join_lines = false;    // turn line breaks inside a text into spaces
    bool skip_unknown = false;  // leave out columns and keys that are not the register's
};

// Ids, each with the place it was first seen at: at most a table's worth,
// kept sorted in room taken once.
class id_places {
public:
    id_places() { entries_.reserve(slot_count); }
    // Where the id was first seen, or null.
    const std::size_t* find(std::int32_t id) const;
    // Adds an id not there yet, while there are fewer than slot_count.
    void add(std::int32_t id, std::size_t place);

private:
    std::vector<std::pair<std::int32_t, std::size_t>> entries_;
};

class import_checks : public row_sink {
public:
    explicit import_checks(check_settings settings);

    bool header(std::size_t number, const std::vector<std::string>& names) override;
    bool row(const raw_row& row) override;
    void input_problem(std::size_t number, const std::string& text) override;

    // The checks that need the whole input; then input_refused, with the
    // count of problems said, or done with the new table ready.
    int finish();
    const table& slots() const { return slots_; }
    int placed() const { return static_cast<int>(rows_); }

private:
    // A row to place: the whole new record (each text followed by zeros,
    // a zero pad byte) and the slot it names, if any.
    struct kept_row {
        struct person record;
        std::optional<int> slot;
    };
    struct checked_row;

    std::size_t column_at(std::size_t place, std::string_view name);
    std::string where(std::size_t number) const;
    void problem(std::size_t number, std::string_view column, std::string_view text);
    void warning(std::size_t number, std::string_view column, std::string_view text);
    bool enough_problems();
    void left_out(std::string_view name);
    std::string left_out_list() const;

    bool check_cells(const raw_row& row, checked_row& out);
    void check_id(const raw_row& row, const raw_cell* cell, checked_row& out);
    void check_slot(const raw_row& row, const raw_cell& cell, checked_row& out);
    void check_text(const raw_row& row, const raw_cell& cell, std::size_t field, checked_row& out);
    void check_places(const raw_row& row, const checked_row& one);
    int base_slot_of(std::int32_t id) const;
    void place();

    check_settings settings_;
    const table& base_;
    id_places base_ids_;  // the lowest slot index of each id in the base
    std::size_t problems_ = 0;
    bool stopped_ = false;              // the input was given up on, with one line saying so
    std::vector<std::string> unknown_;  // names left out under --skip-unknown, for one warning
    bool more_unknown_ = false;         // more were left out than it lists
    std::size_t rows_ = 0;              // rows read
    std::size_t unplaced_ = 0;          // rows that name no slot
    std::size_t named_free_ = 0;        // rows naming a slot that is empty in the base
    id_places ids_;                     // the id of each of the first rows, and its row
    std::array<std::optional<std::size_t>, slot_count> slot_rows_{};   // the row naming each slot
    std::vector<std::pair<std::string, std::size_t>> recent_columns_;  // a cell's name and column, by place
    std::vector<std::size_t> header_columns_;  // the column of each of the header's names
    std::vector<kept_row> kept_;               // the rows to place, while there is no problem
    struct person unkept_ {};                  // the texts of a row that is not kept
    table slots_;                              // made whole by place()
};

}  // namespace jd
