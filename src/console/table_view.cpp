#include "console/table_view.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>

#include "console/console.h"
#include "shown_text.h"

namespace {

struct column {
    std::string_view label;
    std::size_t label_width;                         // header cell, in bytes
    std::size_t value_width;                         // record cell, in bytes
    std::string_view (*text)(const struct person&);  // null for the id
};

// label width = value width + label bytes - label columns, so that a header
// cell takes as many terminal columns as a fitting ASCII value.
const column columns[] = {
    {"编号", 10, 8, nullptr},
    {"姓名", 14, 12, [](const struct person& p) { return field_text(p.name); }},
    {"性别", 8, 6, [](const struct person& p) { return field_text(p.sex); }},
    {"出生年月日", 19, 14, [](const struct person& p) { return field_text(p.born); }},
    {"联系电话", 19, 15, [](const struct person& p) { return field_text(p.number); }},
    {"个人电子邮箱", 28, 22, [](const struct person& p) { return field_text(p.email); }},
    {"最高学历", 14, 10, [](const struct person& p) { return field_text(p.max_study); }},
    {"毕业院校", 24, 20, [](const struct person& p) { return field_text(p.school); }},
    {"专业", 18, 16, [](const struct person& p) { return field_text(p.major); }},
    {"工作年限", 14, 10, [](const struct person& p) { return field_text(p.work_year); }},
    {"求职意向", 20, 16, [](const struct person& p) { return field_text(p.think); }},
    {"技能特长", 24, 20, [](const struct person& p) { return field_text(p.advantage); }},
    {"前公司名称", 25, 20, [](const struct person& p) { return field_text(p.company_name); }},
    {"前公司任职时间", 25, 18, [](const struct person& p) { return field_text(p.company_time); }},
    {"前公司岗位职责", 27, 20, [](const struct person& p) { return field_text(p.company_work); }},
    {"备注", 18, 16, [](const struct person& p) { return field_text(p.tip); }},
};

constexpr char spaces[] = "                              ";  // 30, the widest cell

// The most bytes a row can take: "|", an id of at most 11 characters and its
// bar, fifteen text cells of at most 30 bytes (a value is never cut, and a
// field read from a file may fill its whole width) with their bars, "\n".
constexpr std::size_t longest_row = 1 + 12 + 15 * 31 + 1;

// Appends spaces from the text's end up to width bytes, and a bar.
char* pad_cell(char* out, std::size_t text_size, std::size_t width) {
    if (text_size < width) {
        std::memcpy(out, spaces, width - text_size);
        out += width - text_size;
    }
    *out++ = '|';
    return out;
}

// A header cell: the label, spaces up to width bytes, and a bar.
char* label_cell(char* out, std::string_view label, std::size_t width) {
    std::memcpy(out, label.data(), label.size());
    return pad_cell(out + label.size(), label.size(), width);
}

// A record cell: the value as shown (a longer value is written whole, a
// stored control byte as '?'), spaces up to width bytes, and a bar.
char* value_cell(char* out, std::string_view value, std::size_t width) {
    copy_shown(value, out);
    return pad_cell(out + value.size(), value.size(), width);
}

// Writes the record's row into out, which holds longest_row bytes.
std::size_t render_row(const struct person& record, char* out) {
    char* at = out;
    *at++ = '|';
    char digits[12];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, record.id).ptr;
    for (const column& col : columns) {
        std::string_view text = col.text
                                    ? col.text(record)
                                    : std::string_view(digits, static_cast<std::size_t>(digits_end - digits));
        at = value_cell(at, text, col.value_width);
    }
    *at++ = '\n';
    return static_cast<std::size_t>(at - out);
}

// Listings draw the same slots again and again, so each slot keeps its last
// row with the record bytes it was drawn from, and is drawn again only when
// those bytes have changed.
struct cached_row {
    unsigned char drawn_from[offsetof(struct person, tip) + sizeof person[0].tip];
    bool valid;               // whether bytes holds a row at all
    std::size_t length;       // bytes of the row, its line feed included
    char bytes[longest_row];  // the row
};
cached_row row_cache[slot_count];

std::string_view cached_row_of(int k) {
    cached_row& row = row_cache[k];
    const void* record = &person[k];
    if (!row.valid || std::memcmp(row.drawn_from, record, sizeof row.drawn_from) != 0) {
        std::memcpy(row.drawn_from, record, sizeof row.drawn_from);
        row.length = render_row(person[k], row.bytes);
        row.valid = true;
    }
    return {row.bytes, row.length};
}

int slot_index_of(const struct person& record) {
    std::less<> before;
    if (before(&record, person) || !before(&record, person + slot_count))
        return -1;
    return static_cast<int>(&record - person);
}

}  // namespace

void rule_line() {
    constexpr std::string_view dashes =
        "---------------------------------------------------------------------------------"
        "---------------------------------------------------------------------------------"
        "---------------------------------------------------------------------------------"
        "------------------";
    static_assert(dashes.size() == 261);
    show_line(dashes);
}

void header_row() {
    char row[longest_row];
    char* at = row;
    *at++ = '|';
    for (const column& col : columns)
        at = label_cell(at, col.label, col.label_width);
    *at++ = '\n';
    print({row, static_cast<std::size_t>(at - row)});
}

void record_row(const struct person& record) {
    int k = slot_index_of(record);
    if (k >= 0) {
        print(cached_row_of(k));
        return;
    }
    char row[longest_row];
    print({row, render_row(record, row)});
}

void table_head() {
    rule_line();
    header_row();
    rule_line();
}

void record_table(const struct person& record) {
    table_head();
    record_row(record);
    rule_line();
}

void every_slot_rows() {
    for (const struct person& slot : person) {
        record_row(slot);
        rule_line();
    }
}
