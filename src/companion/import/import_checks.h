// The register's rules, applied to the rows of an import as a reader hands
// them over. Each call returns what it found, in the input's order, for the
// caller to say; only the rows that can still be placed are kept, and
// memory stays the same however long the input is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/data_table.h"
#include "companion/import/placement.h"
#include "companion/readers/field_stage.h"
#include "companion/readers/raw_rows.h"
#include "record/datafile.h"
#include "record/slot_counts.h"

namespace jd {

struct check_settings {
    // How the rows come: a header and cells of text named by column labels
    // (CSV, workbook), or objects of typed values named by keys (JSON).
    enum class shape { table, objects };
    // Each is set by name where it is not its default: never a list of
    // values by position, where a new setting would shift the others.
    shape rows = shape::table;
    std::string source;           // how messages name the input; a row's location follows it
    const table* base = nullptr;  // the target's table to merge into, or null for an empty one
    bool cut = false;             // cut texts that are too long instead of refusing them
    bool join_lines = false;      // turn line breaks inside a text into spaces
    bool trim = false;            // take the blanks off both ends of every text
    bool dates = false;           // rewrite typed birth dates on the register's template
    bool all = false;             // every warning, not only the first of each kind
    // The data file the import writes: of an input with a 数据文件 column, as
    // export writes it of several registers, only the rows naming it are taken.
    std::string target = data_file_name;
    bool masked_values = false;  // take names, phones, e-mails and birth dates that hold a mask's marks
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
    bool full() const { return entries_.size() == slot_count; }

private:
    std::vector<std::pair<std::int32_t, std::size_t>> entries_;
};

// What the 数据文件 of a row names: the target, another data file, or
// none; the answer for the same text is kept, as a few registers fill a file.
class register_filter {
public:
    enum class names { target, other, nothing };
    names of(const std::string& target, std::string_view value);
    // The other registers named, each with the rows left for it, in the order first named.
    const std::vector<std::pair<std::string, std::size_t>>& others() const { return others_; }
    std::size_t left() const { return left_; }  // the rows left for the other registers
    void leave(std::string_view value);

private:
    std::vector<std::pair<std::string, names>> known_;
    std::vector<std::pair<std::string, std::size_t>> others_;
    std::size_t left_ = 0;
};

class import_checks {
public:
    explicit import_checks(check_settings settings);

    // The sheet of a workbook of several that is read: later messages name
    // it after the input's name, and so does the line saying what was written.
    void reading(std::string_view sheet);
    const std::string& sheet() const { return sheet_; }

    // What each call found; the messages stay valid until the next call.
    // The rows above the header, at the given numbers, that were left out.
    const import_messages& skipped(std::size_t header_number, const std::vector<std::size_t>& numbers);
    // The header row at the given number (CSV, workbook), with what the
    // stage found of its names.
    const import_messages& header(std::size_t number, const std::vector<raw_note>& notes);
    const import_messages& row(const raw_row& row);
    // Something about the input as a whole, taken all the same.
    const import_messages& input_warning(const std::string& text);
    // The input as a whole, at the given line (0: none can be named).
    const import_messages& input_problem(std::size_t number, const std::string& text);
    // The checks that need the whole input, with what the stage left out,
    // and the verdict when it is refused.
    const import_messages& finish(const field_stage::left_out& stage);

    // False once the input is refused whatever follows: a header with a
    // problem, or more problems than a file of resumes has.
    bool wants_more() const { return !stopped_ && !header_refused_; }
    // After finish: no problem was found, and kept() are the rows to place.
    bool accepted() const { return finished_ && !stopped_ && problems_ == 0; }
    const std::vector<kept_row>& kept() const { return kept_; }
    const row_names& names() const { return names_; }

private:
    struct checked_row;

    std::string_view name_of(std::size_t field) const;
    std::string where(const raw_row& row) const { return names_.source + row.location; }
    std::string line(std::size_t number) const;
    void problem(std::string_view at, std::string_view column, std::string_view text);
    // A warning; of a kind, only the first few are said, the rest counted.
    void warning(std::string_view at, std::string_view column, std::string_view text,
                 std::string_view kind = {});
    bool enough_problems();

    void check_cells(const raw_row& row, checked_row& out);
    void check_id(const raw_row& row, const raw_cell* cell, checked_row& out);
    void check_slot(const raw_row& row, const raw_cell& cell, checked_row& out);
    void check_text(const raw_row& row, const raw_cell& cell, std::size_t field, checked_row& out);
    void check_places(const raw_row& row, const checked_row& one);
    void clash(const raw_row& row, std::string_view column, std::string_view text);
    std::string clashes_said(std::size_t held) const;
    raw_cell as_date(const raw_cell& cell);
    int base_slot_of(std::int32_t id) const;
    bool taken_here(const raw_row& row);
    void check_masks(const raw_row& row);
    std::string left_for_others() const;
    void same_person_warnings();
    std::size_t seen_at(const raw_row& row);

    check_settings settings_;
    const table& base_;
    row_names names_;
    std::string sheet_;     // the sheet read, when the workbook has several
    import_messages said_;  // what the latest call found
    id_index base_ids_;     // the ids in the base, with their slots
    std::size_t problems_ = 0;
    std::size_t clashes_ = 0;       // ids and slots that the target holds already
    std::size_t slot_clashes_ = 0;  // of them, slots
    bool stopped_ = false;          // the input was given up on, with one line saying so
    bool header_refused_ = false;   // the header had a problem: no row can be named
    bool finished_ = false;         // finish() was called
    std::size_t unplaced_ = 0;      // rows that name no slot
    std::size_t named_free_ = 0;    // rows naming a slot that is empty in the base
    std::size_t trimmed_ = 0;       // texts that --trim changed
    std::size_t dates_ = 0;         // birth dates that --dates rewrote
    std::string date_;              // the latest of them
    std::size_t empty_rows_ = 0;    // rows whose register's columns are all empty
    std::vector<std::pair<std::string_view, std::size_t>> warned_;  // warnings of each kind
    std::vector<std::string> seen_;  // where each row is that ids_ or slot_rows_ names
    id_places ids_;                  // the id of each of the first rows, and its place in seen_
    std::array<std::optional<std::size_t>, slot_count> slot_rows_{};  // the row naming each slot, in seen_
    std::vector<kept_row> kept_;    // the rows to place, while there is no problem
    bool register_column_ = false;  // a row had a 数据文件 column
    register_filter registers_;     // what each 数据文件 names
    std::size_t taken_ = 0;         // the rows whose 数据文件 is the target, or all without one
    struct person unkept_ {};       // the texts of a row that is not kept
};

// Hands a reader's rows to the checks, and each message they return to tell.
class checking_sink : public row_sink {
public:
    using teller = std::function<void(const import_message&)>;
    checking_sink(import_checks& checks, teller tell) : checks_(checks), tell_(std::move(tell)) {}

    void reading(std::string_view sheet) override { checks_.reading(sheet); }
    void input_warning(const std::string& text) override { tell(checks_.input_warning(text)); }
    void skipped(std::size_t header_number, const std::vector<std::size_t>& numbers) override {
        tell(checks_.skipped(header_number, numbers));
    }
    bool header(std::size_t number, const std::vector<raw_note>& notes) override;
    bool row(const raw_row& row) override;
    void input_problem(std::size_t number, const std::string& text) override;
    // The checks' finish, told; whether the input was accepted.
    bool finish(const field_stage::left_out& stage);

private:
    void tell(const import_messages& messages) const;

    import_checks& checks_;
    teller tell_;
};

}  // namespace jd
