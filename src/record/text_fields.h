// The fifteen text fields of a resume, in record order: where each lies in
// the record, and every name it goes by. The entry screen, the record table
// view and every jianli-data subcommand take the fields from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "record/结构体.h"

// The id's label, beside the texts' labels in the record table and the CSV header.
constexpr std::string_view id_label = "编号";

struct text_field {
    std::string_view label;   // the record table's column label, the CSV header
    std::string_view key;     // the JSON key
    std::size_t offset;       // in the record
    std::size_t width;        // bytes, the NUL included
    std::string_view prompt;  // the entry screen's prompt
    std::size_t label_width;  // the record table's header cell, in bytes
    std::size_t value_width;  // the record table's value cell, in bytes
};

// The record table's widths follow one rule: label width = value width +
// label bytes - label columns, so that a header cell takes as many terminal
// columns as an ASCII value that fits.
inline constexpr std::array text_fields{
    text_field{"姓名", "name", offsetof(struct person, name), sizeof person[0].name, "输入姓名:", 14, 12},
    text_field{"性别", "sex", offsetof(struct person, sex), sizeof person[0].sex, "输入性别:", 8, 6},
    text_field{"出生年月日", "birth_date", offsetof(struct person, born), sizeof person[0].born,
               "输入出生年月日(以xxxx.xx.xx作为模板):", 19, 14},
    text_field{"联系电话", "phone", offsetof(struct person, number), sizeof person[0].number,
               "输入联系电话:", 19, 15},
    text_field{"个人电子邮箱", "email", offsetof(struct person, email), sizeof person[0].email,
               "输入个人电子邮箱:", 28, 22},
    text_field{"最高学历", "education", offsetof(struct person, max_study), sizeof person[0].max_study,
               "输入最高学历:", 14, 10},
    text_field{"毕业院校", "school", offsetof(struct person, school), sizeof person[0].school,
               "输入毕业院校:", 24, 20},
    text_field{"专业", "major", offsetof(struct person, major), sizeof person[0].major, "输入专业:", 18, 16},
    text_field{"工作年限", "work_years", offsetof(struct person, work_year), sizeof person[0].work_year,
               "输入工作年限:", 14, 10},
    text_field{"求职意向", "job_intention", offsetof(struct person, think), sizeof person[0].think,
               "输入求职意向:", 20, 16},
    text_field{"技能特长", "skills", offsetof(struct person, advantage), sizeof person[0].advantage,
               "输入技能特长:", 24, 20},
    text_field{"前公司名称", "company", offsetof(struct person, company_name), sizeof person[0].company_name,
               "输入工作时期公司的名称:", 25, 20},
    text_field{"前公司任职时间", "company_period", offsetof(struct person, company_time),
               sizeof person[0].company_time, "输入工作时期公司的任职时间:", 25, 18},
    text_field{"前公司岗位职责", "company_duties", offsetof(struct person, company_work),
               sizeof person[0].company_work, "输入工作时期公司的岗位职责:", 27, 20},
    text_field{"备注", "remark", offsetof(struct person, tip), sizeof person[0].tip, "输入备注:", 18, 16},
};

constexpr std::size_t text_count = text_fields.size();

// The texts lie one after another between the id and the pad byte.
constexpr bool texts_fill_the_record() {
    std::size_t at = sizeof person[0].id;
    for (const text_field& field : text_fields) {
        if (field.offset != at)
            return false;
        at += field.width;
    }
    return at == offsetof(struct person, pad);
}
static_assert(texts_fill_the_record(), "every text of the record, in order, once");

// Where in the table the text at this offset in the record stands, or
// text_count for an offset where no text begins.
constexpr std::size_t text_index_at(std::size_t offset) {
    std::size_t index = 0;
    while (index < text_count && text_fields[index].offset != offset)
        ++index;
    return index;
}

// The entry of the text at this offset, found when compiling:
// text_field_at<offsetof(struct person, think)>().
template <std::size_t offset>
constexpr const text_field& text_field_at() {
    constexpr std::size_t index = text_index_at(offset);
    static_assert(index < text_count, "no text field begins at this offset");
    return text_fields[index];
}

// The field's text: its bytes up to the NUL, or the whole width without one
// (only a data file written elsewhere can hold such a field).
inline std::string_view text_of(const struct person& record, const text_field& field) {
    const char* start = reinterpret_cast<const char*>(&record) + field.offset;
    const void* nul = std::memchr(start, '\0', field.width);
    return {start, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : field.width};
}

// The field's bytes, all width of them, to write into.
inline char* bytes_of(struct person& record, const text_field& field) {
    return reinterpret_cast<char*>(&record) + field.offset;
}
