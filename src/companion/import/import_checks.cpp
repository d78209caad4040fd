#include "companion/import/import_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/limits.h"
#include "companion/masking.h"
#include "companion/messages.h"
#include "companion/registers.h"
#include "companion/same_person.h"
#include "companion/text/blanks.h"
#include "companion/text/dates.h"
#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"
#include "record/categories.h"

namespace jd {
namespace {

// How many of the other registers that a 数据文件 column names are listed.
constexpr std::size_t listed_registers = 10;

// An input that has this many problems is no file of resumes at all.
constexpr std::size_t problem_limit = 1000;

// Digits with an optional sign, blanks around them, and nothing else; too
// large for 64 bits is an integer without a value.
std::optional<long long> text_integer(std::string_view text, bool& integer) {
    text = trimmed(text);
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    integer = !digits.empty() &&
              std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!integer)
        return std::nullopt;
    return whole_number<long long>(text.substr(text[0] == '+' ? 1 : 0));  // from_chars takes no plus
}

// The number a text of full-width digits (０-９, with a full-width or plain
// sign) would be in plain digits; none for any other text.
std::optional<std::string> from_full_width(std::string_view text) {
    constexpr std::string_view lead = "\xef\xbc";  // U+FF00-FF3F: full-width ASCII
    text = trimmed(text);
    std::string plain;
    while (!text.empty()) {
        if (text.substr(0, 2) != lead || text.size() < 3)
            break;
        auto last = static_cast<unsigned char>(text[2]);
        bool digit = last >= 0x90 && last <= 0x99;
        bool sign = (last == 0x8b || last == 0x8d) && plain.empty();  // ＋ －
        if (!digit && !sign)
            break;
        plain += digit ? static_cast<char>('0' + (last - 0x90)) : last == 0x8b ? '+' : '-';
        text.remove_prefix(3);
    }
    if (!text.empty() || plain.empty() || plain.back() == '+' || plain.back() == '-')
        return std::nullopt;
    return plain;
}

std::string size_of(std::string_view text) {
    return fmt::format("{} 个字，{} 字节", characters(text), text.size());
}

// A number as a spreadsheet writes it when its digits do not fit the
// column: 1.38E+10, 1.38e+10.
bool in_scientific_notation(std::string_view text) {
    auto digits = [&](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        return end - at;
    };
    std::size_t at = digits(0);
    if (at == 0)
        return false;
    if (at < text.size() && text[at] == '.')
        at += 1 + digits(at + 1);
    if (at + 1 >= text.size() || (text[at] != 'E' && text[at] != 'e') || text[at + 1] != '+')
        return false;
    std::size_t power = digits(at + 2);
    return power > 0 && at + 2 + power == text.size();
}

// Each CR LF, LF or CR as one space.
std::string joined_lines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
        i += crlf ? 1 : 0;
    }
    return out;
}

// Most texts are text that fits and holds nothing to change or say: they
// are copied as they are, without a call to the checks that say things.
bool plain_text(const raw_cell& cell, std::size_t width, bool join_lines) {
    std::string_view text = cell.text;
    return cell.type == raw_cell::kind::text && text.size() < width &&
           text.find('\0') == std::string_view::npos && text.find('\n') == std::string_view::npos &&
           (!join_lines || text.find('\r') == std::string_view::npos) && blanks_before(text) == 0 &&
           blanks_after(text) == 0 && (cell.utf8 || is_utf8(text));
}

// The name of the statistics' category that the text is but for the
// blanks around it, if the field is one the statistics count by.
std::optional<std::string_view> category_around(const text_field& field, std::string_view text) {
    std::string_view inner = trimmed(text);
    if (&field == &education_levels.field)
        for (std::string_view name : education_levels.names)
            if (inner == name)
                return name;
    if (&field == &job_intentions.field)
        for (std::string_view name : job_intentions.names)
            if (inner == name)
                return name;
    return std::nullopt;
}

// "前面有空格，后面有制表符": the blanks around the text.
std::string blanks_around(std::string_view text) {
    std::size_t before = blanks_before(text);
    std::size_t after = blanks_after(text);
    std::string said;
    if (before > 0)
        said += "前面有" + std::string(blank_name(text.substr(0, before)));
    if (after > 0)
        said += (said.empty() ? "后面有" : "，后面有") +
                std::string(blank_name(text.substr(text.size() - after)));
    return said;
}

using kind = import_message::kind;

const table& empty_table() {
    static const table empty{};
    return empty;
}

}  // namespace

const std::size_t* id_places::find(std::int32_t id) const {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), std::pair(id, std::size_t{0}));
    return at != entries_.end() && at->first == id ? &at->second : nullptr;
}

void id_places::add(std::int32_t id, std::size_t place) {
    if (full())
        return;
    auto at = std::lower_bound(entries_.begin(), entries_.end(), std::pair(id, std::size_t{0}));
    if (at == entries_.end() || at->first != id)
        entries_.insert(at, {id, place});
}

// What one row yields once checked.
struct import_checks::checked_row {
    std::optional<std::int32_t> id;
    std::optional<int> slot;
    struct person& record;  // the texts, each followed by zeros
};

import_checks::import_checks(check_settings settings)
    : settings_(std::move(settings)),
      base_(settings_.base ? *settings_.base : empty_table()),
      base_ids_(base_) {
    bool keys = settings_.rows == check_settings::shape::objects;
    const column& id = resume_columns[id_column];
    const column& slot = resume_columns[slot_column];
    names_ = {settings_.source, keys ? id.key : id.label, keys ? slot.key : slot.label};
    kept_.reserve(slot_count);  // never moved as it fills
}

std::string_view import_checks::name_of(std::size_t field) const {
    const column& named = resume_columns[field];
    return settings_.rows == check_settings::shape::objects ? named.key : named.label;
}

std::string import_checks::line(std::size_t number) const {
    return number == 0 ? names_.source : fmt::format("{}:{}", names_.source, number);
}

void import_checks::reading(std::string_view sheet) {
    sheet_ = sheet;
    names_.source = settings_.source + "（工作表“" + std::string(sheet) + "”）";
}

const import_messages& import_checks::input_warning(const std::string& text) {
    said_.clear();
    warning(settings_.source, "", text);
    return said_;
}

const import_messages& import_checks::skipped(std::size_t header_number,
                                              const std::vector<std::size_t>& numbers) {
    said_.clear();
    std::string list;
    for (std::size_t number : numbers)
        list += fmt::format("{}{}", list.empty() ? "" : "、", number);
    warning(line(header_number), "",
            "表头是第一个有“" + std::string(id_label) + "”这一格的行：略去了它上面的第 " + list + " 行");
    return said_;
}

void import_checks::problem(std::string_view at, std::string_view column, std::string_view text) {
    ++problems_;
    said_.push_back(message_at(kind::problem, at, column, text));
}

void import_checks::warning(std::string_view at, std::string_view column, std::string_view text,
                            std::string_view kind) {
    if (!kind.empty() && !settings_.all) {
        auto counted =
            std::find_if(warned_.begin(), warned_.end(), [&](const auto& one) { return one.first == kind; });
        if (counted == warned_.end())
            counted = warned_.insert(warned_.end(), {kind, 0});
        if (++counted->second > listed_at_most)
            return;
    }
    said_.push_back(message_at(kind::warning, at, column, text));
}

bool import_checks::enough_problems() {
    if (problems_ < problem_limit)
        return false;
    said_.push_back(
        {kind::verdict, fmt::format("{}: 已有 {} 处问题，这不像一份简历文件；不再检查，什么都没有写入",
                                    settings_.source, problems_)});
    stopped_ = true;
    return true;
}

// Where the row is, kept for the messages about a later row.
std::size_t import_checks::seen_at(const raw_row& row) {
    seen_.push_back(where(row));
    return seen_.size() - 1;
}

const import_messages& import_checks::input_problem(std::size_t number, const std::string& text) {
    said_.clear();
    problem(line(number), "", text);
    return said_;
}

const import_messages& import_checks::header(std::size_t number, const std::vector<raw_note>& notes) {
    said_.clear();
    std::size_t before = problems_;
    std::string at = line(number);
    for (const raw_note& note : notes) {
        if (is_warning(note))
            warning(at, "", note.text);
        else
            problem(at, "", note.text);
        if (enough_problems())
            return said_;
    }
    header_refused_ = problems_ != before;
    return said_;
}

// A table's row whose register's columns are all empty: a template's row
// not filled in (序号 filled down, say), passed over.
namespace {
bool empty_row(const raw_row& row) {
    return row.notes.empty() && std::all_of(row.fields.begin(), row.fields.end(), [](const raw_cell* cell) {
               return !cell || trimmed(cell->text).empty();
           });
}
}  // namespace

const import_messages& import_checks::row(const raw_row& row) {
    said_.clear();
    if (settings_.rows == check_settings::shape::table && empty_row(row)) {
        ++empty_rows_;
        return said_;
    }
    if (!taken_here(row))
        return said_;
    ++taken_;
    bool whole = true;
    for (const raw_note& note : row.notes) {
        if (is_warning(note))
            warning(where(row), note.column, note.text, note.kind);
        else
            problem(where(row), note.column, note.text);
        whole = whole && (is_warning(note) || note.what == raw_note::weight::cell);
        stopped_ = stopped_ || note.what == raw_note::weight::input;
    }
    // The texts go straight into the record kept, while the row may yet be
    // kept; it goes again when the row brings a problem or has no id.
    bool keeping = problems_ == 0 && kept_.size() < slot_count;
    checked_row one{std::nullopt, std::nullopt, keeping ? kept_.emplace_back().record : unkept_};
    if (whole) {
        check_cells(row, one);
        check_places(row, one);
    }
    if (keeping && one.id && problems_ == 0) {
        kept_.back().record.id = *one.id;
        kept_.back().slot = one.slot;
        kept_.back().location = where(row);
    } else if (keeping) {
        kept_.pop_back();
    }
    if (!stopped_)
        enough_problems();
    return said_;
}

const text_field& birth_date_field() { return text_field_at<offsetof(struct person, born)>(); }

// The cell's date on the register's template (--dates), in a cell that
// says it is UTF-8; the cell's kind other when it is no date to rewrite.
raw_cell import_checks::as_date(const raw_cell& cell) {
    std::optional<std::string> date =
        cell.type == raw_cell::kind::text ? register_date(cell.text) : std::optional<std::string>();
    if (!date || *date == cell.text)
        return {raw_cell::kind::other, {}, std::nullopt, false};
    ++dates_;
    date_ = std::move(*date);
    return {raw_cell::kind::text, date_, std::nullopt, true};
}

void import_checks::check_cells(const raw_row& row, checked_row& out) {
    if (const raw_cell* slot = row.fields[slot_column])
        check_slot(row, *slot, out);
    check_id(row, row.fields[id_column], out);
    const text_field& phone = text_field_at<offsetof(struct person, number)>();
    check_masks(row);
    for (std::size_t f = 0; f < text_count; ++f) {
        const raw_cell* cell = row.fields[first_text_column + f];
        raw_cell rewritten;
        if (cell && settings_.dates && &text_fields[f] == &birth_date_field() &&
            (rewritten = as_date(*cell)).utf8)
            cell = &rewritten;
        if (cell && &text_fields[f] == &phone && in_scientific_notation(cell->text))
            warning(where(row), std::string(name_of(first_text_column + f)) + " " + shown_value(cell->text),
                    "像是电子表格把号码变成了数字：后面的位已经丢了（在电子表格里把这一列设成文本格式，再重新"
                    "输入号码）",
                    "像是数字的号码");
        if (cell && plain_text(*cell, text_fields[f].width, settings_.join_lines))
            std::memcpy(bytes_of(out.record, text_fields[f]), cell->text.data(), cell->text.size());
        else if (cell)
            check_text(row, *cell, f, out);
    }
}

namespace {

// A number from a cell: of JSON, only an integer; of a table, a text of
// digits. Sets integer when it is one; the value when it fits in 64 bits.
std::optional<long long> integer_of(const raw_cell& cell, bool typed, bool& integer) {
    if (!typed || cell.type == raw_cell::kind::text) {
        if (typed) {
            integer = false;
            return std::nullopt;
        }
        return text_integer(cell.text, integer);
    }
    integer = cell.type == raw_cell::kind::integer;
    return integer ? cell.integer : std::nullopt;
}

// A cell's column with its value, as a message names what it refuses:
// 编号 "x", id 12; the column alone for a value it cannot show (a JSON
// number with a fraction, true, null).
std::string valued(std::string_view column, const raw_cell& cell) {
    if (cell.type == raw_cell::kind::text)
        return std::string(column) + " " + shown_value(cell.text);
    if (cell.type == raw_cell::kind::integer && cell.integer)
        return fmt::format("{} {}", column, *cell.integer);
    return std::string(column);
}

// Why a number is refused when it is no integer: full-width digits are
// named as such.
std::string not_an_integer(const raw_cell& cell) {
    std::optional<std::string> plain =
        cell.type == raw_cell::kind::text ? from_full_width(cell.text) : std::nullopt;
    return plain ? "是全角数字，要写成半角数字 " + *plain : std::string("不是整数");
}

}  // namespace

void import_checks::check_id(const raw_row& row, const raw_cell* cell, checked_row& out) {
    bool typed = settings_.rows == check_settings::shape::objects;
    if (!cell && typed) {
        problem(where(row), "", "缺少 id");
        return;
    }
    if (!cell || (!typed && trimmed(cell->text).empty())) {
        problem(where(row), id_label, "缺少编号");
        return;
    }
    bool integer = false;
    std::optional<long long> value = integer_of(*cell, typed, integer);
    if (!integer)
        problem(where(row), valued(names_.id, *cell), not_an_integer(*cell));
    else if (!value || *value < INT32_MIN || *value > INT32_MAX)
        problem(where(row), valued(names_.id, *cell),
                fmt::format("超出范围：编号最小 {}，最大 {}", INT32_MIN, INT32_MAX));
    else if (*value == 0)
        problem(where(row), valued(names_.id, *cell), "不能为 0（0 表示空位）");
    else
        out.id = static_cast<std::int32_t>(*value);
}

void import_checks::check_slot(const raw_row& row, const raw_cell& cell, checked_row& out) {
    bool typed = settings_.rows == check_settings::shape::objects;
    if (!typed && trimmed(cell.text).empty())
        return;
    bool integer = false;
    std::optional<long long> value = integer_of(cell, typed, integer);
    if (!integer)
        problem(where(row), valued(names_.slot, cell), not_an_integer(cell));
    else if (!value || *value < 1 || *value > slot_count)
        problem(where(row), valued(names_.slot, cell), fmt::format("超出 1-{} 的范围", slot_count));
    else
        out.slot = static_cast<int>(*value - 1);
}

void import_checks::check_text(const raw_row& row, const raw_cell& cell, std::size_t field,
                               checked_row& out) {
    if (settings_.rows == check_settings::shape::objects && cell.type != raw_cell::kind::text) {
        problem(where(row), name_of(first_text_column + field), "不是字符串");
        return;
    }
    std::string joined;
    std::string_view text = cell.text;
    if (settings_.join_lines && text.find_first_of("\r\n") != std::string_view::npos)
        text = joined = joined_lines(text);
    bool trim_changed = settings_.trim && trimmed(text).size() < text.size();
    if (trim_changed)
        text = trimmed(text);
    trimmed_ += trim_changed ? 1U : 0U;
    auto named = [&] { return std::string(name_of(first_text_column + field)) + " " + shown_value(text); };
    const text_field& into = text_fields[field];
    bool counted_by = &into == &education_levels.field || &into == &job_intentions.field;
    if (counted_by && trimmed(text).size() < text.size()) {
        std::optional<std::string_view> name = category_around(into, text);
        warning(where(row), named(),
                "统计不会计入：" + blanks_around(text) + "（" +
                    (name ? "去掉就是“" + std::string(*name) + "”；" : std::string()) +
                    "--trim 去掉每项文字前后的空白）",
                "统计不会计入");
    }
    std::size_t fits = into.width - 1;
    // All that is wrong with the text, said in one problem: a remark
    // wrapped in its cell is often too long as well.
    std::string faults;
    auto fault = [&](const std::string& what) { faults += (faults.empty() ? "" : "；") + what; };
    if (text.find('\0') != std::string_view::npos)
        fault("含有 NUL 字节，登记程序存不下");
    if (text.find('\n') != std::string_view::npos)
        fault("含有换行符，登记程序存不下（--join-lines 可把换行换成空格）");
    if (!is_utf8(text) && !is_utf8_cut_at_end(text))
        fault("不是有效的 UTF-8（文件若是 GBK 等编码，用 --encoding 指明）");
    if (text.size() > fits && !settings_.cut) {
        std::optional<std::string> date = &into == &birth_date_field() ? register_date(text) : std::nullopt;
        fault(fmt::format("{} 个字（{} 字节），", characters(text), text.size()) + capacity_of(into) +
              (date ? "；登记程序的日期写法是 1990.05.01 这样（这一个是 " + *date +
                          "），--dates 把出生年月日改写成这样"
                    : "；--cut 可按整字截短"));
    }
    if (!faults.empty()) {
        problem(where(row), named(), faults);
        return;
    }
    if (text.size() <= fits) {
        std::memcpy(bytes_of(out.record, into), text.data(), text.size());
        return;
    }
    std::string before = named();
    text = whole_characters(text, fits);
    if (settings_.trim && trimmed(text).size() < text.size()) {  // the cut ended on a blank inside the text
        trimmed_ += trim_changed ? 0U : 1U;
        text = trimmed(text);
    }
    std::memcpy(bytes_of(out.record, into), text.data(), text.size());
    warning(where(row), before, "已截为 " + shown_value(text) + "（" + size_of(text) + "）", "截短");
}

// Ids and slots, each at most once, and not where the target has them.
void import_checks::check_places(const raw_row& row, const checked_row& one) {
    std::string_view id_name = names_.id;
    std::string_view slot_name = names_.slot;
    if (one.id) {
        const std::size_t* first = ids_.find(*one.id);
        int held = settings_.base ? base_slot_of(*one.id) : -1;
        if (first)
            problem(where(row), id_name, fmt::format("编号 {} 已在 {} 出现", *one.id, seen_[*first]));
        else if (held >= 0)
            clash(row, id_name, id_in_target(*one.id, held));
        else if (!ids_.full())
            ids_.add(*one.id, seen_at(row));
    }
    if (one.slot) {
        std::optional<std::size_t>& first = slot_rows_[static_cast<std::size_t>(*one.slot)];
        if (first)
            problem(where(row), slot_name, fmt::format("位置 {} 已在 {} 指定", *one.slot + 1, seen_[*first]));
        else if (!is_empty(base_[*one.slot]))
            clash(row, slot_name, slot_taken_in_target(*one.slot));
        else
            first = seen_at(row);
        named_free_ += is_empty(base_[*one.slot]) ? 1U : 0U;
    } else {
        ++unplaced_;
    }
}

// The ids and slots the target holds already, and the two ways on: the
// slots left out to merge, which keeps the target's resumes, or --replace,
// which keeps none of them.
std::string import_checks::clashes_said(std::size_t held) const {
    std::string said = fmt::format("有 {} 处编号或位置是目标文件里已有的", clashes_);
    if (clashes_ > listed_at_most)
        said += fmt::format("（上面列出前 {} 处）", listed_at_most);
    if (slot_clashes_ > 0)
        said += fmt::format("；要保留目标里的 {} 份简历、把输入的放进空位，删掉输入的“{}”列再导入", held,
                            names_.slot);
    return said + fmt::format(
                      "；输入若是这个数据文件导出后改过的，用 --replace：它把输入当作整个登记表，"
                      "目标里的 {} 份都换掉",
                      held);
}

// An id or a slot that the target holds already: a problem, listed while
// there are few, then only counted.
void import_checks::clash(const raw_row& row, std::string_view column, std::string_view text) {
    slot_clashes_ += column == names_.slot ? 1U : 0U;
    if (++clashes_ <= listed_at_most)
        problem(where(row), column, text);
    else
        ++problems_;
}

int import_checks::base_slot_of(std::int32_t id) const { return base_ids_.slot_of(id); }

const import_messages& import_checks::finish(const field_stage::left_out& stage) {
    said_.clear();
    finished_ = true;
    if (stopped_)
        return said_;
    if (problems_ == 0)
        same_person_warnings();
    for (const auto& [kind, count] : warned_)
        if (count > listed_at_most)
            warning(settings_.source, "",
                    fmt::format("“{}”的警告还有 {} 条没有列出（上面列出前 {} 条；--all 列出全部）", kind,
                                count - listed_at_most, listed_at_most));
    if (!stage.unknown_keys.empty())
        warning(settings_.source, "", "略去了不是登记程序的键：" + stage.unknown_keys);
    if (trimmed_ > 0)
        warning(settings_.source, "", fmt::format("--trim 去掉了 {} 项文字前后的空白", trimmed_));
    if (empty_rows_ > 0)
        warning(settings_.source, "",
                fmt::format("略过了 {} 行：登记程序的列都是空的（表格模板里没填的行）", empty_rows_));
    if (dates_ > 0)
        warning(settings_.source, "",
                fmt::format("--dates 把 {} 个{}改写成了登记程序的写法（如 1990.05.01）", dates_,
                            birth_date_field().label));
    auto free = static_cast<std::size_t>(free_slots(base_));
    std::size_t held = slot_count - free;
    free -= std::min(free, named_free_);
    if (stage.nameless)
        warning(settings_.source, "", "略去了表头里没有列名的列里的内容");
    if (registers_.left() > 0)
        warning(settings_.source, "", left_for_others());
    if (unplaced_ > free)
        problem(settings_.source, "",
                too_few_free_slots(unplaced_, free) +
                    (taken_ > slot_count && !register_column_
                         ? fmt::format("；一个数据文件最多放 {} 份简历：输入里加一列“{}”写明每行的数据文件，"
                                       "再对每个数据文件各 import --into 一次",
                                       slot_count, file_column.label)
                         : ""));
    if (clashes_ > 0)
        warning(settings_.source, "", clashes_said(held));
    if (problems_ > 0)
        said_.push_back(refusal(problems_));
    return said_;
}

// The rows, or a row and a resume of the target, that may be one person:
// one phone number or e-mail address, compared as check compares them.
void import_checks::same_person_warnings() {
    const text_field& phone = text_field_at<offsetof(struct person, number)>();
    const text_field& email = text_field_at<offsetof(struct person, email)>();
    std::vector<contact> people;
    std::vector<int> base_slots;  // of the first of people, the target's resumes
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(base_[k])) {
            people.push_back({text_of(base_[k], phone), text_of(base_[k], email)});
            base_slots.push_back(k);
        }
    for (const kept_row& row : kept_)
        people.push_back({text_of(row.record, phone), text_of(row.record, email)});
    auto with_a_row = [&](const std::vector<std::size_t>& group) {
        return group.back() >= base_slots.size();
    };
    for (const person_group& one : same_people(people, with_a_row)) {
        std::string line = shared_values(people[one.members[0]], one);
        line += held_alike(people, one) ? " 相同" : alike_as(one);
        line += fmt::format("的简历有 {} 份：", one.members.size());
        for (std::size_t n = 0; n < one.members.size(); ++n) {
            std::size_t at = one.members[n];
            line += n > 0 ? "；" : "";
            if (at < base_slots.size())
                line += shown(settings_.target) + " " + jd::where(base_slots[at], base_[base_slots[at]]);
            else
                line += kept_[at - base_slots.size()].location;
        }
        warning(settings_.source, "", line + "（可能是同一个人录入了两次）", "可能是同一个人");
    }
}

register_filter::names register_filter::of(const std::string& target, std::string_view value) {
    for (const auto& [text, verdict] : known_)
        if (text == value)
            return verdict;
    std::string path(value);
    names verdict = value.empty()                  ? names::nothing
                    : same_data_file(path, target) ? names::target
                    : is_existing_data_file(path)  ? names::other
                                                   : names::nothing;
    constexpr std::size_t remembered = 64;  // more registers than an office has
    if (known_.size() < remembered)
        known_.emplace_back(path, verdict);
    return verdict;
}

void register_filter::leave(std::string_view value) {
    ++left_;
    auto named =
        std::find_if(others_.begin(), others_.end(), [&](const auto& one) { return one.first == value; });
    if (named != others_.end())
        ++named->second;
    else
        others_.emplace_back(value, 1);
}

// Of an input with a 数据文件 column, whether the row names the target: a
// row of another register is counted and left, unchecked; one that names
// no register is a problem.
bool import_checks::taken_here(const raw_row& row) {
    if (!row.register_file && !row.register_column)
        return true;
    register_column_ = true;
    const raw_cell* named = row.register_file;
    std::string_view value = named && named->type == raw_cell::kind::text ? trimmed(named->text) : "";
    bool keys = settings_.rows == check_settings::shape::objects;
    std::string column(keys ? file_column.key : file_column.label);
    switch (registers_.of(settings_.target, value)) {
    case register_filter::names::target: return true;
    case register_filter::names::other: registers_.leave(value); return false;
    case register_filter::names::nothing: break;
    }
    if (value.empty())
        problem(where(row), column,
                "没有写明数据文件：填上这一行要导入的数据文件，例如 " + shown(settings_.target));
    else
        problem(
            where(row), column + " " + shown_value(value),
            with_facts("不是已有的数据文件（数据文件是 {image_bytes} 字节的普通文件；相对的路径从运行 import "
                       "的文件夹算起，和 export 时一样：在 export 所在的文件夹里运行 import）"));
    enough_problems();
    return false;
}

// Names, phones, e-mails and birth dates that hold a mask's marks are the
// masked output of show, export or report: taken, they would overwrite the
// real ones. One problem a row, naming its fields.
void import_checks::check_masks(const raw_row& row) {
    std::string marked;
    for (std::size_t f = 0; f < text_count; ++f) {
        const raw_cell* cell = row.fields[first_text_column + f];
        if (cell && cell->type == raw_cell::kind::text &&
            cell->text.find(mask_mark) != std::string_view::npos && is_maskable(text_fields[f]))
            marked += (marked.empty() ? "" : "、") + std::string(name_of(first_text_column + f)) + " " +
                      shown_value(cell->text);
    }
    if (marked.empty())
        return;
    if (settings_.masked_values)
        warning(where(row), "", marked + " 含有遮盖的标记 *：--force 仍然导入");
    else
        problem(where(row), "",
                marked +
                    " 含有遮盖的标记 *，像是 --mask 的输出：导入会用它盖掉真实的内容。"
                    "从没有遮盖的输出导回；确实要这样写入就加 --force");
}

std::string import_checks::left_for_others() const {
    std::string list;
    const auto& others = registers_.others();
    for (std::size_t n = 0; n < others.size() && n < listed_registers; ++n)
        list += fmt::format("{}{} {} 行", n > 0 ? "、" : "", shown(others[n].first), others[n].second);
    if (others.size() > listed_registers)
        list += " 等";
    return fmt::format(
        "另有 {} 行属于别的数据文件（{}），没有导入也没有检查：每个数据文件各用一次 import --into 导回",
        registers_.left(), list);
}

bool checking_sink::header(std::size_t number, const std::vector<raw_note>& notes) {
    tell(checks_.header(number, notes));
    return checks_.wants_more();
}

bool checking_sink::row(const raw_row& row) {
    tell(checks_.row(row));
    return checks_.wants_more();
}

void checking_sink::input_problem(std::size_t number, const std::string& text) {
    tell(checks_.input_problem(number, text));
}

bool checking_sink::finish(const field_stage::left_out& stage) {
    tell(checks_.finish(stage));
    return checks_.accepted();
}

void checking_sink::tell(const import_messages& messages) const {
    for (const import_message& message : messages)
        tell_(message);
}

}  // namespace jd
