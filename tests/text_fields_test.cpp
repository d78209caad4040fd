/*
 * Checks the table that describes the record's text members against a second list written out by
 * hand, and checks how a text is read through it. The first test compares the two lists entry by
 * entry, the second checks the table's widths against each other, and the third reads one member
 * of a local record in its empty, ended and full states. The tests share no changing state and can
 * run in any order.
 */
#include "record/text_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// What one table entry must hold. The widths differ in kind: label_width counts bytes of the
// padded header cell, while value_width also equals the columns that cell takes on a terminal.
struct expected_field {
    std::size_t offset;
    std::size_t width;
    std::string_view label;
    std::string_view key;
    std::string_view prompt;
    std::size_t label_width;
    std::size_t value_width;
};

// Yields the first two initialisers, offset and width, from the compiler's own layout, so a member
// moved or resized in the record shows up as a mismatch.
#define MEMBER(m) offsetof(struct person, m), sizeof person[0].m

// The record's members in order, as the data file lays them out, with the
// names the register shows and the keys that scripts read.
const expected_field expected[] = {
    {MEMBER(name), "姓名", "name", "输入姓名:", 14, 12},
    {MEMBER(sex), "性别", "sex", "输入性别:", 8, 6},
    {MEMBER(born), "出生年月日", "birth_date", "输入出生年月日(以xxxx.xx.xx作为模板):", 19, 14},
    {MEMBER(number), "联系电话", "phone", "输入联系电话:", 19, 15},
    {MEMBER(email), "个人电子邮箱", "email", "输入个人电子邮箱:", 28, 22},
    {MEMBER(max_study), "最高学历", "education", "输入最高学历:", 14, 10},
    {MEMBER(school), "毕业院校", "school", "输入毕业院校:", 24, 20},
    {MEMBER(major), "专业", "major", "输入专业:", 18, 16},
    {MEMBER(work_year), "工作年限", "work_years", "输入工作年限:", 14, 10},
    {MEMBER(think), "求职意向", "job_intention", "输入求职意向:", 20, 16},
    {MEMBER(advantage), "技能特长", "skills", "输入技能特长:", 24, 20},
    {MEMBER(company_name), "前公司名称", "company", "输入工作时期公司的名称:", 25, 20},
    {MEMBER(company_time), "前公司任职时间", "company_period", "输入工作时期公司的任职时间:", 25, 18},
    {MEMBER(company_work), "前公司岗位职责", "company_duties", "输入工作时期公司的岗位职责:", 27, 20},
    {MEMBER(tip), "备注", "remark", "输入备注:", 18, 16},
};

#undef MEMBER

TEST(text_fields_test, the_table_is_the_record_s_texts_in_order_with_their_names) {
    // Must stop the test on failure, since the loop indexes both lists with the same f.
    ASSERT_EQ(text_count, std::size(expected));
    for (std::size_t f = 0; f < text_count; ++f) {
        SCOPED_TRACE(expected[f].label);
        const text_field& field = text_fields[f];
        EXPECT_EQ(field.offset, expected[f].offset);
        EXPECT_EQ(field.width, expected[f].width);
        EXPECT_EQ(field.label, expected[f].label);
        EXPECT_EQ(field.key, expected[f].key);
        EXPECT_EQ(field.prompt, expected[f].prompt);
        EXPECT_EQ(field.label_width, expected[f].label_width);
        EXPECT_EQ(field.value_width, expected[f].value_width);
    }
}

TEST(text_fields_test, a_header_cell_takes_as_many_columns_as_its_value_cell) {
    for (const text_field& field : text_fields) {
        SCOPED_TRACE(field.label);
        // For 姓名, 6 bytes take 4 columns; a label width of 14 leaves 8 spaces, and 8 + 4 gives the
        // value width 12.
        std::size_t label_columns = field.label.size() / 3 * 2;  // CJK only: three bytes, two columns
        EXPECT_EQ(field.label_width - field.label.size() + label_columns, field.value_width);
    }
}

TEST(text_fields_test, a_text_ends_at_its_nul_or_fills_its_width) {
    struct person record {};
    const text_field& sex = text_field_at<offsetof(struct person, sex)>();
    EXPECT_EQ(text_of(record, sex), "");
    // Copies 9 bytes, the inner NUL and "junk" included, to show that bytes behind the NUL are not
    // part of the text.
    std::memcpy(bytes_of(record, sex), "male\0junk", 9);
    EXPECT_EQ(text_of(record, sex), "male");
    std::memset(record.sex, 'S', sizeof record.sex);
    EXPECT_EQ(text_of(record, sex), std::string(sizeof record.sex, 'S'));
}

}  // namespace
