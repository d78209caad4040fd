// What the statistics screen counts the resumes by, and the report draws:
// the education levels and the job intentions, each list compared whole
// with one text field, in the order they are counted and shown.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "record/text_fields.h"

template <std::size_t N>
struct category_list {
    const text_field& field;  // the text each resume is counted by
    std::array<std::string_view, N> names;
};

inline constexpr category_list<4> education_levels{text_field_at<offsetof(struct person, max_study)>(),
                                                   {"博士", "硕士", "本科学士", "专科学士"}};

inline constexpr category_list<7> job_intentions{
    text_field_at<offsetof(struct person, think)>(),
    {"后端工程师", "前端工程师", "运维工程师", "SRE工程师", "网络安全工程师", "测试工程师", "产品经理"}};
