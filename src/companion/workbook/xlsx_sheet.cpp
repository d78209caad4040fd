#include "companion/workbook/xlsx_sheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "companion/limits.h"
#include "companion/messages.h"
#include "companion/readers/field_stage.h"
#include "companion/text/whole_number.h"
#include "companion/workbook/xlsx_values.h"

namespace jd {
namespace {

constexpr std::size_t max_shared_strings = 200000;  // a full register has 3,400 cells
constexpr std::size_t max_row = 1048576;            // a sheet's last row

// What a message quotes of a value that may be of any length.
std::string cut_short(std::string_view value) {
    constexpr std::size_t quoted = 32;
    return value.size() <= quoted ? std::string(value) : std::string(value.substr(0, quoted)) + "…";
}

// The text of a string item (a shared <si>, an inline <is>): its <t>, or
// the <t> of its rich-text runs joined; phonetic runs (<rPh>) are left out.
class string_item {
public:
    void start(std::string_view name) {
        if (name == "rPh")
            ++phonetic_;
        else if (name == "t" && phonetic_ == 0)
            in_text_ = true;
    }
    void end(std::string_view name) {
        if (name == "rPh")
            --phonetic_;
        else if (name == "t")
            in_text_ = false;
    }
    // False when the text has grown beyond what any cell may hold.
    bool text(std::string_view data) {
        if (in_text_)
            stored_.append(data);
        return stored_.size() <= row_byte_limit;
    }
    std::string take() {
        std::string out = unescaped_text(stored_);
        stored_.clear();
        return out;
    }

private:
    std::string stored_;
    int phonetic_ = 0;
    bool in_text_ = false;
};

refusal too_long(std::size_t row, const std::string& where) {
    return {row, where + with_facts(" 超过 {row_kb} KB：不像一份简历表")};
}

class shared_strings_handler : public xml_handler {
public:
    void start(std::string_view name, const char** /*attributes*/) override {
        if (name == "si" && strings_.size() == max_shared_strings)
            refuse({0, fmt::format("工作簿的共享字符串超过 {} 个：不像一份简历表", max_shared_strings)});
        item_.start(name);
    }
    void end(std::string_view name) override {
        item_.end(name);
        if (name == "si")
            strings_.push_back(item_.take());
    }
    void text(std::string_view data) override {
        if (!item_.text(data))
            refuse(too_long(0, fmt::format("共享字符串 {}", strings_.size())));
    }

    std::vector<std::string> take_strings() { return std::move(strings_); }

private:
    std::vector<std::string> strings_;
    string_item item_;
};

const number_format& format_of(const cell_context& context, std::size_t style) {
    const cell_styles& known = context.styles;
    return style < known.styles.size() ? known.formats[known.styles[style]] : context.general;
}

// One cell as the sheet holds it.
struct cell {
    int column = 0;
    std::string type;  // the t attribute: s, str, inlineStr, b, e, d, n or none
    std::size_t style = 0;
    bool formula = false;
    std::string formula_start;  // the formula's first bytes
    bool has_value = false;
    std::string value;  // the <v>
    std::string inline_text;
};

// What a cell says as text, and what a reader must tell about it.
struct cell_text {
    std::string text;
    std::string note;  // empty when there is nothing to tell
    bool warning = false;
    std::string_view kind = {};  // of a warning, to count them by
};

cell_text problem(const std::string& at, const std::string& what) { return {"", at + " " + what, false}; }

// A spreadsheet turns a typed date into one of its own: the register keeps
// dates as text, so the cell is read as the date it shows, on the
// register's template, with a warning. Setting the column to text
// afterwards would show the date's serial: the advice is to type it again.
cell_text date_cell(const std::string& at, const std::string& date) {
    return {date,
            at + " 是电子表格的日期，按登记程序的写法读作 " + date +
                "（要原样保留，在设成文本格式的列里按登记程序的写法重新输入，如 1990.05.01；"
                "或用 yyyy.mm.dd 这样的日期格式）",
            true, "电子表格的日期"};
}

// The smallest whole number that a spreadsheet's number cannot hold with
// every digit: 2^53. It keeps some 15 significant digits.
constexpr double first_inexact = 9007199254740992.0;

// A number as a spreadsheet shows it in General format when its digits do
// not fit: 15 significant digits and an exponent, 4.20102199005011E+17.
std::string scientific_shown(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.14E", value);
    std::string shown = text.data();
    std::size_t e = shown.find('E');
    std::size_t last = shown.find_last_not_of('0', e - 1);
    shown.erase(shown[last] == '.' ? last : last + 1, e - (shown[last] == '.' ? last : last + 1));
    return shown;
}
// TRUE or FALSE typed into LibreOffice: a boolean cell that it keeps as
// the formula TRUE() or FALSE(); read as the value, not as a formula.
bool typed_truth(const cell& one) {
    return one.type == "b" && (one.formula_start == "TRUE()" || one.formula_start == "FALSE()");
}

cell_text number_cell(const cell& one, const cell_context& context, const std::string& at) {
    std::optional<double> value = whole_number<double>(one.value);
    if (!value || !std::isfinite(*value))
        return problem(at, "的数值“" + one.value + "”不是数字");
    const number_format& format = format_of(context, one.style);
    if ((format.general() || format.text()) && std::fabs(*value) >= first_inexact &&
        std::trunc(*value) == *value)
        return problem(
            at,
            "的数字 " + scientific_shown(*value) +
                " 超出了电子表格的数字能存下的位数（约 15 位），后面的数字已经丢了：把这一列设成文本格式，"
                "再重新输入（身份证号之类的号码要当作文字输入）");
    shown_number shown = format.show(*value, context.from_1904);
    if (shown.how == shown_number::kind::date)
        return date_cell(at, shown.text);
    if (format.text())
        return {shown.text,
                at + " 是文本格式里的数字，按显示的读作 " + shown.text +
                    "（设成文本格式之前输入的日期显示成这样的序号：日期要按登记程序的写法重新输入，如 "
                    "1990.05.01）",
                true, "文本格式里的数字"};
    if (shown.how == shown_number::kind::not_shown)
        return {shown.text,
                at + " 的数字格式“" + format.name() + "”读不出电子表格显示的样子，读作 " + shown.text +
                    "（要原样保留，在电子表格里把这一列设成文本格式）",
                true, "读不出显示样子的数字格式"};
    return {shown.text, "", false};
}

// An ISO date (2020-02-03T09:30:00Z) on the register's template, with its
// time of day when it has one.
std::optional<std::string> iso_date_text(std::string_view stored) {
    auto digits = [&](std::size_t at, std::size_t count) {
        return stored.size() >= at + count && std::all_of(stored.begin() + static_cast<long>(at),
                                                          stored.begin() + static_cast<long>(at + count),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(0, 4) || stored.substr(4, 1) != "-" || !digits(5, 2) || stored.substr(7, 1) != "-" ||
        !digits(8, 2))
        return std::nullopt;
    std::string date = std::string(stored.substr(0, 4)) + "." + std::string(stored.substr(5, 2)) + "." +
                       std::string(stored.substr(8, 2));
    bool timed = stored.substr(10, 1) == "T" && digits(11, 2) && stored.substr(13, 1) == ":" && digits(14, 2);
    if (timed && stored.substr(11, 5) != "00:00")
        date += " " + std::string(stored.substr(11, 5));
    return date;
}

cell_text text_of_cell(const cell& one, const cell_context& context, const std::string& at) {
    const std::string& type = one.type;
    if (type == "inlineStr")
        return {one.inline_text, "", false};
    if (one.formula && one.value.empty() && type != "str")
        return problem(at, "的公式没有保存计算结果：在电子表格程序里打开并保存一次，或把它换成文字");
    if (!one.has_value)
        return {};
    if (type == "s") {
        std::optional<std::size_t> index = whole_number<std::size_t>(one.value);
        if (!index || *index >= context.strings.size())
            return problem(at, "指向不存在的共享字符串“" + one.value + "”");
        return {context.strings[*index], "", false};
    }
    if (type == "str")
        return {unescaped_text(one.value), "", false};
    if (type == "b" && (one.value == "0" || one.value == "1"))
        return {one.value == "1" ? "TRUE" : "FALSE", "", false};
    if (type == "e")
        return problem(at, "是错误值 " + one.value + "：在电子表格里改正后再导入");
    if (type == "d") {
        std::optional<std::string> date = iso_date_text(one.value);
        if (!date)
            return problem(at, "的日期“" + one.value + "”读不懂");
        return date_cell(at, *date);
    }
    if (type.empty() || type == "n")
        return number_cell(one, context, at);
    return problem(at, "的值“" + one.value + "”（类型 " + type + "）读不懂");
}

// The refusal of a workbook that the stage has told the sink already: no text.
const refusal told{0, ""};

// A cell reference's row: 12 for "AB12"; 0 when it has none.
std::size_t row_of_reference(std::string_view reference) {
    std::size_t letters = reference.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (letters == std::string_view::npos)
        return 0;
    std::optional<std::size_t> row = whole_number<std::size_t>(reference.substr(letters));
    return row && *row <= max_row ? *row : 0;
}

// A merged range of cells, C2:C3, as <mergeCells> lists it.
struct merged_range {
    std::size_t first_row = 0;
    std::size_t last_row = 0;
    int first_column = 0;
    int last_column = 0;
    std::string value;  // its first cell's text, once that row is read
};

std::string range_name(const merged_range& range) {
    return fmt::format("{}{}:{}{}", column_letters(range.first_column), range.first_row,
                       column_letters(range.last_column), range.last_row);
}

std::optional<merged_range> merged_range_of(std::string_view reference) {
    std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view first = reference.substr(0, colon);
    std::string_view last = reference.substr(colon + 1);
    merged_range range{row_of_reference(first),
                       row_of_reference(last),
                       column_of_reference(first),
                       column_of_reference(last),
                       {}};
    if (range.first_row == 0 || range.first_column == 0 || range.last_row < range.first_row ||
        range.last_column < range.first_column)
        return std::nullopt;
    return range;
}

// The merged ranges of a sheet, which it lists after its rows: a scan of
// the part that keeps them and nothing of the cells.
class merge_scan : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name == "mergeCell")
            if (std::optional<merged_range> range = merged_range_of(attribute(attributes, "ref")))
                ranges_.push_back(*range);
    }
    void end(std::string_view name) override {
        if (name == "mergeCells")
            halt();
    }
    std::vector<merged_range> take_ranges() {
        std::stable_sort(ranges_.begin(), ranges_.end(), [](const merged_range& a, const merged_range& b) {
            return a.first_row < b.first_row;
        });
        return std::move(ranges_);
    }

private:
    std::vector<merged_range> ranges_;
};

// The worksheet: each row that is not empty handed to the stage as it
// comes, its cells by column.
class sheet_handler : public xml_handler {
public:
    sheet_handler(table_sink& sink, const cell_context& context, bool skip_hidden = false,
                  std::vector<merged_range> merges = {})
        : sink_(sink), context_(context), skip_hidden_(skip_hidden), merges_(std::move(merges)) {}

    void start(std::string_view name, const char** attributes) override {
        if (name == "sheetData")
            in_data_ = true;
        else if (!in_data_ && name == "col" && is_true(attribute(attributes, "hidden")))
            hide_columns(attribute(attributes, "min"), attribute(attributes, "max"));
        else if (in_data_ && name == "row")
            begin_row(attribute(attributes, "r"), is_true(attribute(attributes, "hidden")));
        else if (in_row_ && name == "c")
            begin_cell(attributes);
        else if (in_cell_)
            start_in_cell(name);
    }

    void end(std::string_view name) override {
        if (name == "sheetData") {
            halt();  // what follows the rows is of no use here
        } else if (name == "row" && in_row_) {
            in_row_ = false;
            end_row();
        } else if (name == "c" && in_cell_) {
            end_cell();
        } else if (in_inline_) {
            inline_.end(name);
            if (name == "is") {
                in_inline_ = false;
                cell_.inline_text = inline_.take();
            }
        } else if (name == "v") {
            in_value_ = false;
        } else if (name == "f") {
            in_formula_ = false;
        }
    }

    void text(std::string_view data) override {
        if (in_formula_ && cell_.formula_start.size() < 8)
            cell_.formula_start.append(data.substr(0, 8));
        if (in_value_) {
            cell_.value.append(data);
            if (cell_.value.size() > row_byte_limit)
                refuse(too_long(row_, "单元格 " + reference()));
        } else if (in_inline_ && !inline_.text(data)) {
            refuse(too_long(row_, "单元格 " + reference()));
        }
    }

private:
    std::string reference() const { return fmt::format("{}{}", column_letters(cell_.column), row_); }

    // A row without a number follows the one before, as a spreadsheet
    // shows it; that is where a number that is none is placed too.
    // hidden="1" as Excel writes it, "true" as LibreOffice does.
    static bool is_true(std::string_view value) { return value == "1" || value == "true"; }

    void hide_columns(std::string_view first, std::string_view last) {
        std::optional<std::size_t> from = whole_number<std::size_t>(first);
        std::optional<std::size_t> to = whole_number<std::size_t>(last);
        if (from && to && *from >= 1 && *from <= *to && *to <= static_cast<std::size_t>(last_column))
            for (std::size_t column = *from; column <= *to; ++column)
                hidden_columns_[column - 1] = true;
    }

    void begin_row(std::string_view number, bool hidden) {
        row_hidden_ = hidden;
        std::size_t previous = row_;
        std::optional<std::size_t> given = whole_number<std::size_t>(number);
        if (!number.empty() && (!given || *given == 0))
            return refuse({previous + 1, fmt::format("第 {} 行的行号“{}”不是有效的行号：工作表已损坏",
                                                     previous + 1, cut_short(number))});
        row_ = given.value_or(previous + 1);
        if (row_ > max_row)
            return refuse({previous + 1,
                           fmt::format("第 {} 行超出了工作表的最后一行 {}：工作表已损坏", row_, max_row)});
        if (row_ <= previous)
            return refuse(
                {previous, fmt::format("第 {} 行排在第 {} 行之后：工作表的行不按顺序", row_, previous)});
        in_row_ = true;
        texts_.clear();
        record_.cells.clear();
        notes_.clear();
        column_ = 0;
        row_bytes_ = 0;
    }

    void begin_cell(const char** attributes) {
        std::string_view reference = attribute(attributes, "r");
        int column = reference.empty() ? column_ + 1 : column_of_reference(reference);
        if (column <= column_ || column > last_column)
            return refuse({row_, fmt::format("第 {} 行的单元格{}不按列的顺序，或超出了 XFD 列", row_,
                                             reference.empty() ? "" : "“" + std::string(reference) + "”")});
        column_ = column;
        cell_ = cell{};
        cell_.column = column;
        cell_.type = attribute(attributes, "t");
        cell_.style = whole_number<std::size_t>(attribute(attributes, "s")).value_or(0);
        in_cell_ = true;
    }

    void start_in_cell(std::string_view name) {
        if (in_inline_) {
            inline_.start(name);
        } else if (name == "v") {
            in_value_ = true;
            cell_.has_value = true;
        } else if (name == "f") {
            cell_.formula = true;
            in_formula_ = true;
        } else if (name == "is") {
            in_inline_ = true;
        }
    }

    void end_cell() {
        in_cell_ = false;
        cell_text text = text_of_cell(cell_, context_, "单元格 " + reference());
        if (cell_.formula && !typed_truth(cell_) && !text.text.empty() && (text.note.empty() || text.warning))
            notes_.push_back({true, column_index(),
                              "单元格 " + reference() +
                                  " 是公式，读作它保存的结果（要原样保留公式本身，在电子表格里把这一列设成文"
                                  "本格式再输入）",
                              "公式"});
        if (!text.note.empty())
            notes_.push_back({text.warning, column_index(), std::move(text.note), text.kind});
        row_bytes_ += text.text.size();
        if (row_bytes_ > row_byte_limit)
            return refuse(
                {row_, fmt::format("第 {}", row_) + with_facts(" 行的文字超过 {row_kb} KB：不像一份简历表")});
        if (!text.text.empty()) {
            texts_.push_back(std::move(text.text));
            record_.cells.push_back({column_index(), {}});
        }
    }

    std::size_t column_index() const { return static_cast<std::size_t>(cell_.column - 1); }

    void end_row() {
        bool empty = record_.cells.empty() && notes_.empty();
        take_up_merges();
        if (!empty)
            for (const merged_range& range : open_merges_)
                show_merged(range);
        close_merges();
        if (empty || halted())
            return;  // a row whose cells are all empty is no resume
        if (row_hidden_)
            hidden_rows_.push_back(row_);
        if (row_hidden_ && skip_hidden_)
            return;
        for (const table_cell& cell : record_.cells)
            if (hidden_columns_[cell.column] &&
                std::find(used_hidden_.begin(), used_hidden_.end(), cell.column) == used_hidden_.end())
                used_hidden_.push_back(cell.column);
        record_.number = row_;
        record_.notes = std::move(notes_);
        for (std::size_t c = 0; c < record_.cells.size(); ++c)
            record_.cells[c].text = texts_[c];
        next_step step = sink_.record(record_);
        if (step == next_step::refused)
            refuse(told);
        else if (step == next_step::stop)
            stop();
    }

    // The text of the row's cell in the column (from 1), or empty.
    std::string text_at(int column) const {
        for (std::size_t c = 0; c < record_.cells.size(); ++c)
            if (record_.cells[c].column == static_cast<std::size_t>(column - 1))
                return texts_[c];
        return {};
    }

    // The merged ranges that begin at this row, when it is a data row and
    // their first cell holds something: the rows they cover show that text
    // in their first column, and nothing in the others.
    void take_up_merges() {
        for (; next_merge_ < merges_.size() && merges_[next_merge_].first_row <= row_; ++next_merge_) {
            merged_range& range = merges_[next_merge_];
            if (range.first_row < row_ || !sink_.has_header())
                continue;  // its first row has no cells, or is above the data
            range.value = text_at(range.first_column);
            if (range.value.empty() || (range.last_row == row_ && range.last_column == range.first_column))
                continue;
            held_merge_bytes_ += range.value.size();
            if (held_merge_bytes_ > max_held_merge_bytes)
                return refuse(
                    {row_, fmt::format("第 {} 行：合并单元格的文字共超过 256 KB：不像一份简历表", row_)});
            notes_.push_back(
                {true, static_cast<std::size_t>(range.first_column - 1), merge_warning(range), "合并单元格"});
            open_merges_.push_back(std::move(range));
        }
    }

    static std::string merge_warning(const merged_range& range) {
        std::string first = column_letters(range.first_column);
        std::string said = "单元格 " + range_name(range) + " 是合并的，";
        if (range.last_row > range.first_row)
            said += fmt::format("第 {} 至 {} 行都读作它的值“{}”", range.first_row, range.last_row,
                                cut_short(range.value));
        else
            said += "它的值“" + cut_short(range.value) + "”";
        if (range.last_column > range.first_column)
            said += "，只读进 " + first + " 列";
        return said;
    }

    void show_merged(const merged_range& range) {
        auto first = static_cast<std::size_t>(range.first_column - 1);
        auto last = static_cast<std::size_t>(range.last_column - 1);
        std::size_t c = 0;
        while (c < record_.cells.size() && record_.cells[c].column < first)
            ++c;
        if (c == record_.cells.size() || record_.cells[c].column != first) {
            record_.cells.insert(record_.cells.begin() + static_cast<long>(c), {first, {}});
            texts_.insert(texts_.begin() + static_cast<long>(c), range.value);
        } else {
            texts_[c] = range.value;
        }
        std::size_t end = ++c;
        while (end < record_.cells.size() && record_.cells[end].column <= last)
            ++end;
        record_.cells.erase(record_.cells.begin() + static_cast<long>(c),
                            record_.cells.begin() + static_cast<long>(end));
        texts_.erase(texts_.begin() + static_cast<long>(c), texts_.begin() + static_cast<long>(end));
    }

    void close_merges() {
        auto ended = std::remove_if(open_merges_.begin(), open_merges_.end(),
                                    [&](const merged_range& range) { return range.last_row <= row_; });
        for (auto it = ended; it != open_merges_.end(); ++it)
            held_merge_bytes_ -= it->value.size();
        open_merges_.erase(ended, open_merges_.end());
    }

public:
    bool stopped() const { return stopped_; }

    // What was hidden in the sheet, said once the rows are read.
    void say_hidden(const std::string& sheet) const {
        constexpr std::size_t listed = 20;
        if (!hidden_rows_.empty()) {
            std::string rows;
            for (std::size_t k = 0; k < hidden_rows_.size() && k < listed; ++k)
                rows += fmt::format("{}{}", k == 0 ? "" : "、", hidden_rows_[k]);
            if (hidden_rows_.size() > listed)
                rows += fmt::format(" 等 {} 行", hidden_rows_.size());
            sink_.input_warning(
                sheet + "第 " + rows + " 行是隐藏的（或被筛选掉的）" +
                (skip_hidden_ ? "，按 --skip-hidden 略去了" : "，也读了（--skip-hidden 略去隐藏的行）"));
        }
        if (!used_hidden_.empty()) {
            std::vector<std::size_t> columns = used_hidden_;
            std::sort(columns.begin(), columns.end());
            std::string named;
            for (std::size_t column : columns)
                named += (named.empty() ? "" : "、") + column_letters(static_cast<int>(column) + 1);
            sink_.input_warning(sheet + " " + named + " 列是隐藏的，也读了");
        }
    }

private:
    // The sink asked to stop.
    void stop() {
        stopped_ = true;
        halt();
    }

    table_sink& sink_;
    const cell_context& context_;
    bool in_data_ = false;
    bool in_row_ = false;
    bool in_cell_ = false;
    bool in_value_ = false;
    bool in_formula_ = false;
    bool in_inline_ = false;
    std::size_t row_ = 0;
    int column_ = 0;             // of the row's latest cell
    std::size_t row_bytes_ = 0;  // the texts of the row's cells so far
    cell cell_;
    string_item inline_;
    bool stopped_ = false;      // the sink asked to stop
    bool skip_hidden_ = false;  // hidden rows are left out
    bool row_hidden_ = false;
    std::vector<std::size_t> hidden_rows_;  // the hidden rows that are not empty, by number
    std::vector<bool> hidden_columns_ =
        std::vector<bool>(last_column);     // by index from 0, as <cols> hides them
    std::vector<std::size_t> used_hidden_;  // the hidden columns that hold something
    std::vector<std::string> texts_;        // the row's cells that are not empty
    std::vector<table_note> notes_;
    static constexpr std::size_t max_held_merge_bytes = 256U << 10U;
    std::vector<merged_range> merges_;                             // by their first row
    std::size_t next_merge_ = 0;                                   // the first of merges_ not yet reached
    std::vector<merged_range> open_merges_;                        // those over the rows being read
    std::size_t held_merge_bytes_ = 0;                             // their values' bytes
    table_record record_{table_record::layout::cells, 0, {}, {}};  // the row, its cells' texts in texts_
};

}  // namespace

std::optional<refusal> read_shared_strings(const zip_container& zip, const std::string& part,
                                           std::vector<std::string>& out) {
    shared_strings_handler handler;
    if (std::optional<refusal> why = zip.parse(part, handler))
        return why;
    out = handler.take_strings();
    return std::nullopt;
}

bool told_already(const refusal& why) { return why.text.empty(); }

namespace {

// Takes a sheet's first rows until one is a header.
class header_probe : public table_sink {
public:
    next_step record(const table_record& record) override {
        found_ = std::any_of(record.cells.begin(), record.cells.end(),
                             [](const table_cell& cell) { return names_the_id(cell.text); });
        return found_ || ++rows_ == header_search_rows ? next_step::stop : next_step::read_on;
    }
    next_step end_of_table() override { return next_step::read_on; }
    bool has_header() const override { return found_; }
    void input_problem(std::size_t /*number*/, const std::string& /*text*/) override {}

private:
    bool found_ = false;
    std::size_t rows_ = 0;
};

}  // namespace

bool sheet_has_header(const zip_container& zip, const worksheet& sheet, const cell_context& context) {
    header_probe probe;
    sheet_handler rows(probe, context);
    return !zip.parse(sheet.part, rows) && probe.has_header();
}

std::optional<refusal> read_sheet(const zip_container& zip, const worksheet& sheet,
                                  const cell_context& context, table_sink& sink, bool skip_hidden) {
    merge_scan merges;
    if (std::optional<refusal> why = zip.parse(sheet.part, merges))
        return why;
    sheet_handler rows(sink, context, skip_hidden, merges.take_ranges());
    std::optional<refusal> why = zip.parse(sheet.part, rows);
    if (why)
        return why;
    rows.say_hidden("工作表“" + sheet.name + "”的");
    if (rows.stopped())
        return std::nullopt;
    if (sink.end_of_table() == next_step::refused)
        return told;
    if (!sink.has_header())
        return refusal{0, "工作表“" + sheet.name + "”是空的：第一行应当是列名"};
    return std::nullopt;
}

}  // namespace jd
