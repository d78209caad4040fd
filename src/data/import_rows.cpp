/*
 * Turns CSV or JSON text into a full table of resumes, or into a list of everything wrong with it.
 * Either reader produces the same kind of row, and the checks of texts, places and room then run
 * over all rows without stopping at the first problem, reporting through one collector. Only when
 * no problem was gathered is the base table copied and filled, so the writing steps rely on what
 * the checks established: a usable id, texts that fit and enough empty slots. Whoever reports must
 * first set the collector's order to the row concerned, or the message is sorted to the wrong
 * place.
 */
#include "data/import_rows.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "data/csv_reader.h"
#include "data/formats.h"

namespace jd {
namespace {

// One resume as the input gives it.
struct row {
    std::size_t order = 0;           // 1 for the input's first row, and so on
    std::string where;               // "FILE:LINE" or "FILE[INDEX]"
    std::optional<std::int32_t> id;  // when it is a usable id
    std::optional<int> slot;         // slot index, when the row names one
    // Indexed as text_fields is; a text the input does not give stays empty.
    std::array<std::string, text_count> texts;
};

// How messages name the id, the slot and the texts: CSV by its column
// names, JSON by its keys.
struct naming {
    std::string_view id;
    std::string_view slot;
    bool json;  // texts by their keys rather than their labels
};
std::string_view name_of(const naming& names, const text_field& field) {
    return names.json ? field.key : field.label;
}
constexpr naming csv_naming{id_label, slot_label, false};
constexpr naming json_naming{id_key, slot_key, true};

// Gathers the messages; each check goes through the rows in order, and the
// messages come out row by row: what concerns the whole input first
// (order 0) or last (whole_input_last).
class collector {
public:
    // The largest order there is, so these messages sort behind those of the rows.
    static constexpr std::size_t whole_input_last = SIZE_MAX;

    void at(std::size_t order) { order_ = order; }
    // The finished message goes through shown as a whole, because both parts can hold text from
    // the input, such as an unknown key.
    void problem(const std::string& where, const std::string& what) {
        problems_.emplace_back(order_, shown(where + ": " + what));
    }
    void warning(const std::string& where, const std::string& what) {
        warnings_.emplace_back(order_, shown(where + ": " + what));
    }
    void hand_over(import_outcome& out) {
        out.problems = in_row_order(problems_);
        out.warnings = in_row_order(warnings_);
    }

private:
    using messages = std::vector<std::pair<std::size_t, std::string>>;
    static std::vector<std::string> in_row_order(messages& list) {
        // Must be stable: messages of one row keep the order in which the checks made them. If the
        // text check reports row 5 and the place check then row 2, row 2 still comes out first.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        // Moves the texts out of the list, so the messages can be handed over only once.
        for (auto& [order, text] : list)
            out.push_back(std::move(text));
        return out;
    }

    std::size_t order_ = 0;
    messages problems_;
    messages warnings_;
};

// An id: an integer in signed 32 bits but 0, which marks an empty slot.
std::optional<std::int32_t> checked_id(std::optional<long long> value, bool integer, const std::string& at,
                                       collector& say) {
    // integer and value tell two failures apart: not an integer at all, or an integer that has no
    // value because it is too large for 64 bits. The latter gets the range message. Each path that
    // returns nothing has reported a problem.
    if (!integer)
        say.problem(at, "不是整数");
    else if (!value || *value < INT32_MIN || *value > INT32_MAX)
        say.problem(at, "超出 32 位有符号整数的范围");
    else if (*value == 0)
        say.problem(at, "不能为 0（0 表示空位）");
    else
        return static_cast<std::int32_t>(*value);
    return std::nullopt;
}

// The input counts slots from 1 and the table from 0, so slot 1 is returned as index 0. Messages
// add the 1 back.
std::optional<int> checked_slot(std::optional<long long> value, bool integer, const std::string& at,
                                collector& say) {
    if (!integer)
        say.problem(at, "不是整数");
    else if (!value || *value < 1 || *value > slot_count)
        say.problem(at, "超出 1-200 的范围");
    else
        return static_cast<int>(*value - 1);
    return std::nullopt;
}

// A CSV cell as an integer: digits with an optional sign, nothing else;
// too large for 64 bits is an integer without a value.
std::optional<long long> cell_integer(const std::string& cell, bool& integer) {
    std::string_view digits(cell);
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    integer = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!integer)
        return std::nullopt;
    long long value = 0;
    // from_chars takes a leading minus but not a plus, so the plus is stepped over. The cell is
    // not empty here, or integer would be false.
    const char* start = cell.data() + (cell[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(start, cell.data() + cell.size(), value);
    // The form was checked above, so what fails here is a number out of range; integer stays true
    // for the caller.
    if (error != std::errc() || end != cell.data() + cell.size())
        return std::nullopt;
    return value;
}

// The header: which column holds the id, the slot and each text.
struct columns_of_header {
    // Column indexes into a record; nothing where the header lacks the column.
    std::optional<std::size_t> id, slot;
    std::array<std::optional<std::size_t>, text_count> texts;
};

bool read_header(const csv_record& header, const std::string& source, columns_of_header& out,
                 collector& say) {
    std::string at = source + ":" + std::to_string(header.line);
    std::map<std::string, int> seen;
    bool ok = true;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        const std::string& name = header.fields[c];
        if (!is_utf8(name)) {
            say.problem(at, "列名不是有效的 UTF-8（文件若是 GBK 等编码，用 --encoding 指明）");
            return false;
        }
        // The count before the increment is 1 only at the second occurrence, so a name that stands
        // three times is reported once.
        if (seen[name]++ == 1) {
            say.problem(at, "重复的列名“" + name + "”");
            ok = false;
        }
        // Points to the entry this column would fill, and stays null for an unknown name. An entry
        // already filled by an earlier column is left as it is.
        std::optional<std::size_t>* target = name == id_label     ? &out.id
                                             : name == slot_label ? &out.slot
                                                                  : nullptr;
        for (std::size_t f = 0; f < text_fields.size() && !target; ++f)
            if (name == text_fields[f].label)
                target = &out.texts[f];
        if (!target) {
            say.problem(at, "未知的列名“" + name + "”（列名见 jianli-data export 的表头）");
            ok = false;
        } else if (!*target) {
            *target = c;
        }
    }
    // The id is the one column required. Without a slot column the rows go into empty slots, and
    // texts without a column stay empty.
    if (!out.id) {
        say.problem(at, "缺少“编号”列");
        ok = false;
    }
    return ok;
}

std::vector<row> rows_from_csv(const import_request& request, collector& say) {
    csv_outcome csv = read_csv(request.input);
    if (!csv.error.empty()) {
        say.problem(request.source + ":" + std::to_string(csv.error_line), csv.error);
        return {};
    }
    // Blank lines were dropped by the reader, so the header is the first record with content, on
    // whatever line it stands.
    if (csv.records.empty()) {
        say.problem(request.source, "没有表头：第一行应当是列名");
        return {};
    }
    columns_of_header columns;
    if (!read_header(csv.records[0], request.source, columns, say))
        return {};
    std::vector<row> rows;
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const csv_record& record = csv.records[r];
        row one;
        one.order = r;
        say.at(r);
        one.where = request.source + ":" + std::to_string(record.line);
        // A row must have as many fields as the header, or the column indexes used below could lie
        // past its end. Such a row is reported and left out of the later checks.
        if (record.fields.size() != csv.records[0].fields.size()) {
            say.problem(one.where, "有 " + std::to_string(record.fields.size()) + " 个字段，表头有 " +
                                       std::to_string(csv.records[0].fields.size()) + " 个");
            continue;
        }
        bool integer = false;
        // The column exists, because read_header fails without it.
        const std::string& id_cell = record.fields[*columns.id];
        if (id_cell.empty()) {
            say.problem(one.where + ": " + std::string(id_label), "缺少编号");
        } else {
            std::optional<long long> value = cell_integer(id_cell, integer);
            // A row whose id is refused is still kept, so that its texts are checked in the same
            // run.
            one.id = checked_id(value, integer, one.where + ": " + std::string(id_label), say);
        }
        if (columns.slot && !record.fields[*columns.slot].empty()) {
            std::optional<long long> value = cell_integer(record.fields[*columns.slot], integer);
            one.slot = checked_slot(value, integer, one.where + ": " + std::string(slot_label), say);
        }
        for (std::size_t f = 0; f < text_fields.size(); ++f)
            if (columns.texts[f])
                one.texts[f] = record.fields[*columns.texts[f]];
        rows.push_back(std::move(one));
    }
    return rows;
}

// Where in the text a byte offset lies, as "line L, column C".
std::string line_and_column(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        line += text[i] == '\n';
        column = text[i] == '\n' ? 1 : column + 1;
    }
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 列";
}

std::optional<long long> json_integer(const nlohmann::json& value, bool& integer) {
    integer = value.is_number_integer();
    // A number above INT64_MAX is still an integer to the caller but has no value, so it is
    // reported as out of range. A number such as 3.0 is stored as floating point and is not an
    // integer here.
    if (value.is_number_unsigned())
        return value.get<unsigned long long>() <= INT64_MAX ? std::optional<long long>(value.get<long long>())
                                                            : std::nullopt;
    return integer ? std::optional<long long>(value.get<long long>()) : std::nullopt;
}

row row_from_object(const nlohmann::json& object, std::size_t order, const std::string& where,
                    collector& say) {
    row one;
    one.order = order;
    one.where = where;
    bool has_id = false;
    for (const auto& [key, value] : object.items()) {
        std::string at = where;
        at.append(": ").append(key);
        bool integer = false;
        if (key == id_key || key == slot_key) {
            std::optional<long long> number = json_integer(value, integer);
            if (key == id_key)
                one.id = checked_id(number, integer, at, say);
            else
                one.slot = checked_slot(number, integer, at, say);
            // Set even when the id was refused, so that a bad id is not reported as missing too.
            has_id = has_id || key == id_key;
            continue;
        }
        std::size_t f = 0;
        while (f < text_fields.size() && key != text_fields[f].key)
            ++f;
        if (f == text_fields.size())
            say.problem(where, "未知的键“" + key + "”");
        else if (!value.is_string())
            say.problem(at, "不是字符串");
        else
            one.texts[f] = value.get<std::string>();
    }
    if (!has_id)
        say.problem(where, "缺少 id");
    return one;
}

std::vector<row> rows_from_json(const import_request& request, collector& say) {
    nlohmann::json all;
    // parse_error derives from exception, so its handler has to come first.
    try {
        all = nlohmann::json::parse(request.input);
    } catch (const nlohmann::json::parse_error& error) {
        // The library counts bytes from 1, line_and_column from 0.
        say.problem(request.source,
                    "不是有效的 JSON（" + line_and_column(request.input, error.byte - 1) + "）");
        return {};
    } catch (const nlohmann::json::exception&) {  // a number too large for any type
        say.problem(request.source, "不是有效的 JSON（有超出范围的数）");
        return {};
    }
    if (!all.is_array()) {
        say.problem(request.source, "应当是一个 JSON 数组，每份简历一个对象");
        return {};
    }
    std::vector<row> rows;
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string where = request.source + "[" + std::to_string(i) + "]";
        // Set before the object test, so that an element that is no object is reported in its
        // place. Counting from 1 leaves 0 to the whole input.
        say.at(i + 1);
        if (!all[i].is_object())
            say.problem(where, "不是对象");
        else
            rows.push_back(row_from_object(all[i], i + 1, where, say));
    }
    return rows;
}

// The longest start of the text, in whole UTF-8 characters, of at most n bytes.
std::string_view whole_characters(std::string_view text, std::size_t n) {
    // Steps back while the first byte left out continues a character. For "ab" and one three-byte
    // character with n = 4, bytes 4 and 3 are continuations and byte 2 is not, so "ab" remains.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80)
        --n;
    return text.substr(0, n);
}

void check_texts(row& one, const naming& names, bool cut, collector& say) {
    for (std::size_t f = 0; f < text_fields.size(); ++f) {
        std::string& text = one.texts[f];
        std::string at = one.where + ": " + std::string(name_of(names, text_fields[f]));
        // One byte of the field is kept for the zero behind the text.
        std::size_t fits = text_fields[f].width - 1;
        if (text.find('\0') != std::string::npos)
            say.problem(at, "含有 NUL 字节，登记程序存不下");
        if (text.find('\n') != std::string::npos)
            say.problem(at, "含有换行符（LF），登记程序存不下");
        if (!is_utf8(text) && !is_utf8_cut_at_end(text))
            say.problem(at, "不是有效的 UTF-8（文件若是 GBK 等编码，用 --encoding 指明）");
        if (text.size() <= fits)
            continue;
        if (!cut) {
            say.problem(at, "有 " + std::to_string(text.size()) + " 字节，最多放得下 " +
                                std::to_string(fits) + " 字节（--cut 可截短）");
            continue;
        }
        // Cut only after the checks above have seen the whole text, so a line feed behind the cut
        // is still a problem.
        text = std::string(whole_characters(text, fits));
        say.warning(at, "已截为 " + std::to_string(text.size()) + " 字节");
    }
}

// Ids and slots, each at most once, and not where the target has them.
void check_places(const std::vector<row>& rows, const table& base, bool merging, const naming& names,
                  collector& say) {
    // Each id and slot with the row that named it first. emplace leaves an existing entry alone,
    // so a later duplicate is reported with the place of the first.
    std::map<std::int32_t, std::string> ids;
    std::map<int, std::string> slots;
    for (const row& one : rows) {
        say.at(one.order);
        if (one.id) {
            auto [first, fresh] = ids.emplace(*one.id, one.where);
            // Looked up only when merging; otherwise the base is the empty table and holds no ids.
            int held = merging ? find_slot_in(base, *one.id) : -1;
            if (!fresh)
                say.problem(one.where + ": " + std::string(names.id),
                            "编号 " + std::to_string(*one.id) + " 已在 " + first->second + " 出现");
            else if (held >= 0)
                say.problem(
                    one.where + ": " + std::string(names.id),
                    "编号 " + std::to_string(*one.id) + " 已在目标文件的位置 " + std::to_string(held + 1));
        }
        if (one.slot) {
            auto [first, fresh] = slots.emplace(*one.slot, one.where);
            if (!fresh)
                say.problem(one.where + ": " + std::string(names.slot),
                            "位置 " + std::to_string(*one.slot + 1) + " 已在 " + first->second + " 指定");
            else if (!is_empty(base[*one.slot]))
                say.problem(one.where + ": " + std::string(names.slot),
                            "目标文件的位置 " + std::to_string(*one.slot + 1) + " 已有简历");
        }
    }
}

// With 3 empty slots and 4 rows, one of which names an empty slot, unplaced is 3 and free is 3 - 1
// = 2, which is a problem.
void check_room(const std::vector<row>& rows, const table& base, const std::string& source, collector& say) {
    int unplaced = 0;
    int free = 0;
    for (const row& one : rows)
        unplaced += !one.slot;
    for (const struct person& slot : base)
        free += is_empty(slot);
    // A slot already occupied was not counted as free, so naming it takes nothing away;
    // check_places reports it.
    for (const row& one : rows)
        free -= one.slot && is_empty(base[*one.slot]);
    say.at(collector::whole_input_last);
    if (unplaced > free)
        say.problem(source, "有 " + std::to_string(unplaced) + " 份简历要放进空位，但只有 " +
                                std::to_string(free) + " 个空位");
}

// A whole new record: the id, each text followed by zeros, a zero pad byte.
void write_row(const row& one, struct person& slot) {
    // Clears the whole record first, so that nothing of an earlier one remains and each text ends
    // in a zero.
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    // Needs a row that passed every check: the id is read without a test, and the texts are copied
    // without comparing them to their width.
    slot.id = *one.id;
    for (std::size_t f = 0; f < text_fields.size(); ++f)
        std::memcpy(bytes_of(slot, text_fields[f]), one.texts[f].data(), one.texts[f].size());
}

void place(const std::vector<row>& rows, table& slots) {
    // Rows that name a slot go first, so that none of these slots is given away. If the first row
    // names none and the second names index 0 of an empty table, the first gets index 1.
    for (const row& one : rows)
        if (one.slot)
            write_row(one, slots[*one.slot]);
    int next = 0;
    for (const row& one : rows) {
        if (one.slot)
            continue;
        // Has no bound of its own: check_room made sure that enough empty slots are left. A slot
        // just written has an id other than 0 and is passed over next time.
        while (!is_empty(slots[next]))
            ++next;
        write_row(one, slots[next]);
    }
}

}  // namespace

// Gives the lowest index that holds the id, or -1; empty slots do not count.
int find_slot_in(const table& slots, std::int32_t id) {
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(slots[k]) && slots[k].id == id)
            return k;
    return -1;
}

import_outcome import_rows(const import_request& request) {
    import_outcome out;
    collector say;
    const naming& names = request.format == input_format::csv ? csv_naming : json_naming;
    std::vector<row> rows =
        request.format == input_format::csv ? rows_from_csv(request, say) : rows_from_json(request, say);
    // Stands in for the base when there is none, so that the checks and the copy below need no
    // case of their own.
    static const table empty{};
    const table& base = request.base ? *request.base : empty;
    for (row& one : rows) {
        say.at(one.order);
        check_texts(one, names, request.cut, say);
    }
    check_places(rows, base, request.base != nullptr, names, say);
    check_room(rows, base, request.source, say);
    say.hand_over(out);
    // Must come before place, which relies on there being no problems. On this return the slots
    // hold nothing to be written.
    if (!out.problems.empty())
        return out;
    // Starts from the base, so its resumes keep their slots and the rows are added around them.
    std::memcpy(static_cast<void*>(out.slots), base, sizeof out.slots);
    place(rows, out.slots);
    out.placed = static_cast<int>(rows.size());
    return out;
}

}  // namespace jd
