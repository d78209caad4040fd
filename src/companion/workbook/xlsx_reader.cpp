#include "companion/workbook/xlsx_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"
#include "companion/workbook/number_format.h"
#include "companion/workbook/xlsx_parts.h"
#include "companion/workbook/xlsx_values.h"
#include "record/text_fields.h"

namespace jd {
namespace {

constexpr std::size_t max_input_bytes = 16U << 20U;  // standard input, which is held in memory
constexpr std::size_t max_shared_strings = 200000;   // a full register has 3,400 cells
constexpr std::size_t max_listed = 4096;             // relationships and sheets, looked up one by one
constexpr std::size_t max_styles = 65536;            // number formats and cell styles
constexpr int max_column = 16384;                    // XFD
// The number format codes read, all told: a workbook has a few KB of them.
constexpr std::size_t max_format_bytes = 256U << 10U;

// What a message quotes of a value that may be of any length.
std::string cut_short(std::string_view value) {
    constexpr std::size_t quoted = 32;
    return value.size() <= quoted ? std::string(value) : std::string(value.substr(0, quoted)) + "…";
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// How a workbook's parts name each other: relative to the naming part's
// folder, or from the root with a leading slash.
std::string target_part(const std::string& from, std::string_view target) {
    std::string path = target.substr(0, 1) == "/" ? std::string(target.substr(1))
                                                  : from.substr(0, from.rfind('/') + 1) + std::string(target);
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, slash - start);
        if (name == ".." && !names.empty())
            names.pop_back();
        else if (!name.empty() && name != "." && name != "..")
            names.push_back(name);
        start = slash + 1;
    }
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : "/") + name;
    return out;
}

// Where the relationships of a part are: "xl/_rels/workbook.xml.rels" for
// "xl/workbook.xml", "_rels/.rels" for the package itself ("").
std::string relationships_part(const std::string& part) {
    std::size_t slash = part.rfind('/') + 1;  // 0 when there is none
    return part.substr(0, slash) + "_rels/" + part.substr(slash) + ".rels";
}

struct relationship {
    std::string id, type, target;
};

// A .rels part. External targets are left out: nothing outside the
// workbook is read.
class relationships_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name == "Relationship" && attribute(attributes, "TargetMode") != "External" &&
            list_.size() < max_listed)
            list_.push_back({std::string(attribute(attributes, "Id")),
                             std::string(attribute(attributes, "Type")),
                             std::string(attribute(attributes, "Target"))});
    }

    // The first of a type, by the last word of its name ("worksheet").
    const relationship* of_type(std::string_view kind) const {
        for (const relationship& one : list_)
            if (ends_with(one.type, "/" + std::string(kind)))
                return &one;
        return nullptr;
    }

    const relationship* with_id(std::string_view id) const {
        for (const relationship& one : list_)
            if (one.id == id)
                return &one;
        return nullptr;
    }

private:
    std::vector<relationship> list_;
};

struct sheet_entry {
    std::string name, id;
};

// The workbook part: its sheets in workbook order and its date system.
class workbook_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name == "sheet" && sheets_.size() < max_listed)
            sheets_.push_back(
                {std::string(attribute(attributes, "name")), std::string(relationship_id(attributes))});
        if (name == "workbookPr") {
            std::string_view date1904 = attribute(attributes, "date1904");
            from_1904_ = date1904 == "1" || date1904 == "true";
        }
    }

    const std::vector<sheet_entry>& sheets() const { return sheets_; }
    bool from_1904() const { return from_1904_; }

private:
    std::vector<sheet_entry> sheets_;
    bool from_1904_ = false;
};

// The styles part, for the one thing a reader needs of it: the number
// format of each cell style. Each format is read once, however many
// styles share it.
class styles_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        int format = whole_number<int>(attribute(attributes, "numFmtId")).value_or(0);
        if (name == "numFmt" && formats_.size() < max_styles) {
            // A read format takes some fifty times its code's bytes: past
            // the bound, codes are left unread and unkept, so that memory
            // stays small.
            std::string_view code = attribute(attributes, "formatCode");
            bool too_long = code.size() > 4 * max_format_characters;  // left unread, and named by its length
            format_bytes_ += too_long ? 0 : code.size();
            if (format_bytes_ > max_format_bytes) {
                if (!past_bound_) {
                    past_bound_ = formats_.size();
                    formats_.push_back(
                        number_format::unread("（数字格式的代码共超过 256 KB，其余的没有读）"));
                }
                own_[format] = *past_bound_;
            } else {
                own_[format] = formats_.size();
                formats_.push_back(number_format::of_code(code));
            }
        } else if (name == "cellXfs") {
            in_cell_styles_ = true;
        } else if (name == "xf" && in_cell_styles_ && style_ids_.size() < max_styles) {
            style_ids_.push_back(format);
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs")
            in_cell_styles_ = false;
    }

    // The formats, and by cell style index which of them it shows.
    std::pair<std::vector<number_format>, std::vector<std::size_t>> take_styles() {
        std::vector<std::size_t> styles;
        std::map<int, std::size_t> built_in;
        for (int id : style_ids_) {
            auto own = own_.find(id);
            if (own != own_.end()) {
                styles.push_back(own->second);
                continue;
            }
            auto [known, added] = built_in.emplace(id, formats_.size());
            if (added)
                formats_.push_back(number_format::built_in(id));
            styles.push_back(known->second);
        }
        return {std::move(formats_), std::move(styles)};
    }

private:
    std::vector<number_format> formats_;
    std::map<int, std::size_t> own_;  // by id, the workbook's own formats
    std::vector<int> style_ids_;
    std::size_t format_bytes_ = 0;
    std::optional<std::size_t> past_bound_;  // the one format that stands for the codes past the bound
    bool in_cell_styles_ = false;
};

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
            refuse(
                {0, "工作簿的共享字符串超过 " + std::to_string(max_shared_strings) + " 个：不像一份简历表"});
        item_.start(name);
    }
    void end(std::string_view name) override {
        item_.end(name);
        if (name == "si")
            strings_.push_back(item_.take());
    }
    void text(std::string_view data) override {
        if (!item_.text(data))
            refuse(too_long(0, "共享字符串 " + std::to_string(strings_.size())));
    }

    std::vector<std::string> take_strings() { return std::move(strings_); }

private:
    std::vector<std::string> strings_;
    string_item item_;
};

// What cells need from the rest of the workbook.
struct cell_context {
    std::vector<std::string> strings;
    std::vector<number_format> formats;
    std::vector<std::size_t> styles;  // by cell style index, its format's
    number_format general = number_format::built_in(0);
    bool from_1904 = false;
};

const number_format& format_of(const cell_context& context, std::size_t style) {
    return style < context.styles.size() ? context.formats[context.styles[style]] : context.general;
}

// One cell as the sheet holds it.
struct cell {
    int column = 0;
    std::string type;  // the t attribute: s, str, inlineStr, b, e, d, n or none
    std::size_t style = 0;
    bool formula = false;
    bool has_value = false;
    std::string value;  // the <v>
    std::string inline_text;
};

// What a cell says as text, and what a reader must tell about it.
struct cell_text {
    std::string text;
    std::string note;  // empty when there is nothing to tell
    bool warning = false;
};

cell_text problem(const std::string& at, const std::string& what) { return {"", at + " " + what, false}; }

// A spreadsheet turns a typed date into one of its own: the register keeps
// dates as text, so the cell is read as the date it shows, on the
// register's template, with a warning.
cell_text date_cell(const std::string& at, const std::string& date) {
    return {date,
            at + " 是电子表格的日期，按登记程序的写法读作 " + date +
                "（要原样保留，在电子表格里把这一列设成文本格式）",
            true};
}

cell_text number_cell(const cell& one, const cell_context& context, const std::string& at) {
    std::optional<double> value = whole_number<double>(one.value);
    if (!value || !std::isfinite(*value))
        return problem(at, "的数值“" + one.value + "”不是数字");
    const number_format& format = format_of(context, one.style);
    shown_number shown = format.show(*value, context.from_1904);
    if (shown.how == shown_number::kind::date)
        return date_cell(at, shown.text);
    if (shown.how == shown_number::kind::not_shown)
        return {shown.text,
                at + " 的数字格式“" + format.name() + "”读不出电子表格显示的样子，读作 " + shown.text +
                    "（要原样保留，在电子表格里把这一列设成文本格式）",
                true};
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

// A cell's note until its row is handed on, when its column's name is known.
struct pending_note {
    int column;
    bool warning;
    std::string text;
};

// The worksheet: rows as they come, the first that is not empty the
// header, each later one handed to the sink.
class sheet_handler : public xml_handler {
public:
    sheet_handler(row_sink& sink, const cell_context& context) : sink_(sink), context_(context) {}

    void start(std::string_view name, const char** attributes) override {
        if (name == "sheetData")
            in_data_ = true;
        else if (in_data_ && name == "row")
            begin_row(attribute(attributes, "r"));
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
        }
    }

    void text(std::string_view data) override {
        if (in_value_) {
            cell_.value.append(data);
            if (cell_.value.size() > row_byte_limit)
                refuse(too_long(row_, "单元格 " + reference()));
        } else if (in_inline_ && !inline_.text(data)) {
            refuse(too_long(row_, "单元格 " + reference()));
        }
    }

    bool has_header() const { return has_header_; }

private:
    std::string reference() const { return column_letters(cell_.column) + std::to_string(row_); }

    // A row without a number follows the one before, as a spreadsheet
    // shows it; that is where a number that is none is placed too.
    void begin_row(std::string_view number) {
        std::size_t previous = row_;
        std::optional<std::size_t> given = whole_number<std::size_t>(number);
        if (!number.empty() && (!given || *given == 0))
            return refuse({previous + 1, "第 " + std::to_string(previous + 1) + " 行的行号“" +
                                             cut_short(number) + "”不是有效的行号：工作表已损坏"});
        row_ = given.value_or(previous + 1);
        if (row_ <= previous)
            return refuse({previous, "第 " + std::to_string(row_) + " 行排在第 " + std::to_string(previous) +
                                         " 行之后：工作表的行不按顺序"});
        in_row_ = true;
        cells_.clear();
        notes_.clear();
        column_ = 0;
        row_bytes_ = 0;
    }

    void begin_cell(const char** attributes) {
        std::string_view reference = attribute(attributes, "r");
        int column = reference.empty() ? column_ + 1 : column_of_reference(reference);
        if (column <= column_ || column > max_column)
            return refuse({row_, "第 " + std::to_string(row_) + " 行的单元格" +
                                     (reference.empty() ? "" : "“" + std::string(reference) + "”") +
                                     "不按列的顺序，或超出了 XFD 列"});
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
        } else if (name == "is") {
            in_inline_ = true;
        }
    }

    void end_cell() {
        in_cell_ = false;
        cell_text text = text_of_cell(cell_, context_, "单元格 " + reference());
        if (cell_.formula && !text.text.empty() && (text.note.empty() || text.warning))
            notes_.push_back({cell_.column, true,
                              "单元格 " + reference() +
                                  " 是公式，读作它保存的结果（要原样保留公式本身，在电子表格里把这一列设成文"
                                  "本格式再输入）"});
        if (!text.note.empty())
            notes_.push_back({cell_.column, text.warning, std::move(text.note)});
        row_bytes_ += text.text.size();
        if (row_bytes_ > row_byte_limit)
            return refuse({row_, "第 " + std::to_string(row_) +
                                     with_facts(" 行的文字超过 {row_kb} KB：不像一份简历表")});
        if (!text.text.empty())
            cells_.emplace_back(cell_.column, std::move(text.text));
    }

    void end_row() {
        if (cells_.empty() && notes_.empty())
            return;  // a row whose cells are all empty is no resume
        if (has_header_)
            hand_on_row();
        else
            look_for_header();
    }

    // The first row with a cell 编号 among the first ones is the header,
    // and those above it are left out. Until one is found they are held.
    void look_for_header() {
        bool has_id = std::any_of(cells_.begin(), cells_.end(), [](const std::pair<int, std::string>& one) {
            return one.second == id_label;
        });
        if (!has_id) {
            above_.push_back({row_, std::move(cells_), std::move(notes_)});
            cells_.clear();
            notes_.clear();
            if (above_.size() == header_search_rows)
                header_from_above();
            return;
        }
        std::vector<std::size_t> skipped;
        for (const held_row& held : above_)
            skipped.push_back(held.number);
        above_.clear();
        if (!skipped.empty())
            sink_.skipped(row_, skipped);
        hand_on_header();
    }

public:
    // None of the first rows has a cell 编号: the first is the header all
    // the same, and the others are rows. At the end of the sheet too.
    void header_from_above() {
        std::vector<held_row> held = std::move(above_);
        above_.clear();
        std::size_t current = row_;
        for (held_row& one : held) {
            if (given_up_ || refused())
                break;
            row_ = one.number;
            cells_ = std::move(one.cells);
            notes_ = std::move(one.notes);
            if (has_header_)
                hand_on_row();
            else
                hand_on_header();
        }
        row_ = current;
        cells_.clear();
        notes_.clear();
    }

private:
    void hand_on_header() {
        for (const pending_note& note : notes_)
            if (!note.warning)
                return refuse({row_, "表头的" + note.text});
        has_header_ = true;
        std::vector<std::string> names;
        for (auto& [column, text] : cells_) {
            header_.resize(static_cast<std::size_t>(column));
            header_.back() = text;
            names.push_back(text);
        }
        if (!sink_.header(row_, names))
            give_up();
    }

    std::string_view name_of(int column) const {
        auto index = static_cast<std::size_t>(column - 1);
        return index < header_.size() ? std::string_view(header_[index]) : std::string_view();
    }

    void hand_on_row() {
        raw_row row;
        row.number = row_;
        set_line_location(row);
        for (const auto& [column, text] : cells_) {
            std::string_view name = name_of(column);
            if (name.empty())
                row.notes.push_back({false, "",
                                     "单元格 " + column_letters(column) + std::to_string(row_) +
                                         " 有内容，但 " + column_letters(column) +
                                         " 列在表头里没有列名（在表头里给它起名，或删掉这些内容）"});
            else
                row.cells.push_back({name, raw_cell::kind::text, text, std::nullopt});
        }
        for (pending_note& note : notes_)
            row.notes.push_back({note.warning, std::string(name_of(note.column)), std::move(note.text)});
        if (!sink_.row(row))
            give_up();
    }

    // The sink asked to stop.
    void give_up() {
        given_up_ = true;
        halt();
    }

    row_sink& sink_;
    const cell_context& context_;
    bool in_data_ = false;
    bool in_row_ = false;
    bool in_cell_ = false;
    bool in_value_ = false;
    bool in_inline_ = false;
    bool has_header_ = false;
    std::size_t row_ = 0;
    int column_ = 0;             // of the row's latest cell
    std::size_t row_bytes_ = 0;  // the texts of the row's cells so far
    cell cell_;
    string_item inline_;
    std::vector<std::pair<int, std::string>> cells_;  // the row's cells that are not empty
    std::vector<pending_note> notes_;
    struct held_row {
        std::size_t number;
        std::vector<std::pair<int, std::string>> cells;
        std::vector<pending_note> notes;
    };
    std::vector<held_row> above_;  // the rows read while the header is looked for
    bool given_up_ = false;        // the sink asked to stop

    std::vector<std::string> header_;  // by column, from A
};

struct worksheet {
    std::string name, part;
};

// The first worksheet in workbook order, found through the workbook's
// relationships; nothing when there is none.
std::optional<worksheet> first_worksheet(const workbook_handler& workbook, const relationships_handler& links,
                                         const std::string& book) {
    for (const sheet_entry& sheet : workbook.sheets()) {
        const relationship* link = links.with_id(sheet.id);
        if (link && ends_with(link->type, "/worksheet"))
            return worksheet{sheet.name, target_part(book, link->target)};
    }
    return std::nullopt;
}

read_end refused(row_sink& sink, const refusal& why) {
    sink.input_problem(why.row, why.text);
    return read_end::refused;
}

// What a zip that holds no workbook is, when it can be told.
refusal no_workbook(const zip_container& zip) {
    if (zip.has("mimetype"))
        return {0, "是 OpenDocument 文件（如 .ods），不是 .xlsx：在电子表格程序里另存为 .xlsx 再导入"};
    if (zip.has("Index/Document.iwa"))
        return {0, "是 Numbers 表格，不是 .xlsx：在 Numbers 里导出为 Excel（.xlsx）再导入"};
    return {0, "不是 .xlsx 工作簿：zip 里没有 _rels/.rels"};
}

std::optional<refusal> read_sheet(const zip_container& zip, const worksheet& sheet,
                                  const cell_context& context, row_sink& sink) {
    sheet_handler rows(sink, context);
    std::optional<refusal> why = zip.parse(sheet.part, rows);
    if (!why) {
        rows.header_from_above();
        why = rows.refused();
    }
    if (why)
        return why;
    if (!rows.has_header())
        return refusal{0, "第一张工作表“" + sheet.name + "”是空的：第一行应当是列名"};
    return std::nullopt;
}

std::optional<refusal> read_workbook(const zip_container& zip, row_sink& sink) {
    if (!zip.has("_rels/.rels"))
        return no_workbook(zip);
    relationships_handler package;
    if (std::optional<refusal> why = zip.parse("_rels/.rels", package))
        return why;
    const relationship* office = package.of_type("officeDocument");
    if (!office)
        return refusal{0, "不是 .xlsx 工作簿：_rels/.rels 没有指向工作簿"};
    std::string book = target_part("", office->target);
    workbook_handler workbook;
    relationships_handler links;
    std::optional<refusal> why = zip.parse(book, workbook);
    if (!why)
        why = zip.parse(relationships_part(book), links);
    if (why)
        return why;
    auto sheet = first_worksheet(workbook, links, book);
    if (!sheet)
        return refusal{0, "工作簿里没有工作表"};
    if (workbook.sheets().size() > 1)
        sink.reading("（工作表“" + sheet->name + "”）");
    cell_context context;
    context.from_1904 = workbook.from_1904();
    if (const relationship* styles = links.of_type("styles")) {
        styles_handler handler;
        if ((why = zip.parse(target_part(book, styles->target), handler)))
            return why;
        std::tie(context.formats, context.styles) = handler.take_styles();
    }
    if (const relationship* strings = links.of_type("sharedStrings")) {
        shared_strings_handler handler;
        if ((why = zip.parse(target_part(book, strings->target), handler)))
            return why;
        context.strings = handler.take_strings();
    }
    return read_sheet(zip, *sheet, context, sink);
}

// How reading the zip ended: a refusal of the workbook, unless it came of
// a read of the file that failed.
read_end ended(const zip_container& zip, const std::optional<refusal>& why, const std::string& name,
               row_sink& sink) {
    if (!why)
        return read_end::finished;
    if (zip.failed_read() != 0) {
        say(name + ": 读取失败：" + std::strerror(zip.failed_read()) + "；什么都没有写入");
        return read_end::failed;
    }
    return refused(sink, *why);
}

read_end read_zip(zip_container& zip, std::optional<refusal> why, const std::string& name, row_sink& sink) {
    if (!why)
        why = read_workbook(zip, sink);
    return ended(zip, why, name, sink);
}

// A regular file given by its path is read by libzip where it lies: its
// size is no matter.
bool is_regular_file(const input_source& in) {
    struct stat st {};
    return !in.path().empty() && in.path() != "-" && fstat(in.descriptor(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

read_end read_xlsx_bytes(std::string_view workbook, row_sink& sink) {
    if (!workbook_libraries_loaded())
        return read_end::failed;
    zip_container zip;
    return read_zip(zip, zip.open_bytes(workbook), "输入", sink);
}

read_end read_xlsx_rows(input_source& in, row_sink& sink) {
    if (!workbook_libraries_loaded())
        return read_end::failed;
    if (is_regular_file(in)) {
        zip_container zip;
        return read_zip(zip, zip.open_file(in.descriptor()), in.name(), sink);
    }
    std::string workbook;
    for (std::string_view piece = in.next(); !piece.empty(); piece = in.next()) {
        workbook.append(piece);
        if (workbook.size() > max_input_bytes)
            return refused(sink, {0, "超过 16 MB：不像一份简历表（工作簿存成文件再导入，就没有这个限制）"});
    }
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    return read_xlsx_bytes(workbook, sink);
}

}  // namespace jd
