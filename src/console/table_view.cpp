#include "console/table_view.h"

#include <charconv>

#include "console/console.h"

namespace {

struct column {
    std::string_view label;
    std::size_t label_width;  // header cell, in bytes
    std::size_t value_width;  // record cell, in bytes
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

constexpr std::string_view spaces = "                              ";  // 30, the widest cell

// The text, then spaces up to width bytes; a longer text is written whole.
void cell(std::string_view text, std::size_t width) {
    print(text);
    if (text.size() < width)
        print(spaces.substr(0, width - text.size()));
    print("|");
}

std::string_view id_text(std::int32_t id, char (&digits)[12]) {
    auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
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
    print("|");
    for (const column& col : columns)
        cell(col.label, col.label_width);
    print("\n");
}

void record_row(const struct person& record) {
    char digits[12];
    print("|");
    for (const column& col : columns)
        cell(col.text ? col.text(record) : id_text(record.id, digits), col.value_width);
    print("\n");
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
