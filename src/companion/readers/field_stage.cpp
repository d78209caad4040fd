/*
 * Maps the cells of table records and keyed rows onto the register's fields and passes the rows to
 * the row sink. For a table, record() holds what comes until a cell names the id or
 * header_search_rows records are held; take_header() then fixes each column's name and field, and
 * hand_on() maps later records by column. end_of_table() must follow the last record, or a short
 * table without an id cell would stay held. Keyed rows are mapped by name in row(). Both paths
 * refill the one row_, whose pointers lead into values_ and register_value_, so its cells hold
 * good only until the next row.
 */
#include "companion/readers/field_stage.h"

#include <fmt/format.h>

#include <algorithm>

#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The special answers of field_of lie outside 0 to column_count - 1, so only a field below
// column_count may index row_.fields and values_; the others have to be sorted out first.
constexpr std::size_t unknown_field = SIZE_MAX;
// A header's column without a name (a spreadsheet's CSV often ends each
// line in empty ones): no field, as long as its cells are empty.
constexpr std::size_t nameless_field = SIZE_MAX - 1;
// The column 数据文件 (the key "file"), which names the register a row is of.
constexpr std::size_t register_field = column_count;
// export --attachments' column, which no field takes.
constexpr std::size_t attachment_field = SIZE_MAX - 2;

// How many of the names left out under skip_unknown the warning lists.
constexpr std::size_t listed_names = 40;

std::string quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

using weight = raw_note::weight;

// A column as a message names it: by its letters, as a spreadsheet shows a
// CSV too.
std::string column_name(std::size_t column) { return column_letters(static_cast<int>(column) + 1); }

// The column counts from 0 and the row as the record numbers it: column 27 in row 4 is named AB4.
std::string lettered_cell_without_name(std::size_t column, std::size_t row) {
    std::string letters = column_letters(static_cast<int>(column) + 1);
    return fmt::format("单元格 {}{} 有内容，但 {} 列在表头里没有列名（在表头里给它起名，或删掉这些内容）",
                       letters, row, letters);
}

std::string counted_cell_without_name(std::size_t column, std::string_view text) {
    return fmt::format(
        "第 {} 列有内容 {}，但表头里这一列没有列名（在表头里给它起名、删掉这些内容，或用 "
        "--skip-unknown 略去）",
        column + 1, shown_value(text));
}

}  // namespace

// Taking out a line break can bare blanks that the first trim did not reach, as when a name is
// followed by a space and then a break, so the result is trimmed again.
std::string header_name_in(std::string_view cell_text) {
    std::string name;
    for (char c : trimmed(cell_text))
        if (c != '\r' && c != '\n')
            name += c;
    return std::string(trimmed(name));
}

// Tidying only takes bytes away, so a cell no longer than the label either equals it or cannot
// name the id. The size test thus spares most short cells the building of a string.
bool names_the_id(std::string_view cell_text) {
    return cell_text == id_label ||
           (cell_text.size() > id_label.size() && header_name_in(cell_text) == id_label);
}

// One piece may be shorter than the mark, hence the loop. Pieces are appended whole, so the result
// can be much longer than three bytes: the caller must treat all of it as input already read and
// go on from there with next().
std::string start_of(input_source& in) {
    std::string start;
    while (start.size() < byte_order_mark.size() && in.now() == input_source::state::reading)
        start += in.next();
    return start;
}

// A start shorter than the mark compares unequal and comes back whole. The result is a view into
// the caller's bytes, which must outlive it.
std::string_view without_byte_order_mark(std::string_view start) {
    if (start.substr(0, byte_order_mark.size()) == byte_order_mark)
        start.remove_prefix(byte_order_mark.size());
    return start;
}

// Letters run from 1 to 26 with no zero, hence the column - 1 in both places. For 52, 51 % 26 = 25
// gives Z and 51 / 26 = 1 gives A before it: "AZ". Zero or less gives an empty string.
std::string column_letters(int column) {
    std::string out;
    for (; column > 0; column = (column - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (column - 1) % 26));
    return out;
}

field_stage::field_stage(naming names, bool skip_unknown, row_sink& sink)
    : names_(names), skip_unknown_(skip_unknown), sink_(sink) {}

// The register's field a header or a key names, as export writes them.
std::size_t field_stage::field_of(std::string_view name) const {
    bool keys = names_ == naming::keys;
    // Only a header can have a nameless column; an empty JSON key is compared like the rest.
    if (name.empty() && !keys)
        return nameless_field;
    if (name == (keys ? file_column.key : file_column.label))
        return register_field;
    if (name == (keys ? attachment_column.key : attachment_column.label))
        return attachment_field;
    for (std::size_t c = 0; c < column_count; ++c)
        if (name == (keys ? resume_columns[c].key : resume_columns[c].label))
            return c;
    return unknown_field;
}

// Columns past the header's end have an empty name, as nameless ones do, so callers need only test
// for that.
std::string_view field_stage::header_name(std::size_t column) const {
    return column < header_names_.size() ? std::string_view(header_names_[column]) : std::string_view();
}

// The first record with a cell that names the id among the first ones is
// the header, and those above it are left out. Until one is found they are
// held.
next_step field_stage::record(const table_record& record) {
    if (header_seen_)
        return hand_on(record);
    bool header = std::any_of(record.cells.begin(), record.cells.end(),
                              [](const table_cell& cell) { return names_the_id(cell.text); });
    if (!header) {
        hold(record);
        // The record that brings above_ up to header_search_rows ends the search at once, and all
        // that is held is then replayed.
        return above_.size() < header_search_rows ? next_step::read_on : header_from_above();
    }
    // The numbers are gathered before above_ is cleared, and the sink hears of the skipped records
    // before the header. Their notes go with them, so a problem in a title row does not refuse the
    // table.
    std::vector<std::size_t> skipped;
    for (const held_record& held : above_)
        skipped.push_back(held.number);
    above_.clear();
    if (!skipped.empty())
        sink_.skipped(record.number, skipped);
    return take_header(record);
}

// The texts are copied, so that a held record does not depend on the reader's buffers after this
// call.
void field_stage::hold(const table_record& record) {
    held_record held{record.kind, record.number, {}, record.notes, record.line};
    for (const table_cell& cell : record.cells)
        held.cells.emplace_back(cell.column, std::string(cell.text));
    above_.push_back(std::move(held));
}

// Reached without a header when the table is shorter than the search. If it had no records at all,
// nothing is replayed and has_header() stays false.
next_step field_stage::end_of_table() { return header_seen_ ? next_step::read_on : header_from_above(); }

// None of the first records names the id: the first is the header all the
// same, and the others are rows.
next_step field_stage::header_from_above() {
    std::vector<held_record> held = std::move(above_);
    above_.clear();
    for (const held_record& one : held) {
        // take_header() sets header_seen_, so only the first record is taken as the header. If
        // that one is refused the flag stays false, but the loop returns before another could be
        // tried.
        next_step step = from_held(one, !header_seen_);
        if (step != next_step::read_on)
            return step;
    }
    return next_step::read_on;
}

next_step field_stage::from_held(const held_record& held, bool header) {
    table_record record{held.kind, held.number, {}, held.notes, held.line};
    for (const auto& [column, text] : held.cells)
        record.cells.push_back({column, text});
    return header ? take_header(record) : hand_on(record);
}

// The header's names once compared: each column's field, the notes said.
next_step field_stage::take_header(const table_record& record) {
    for (const table_note& note : record.notes)
        if (!note.warning) {
            // A problem in the header spoils every row below it, so it refuses the input, and
            // header_seen_ is still false then. Warnings pass on to header_notes().
            sink_.input_problem(record.number, "表头的" + note.text);
            return next_step::refused;
        }
    header_seen_ = true;
    for (const table_cell& cell : record.cells) {
        // Columns without a cell get empty names: cells at 0 and 3 make four names, the middle two
        // empty. Cells must come in ascending column order, since a smaller column would cut off
        // names already stored.
        header_names_.resize(cell.column + 1);
        header_names_[cell.column] = header_name_in(cell.text);
    }
    header_fields_.clear();
    for (const std::string& name : header_names_)
        header_fields_.push_back(field_of(name));
    register_column_ =
        std::find(header_fields_.begin(), header_fields_.end(), register_field) != header_fields_.end();
    return sink_.header(record.number, header_notes(record)) ? next_step::read_on : next_step::stop;
}

// Runs after header_names_ is filled, as it reads the tidied names from there and keeps views of
// them in seen. Under skip_unknown it also collects the names left out.
std::vector<raw_note> field_stage::header_notes(const table_record& record) {
    std::vector<raw_note> notes;
    auto problem = [&](std::string text) { notes.push_back({weight::row, "", std::move(text)}); };
    bool has_id = false;
    std::string tidied;  // the names that blanks or line breaks were taken off
    std::vector<std::pair<std::string_view, std::size_t>> seen;  // each name with its first column
    for (const table_cell& cell : record.cells) {
        // Text in the wrong encoding would make each name look unknown, so this one note replaces
        // those gathered so far.
        if (!is_utf8(cell.text))
            return {{weight::row, "", "列名不是有效的 UTF-8（文件若是 GBK 等编码，用 --encoding 指明）"}};
        std::string_view name = header_names_[cell.column];
        std::size_t field = field_of(name);
        auto found =
            std::find_if(seen.begin(), seen.end(), [&](const auto& one) { return one.first == name; });
        std::optional<std::size_t> first;
        if (found != seen.end())
            first = found->second;
        else
            seen.emplace_back(name, cell.column);
        if (field == nameless_field)
            continue;  // no column, unless a row has something in it
        if (name != cell.text && field != unknown_field)
            tidied +=
                (tidied.empty() ? "" : "、") + column_name(cell.column) + " 列的" + shown_value(cell.text);
        // The order of these tests matters. Without skip_unknown, an unknown name in columns A and
        // B is reported as unknown for A and as repeated for B, so each name is called unknown
        // once.
        if (field == unknown_field && skip_unknown_)
            left_out_name(name);  // a column left out may be there twice, as empty ones often are
        else if (first)
            problem("重复的列名" + quoted(name) + "（" + column_name(*first) + " 列和 " +
                    column_name(cell.column) + " 列）");
        else if (field == unknown_field)
            problem("未知的列名" + quoted(name) +
                    "（列名见 jianli-data export 的表头；不要的列可用 --skip-unknown 略去）");
        has_id = has_id || field == id_column;
    }
    if (!has_id)
        problem(fmt::format("缺少{}列：前 {} 行里没有一格是{}，所以第 {} 行被当作表头", quoted(id_label),
                            header_search_rows, quoted(id_label), record.number));
    if (!tidied.empty())
        notes.push_back(
            {weight::warning, "", "列名前后的空白或其中的换行不算：" + tidied + " 按去掉后的列名读"});
    if (!unknown_.empty())
        notes.push_back({weight::warning, "", "略去了不是登记程序的列：" + left_out_list()});
    return notes;
}

// Since row_ is reused, each part of it is set afresh here, or a row would show cells of the one
// before.
next_step field_stage::hand_on(const table_record& record) {
    row_.number = record.number;
    set_line_location(row_.location, record.number, record.line);
    row_.notes.clear();
    row_.fields = {};
    row_.register_file = nullptr;
    row_.register_column = register_column_;
    // With a field too many or too few, the cells may have shifted under the wrong names. None is
    // mapped, and the row carries the mismatch instead.
    if (record.kind == table_record::layout::fields && record.cells.size() != header_fields_.size())
        row_.notes.push_back(
            {weight::row, "",
             fmt::format("有 {} 个字段，表头有 {} 个", record.cells.size(), header_fields_.size())});
    else
        map_table_cells(record);
    for (const table_note& note : record.notes) {
        std::string_view name = note.column ? header_name(*note.column) : std::string_view();
        // A problem counts against a single cell only if its column has a name to report it by;
        // otherwise it counts against the whole row.
        weight what = note.warning ? weight::warning : name.empty() ? weight::row : weight::cell;
        row_.notes.push_back({what, std::string(name), note.text, note.kind});
    }
    return sink_.row(row_) ? next_step::read_on : next_step::stop;
}

void field_stage::map_table_cells(const table_record& record) {
    bool counted = record.kind == table_record::layout::fields;
    for (const table_cell& cell : record.cells) {
        std::size_t field =
            cell.column < header_fields_.size() ? header_fields_[cell.column] : nameless_field;
        if (field == unknown_field || field == attachment_field)
            continue;  // left out, or the header was refused for it
        if (field != nameless_field) {
            add_field(field, {raw_cell::kind::text, cell.text, std::nullopt, false},
                      header_name(cell.column));
        } else if (!counted) {
            // A lettered cell under no name is noted whatever its text and even under
            // skip_unknown. A counted record has a cell for every separator, so there empty ones
            // pass.
            row_.notes.push_back({weight::row, "", lettered_cell_without_name(cell.column, record.number)});
        } else if (!cell.text.empty() && skip_unknown_) {
            nameless_left_out_ = true;
        } else if (!cell.text.empty()) {
            row_.notes.push_back({weight::cell, "", counted_cell_without_name(cell.column, cell.text)});
        }
    }
}

// The field must be register_field or below column_count. The first value wins and a repeat only
// adds a note. values_ is not cleared between rows: a null pointer in row_ is what marks a field
// as absent.
void field_stage::add_field(std::size_t field, const raw_cell& value, std::string_view name) {
    const raw_cell*& held = field == register_field ? row_.register_file : row_.fields[field];
    if (held) {
        row_.notes.push_back({weight::cell, "", "键" + quoted(name) + "出现了不止一次"});
        return;
    }
    raw_cell& kept = field == register_field ? register_value_ : values_[field];
    kept = value;
    held = &kept;
}

bool field_stage::row(const keyed_row& row) {
    row_.number = row.number;
    row_.location = row.location;
    row_.notes = row.notes;
    row_.fields = {};
    row_.register_file = nullptr;
    row_.register_column = false;
    // A row with a note against the whole of it is passed on without cells.
    bool whole = std::all_of(row.notes.begin(), row.notes.end(),
                             [](const raw_note& note) { return note.what != weight::row; });
    if (whole)
        map_keyed_cells(row);
    return sink_.row(row_);
}

// Keys name their fields in the same order, as a rule: the answer for the
// same key at the same place is kept.
void field_stage::map_keyed_cells(const keyed_row& row) {
    // A new place starts as an empty key with no field, which is a valid pair, so the comparison
    // below needs no special case for it.
    if (recent_keys_.size() < row.cells.size())
        recent_keys_.resize(row.cells.size(), {std::string(), unknown_field});
    std::size_t keys = 0;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        auto& [known, field] = recent_keys_[c];
        if (known != row.cells[c].key) {
            known = row.cells[c].key;
            field = field_of(known);
        }
        // Counts all keys before any is mapped, so that an overlong object yields one note instead
        // of one for each key. The register's and the attachments' keys are free, as are unknown
        // ones under skip_unknown; repeated keys count each time.
        keys += field != register_field && field != attachment_field &&
                (!skip_unknown_ || field != unknown_field);
    }
    if (keys > column_count) {
        row_.notes.push_back(
            {weight::input, "",
             fmt::format("有 {} 个键，一份简历最多 {} 个（slot、id 和每项文字），这不像一份简历文件；"
                         "不再检查，什么都没有写入",
                         keys, column_count)});
        return;
    }
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const keyed_cell& cell = row.cells[c];
        std::size_t field = recent_keys_[c].second;
        if (field == attachment_field)
            continue;
        if (field != unknown_field)
            add_field(field, cell.value, cell.key);
        else if (skip_unknown_)
            left_out_name(cell.key);
        else
            row_.notes.push_back(
                {weight::cell, "", "未知的键" + quoted(cell.key) + "（不要的键可用 --skip-unknown 略去）"});
    }
}

// Names gather over the whole input. The 41st different name is not stored but sets more_unknown_,
// so the list and the search through it stay short.
void field_stage::left_out_name(std::string_view name) {
    if (std::find(unknown_.begin(), unknown_.end(), name) != unknown_.end())
        return;
    if (unknown_.size() < listed_names)
        unknown_.emplace_back(name);
    else
        more_unknown_ = true;
}

std::string field_stage::left_out_list() const {
    std::string list;
    for (const std::string& name : unknown_)
        list += (list.empty() ? "" : "、") + quoted(name);
    return more_unknown_ ? list + " 等" : list;
}

// For a table the names are left empty here, because header_notes() has already warned of them.
field_stage::left_out field_stage::what_was_left_out() const {
    return {names_ == naming::keys && !unknown_.empty() ? left_out_list() : std::string(),
            nameless_left_out_};
}

}  // namespace jd
