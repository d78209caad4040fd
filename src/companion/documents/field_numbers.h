// The text fields the documents code reads by name, as their numbers in
// the record library's field table.
#pragma once

#include <cstddef>

#include "record/text_fields.h"
#include "record/结构体.h"

namespace jd::field_number {

inline constexpr std::size_t name = text_index_at(offsetof(struct person, name));
inline constexpr std::size_t sex = text_index_at(offsetof(struct person, sex));
inline constexpr std::size_t born = text_index_at(offsetof(struct person, born));
inline constexpr std::size_t phone = text_index_at(offsetof(struct person, number));
inline constexpr std::size_t email = text_index_at(offsetof(struct person, email));
inline constexpr std::size_t education = text_index_at(offsetof(struct person, max_study));
inline constexpr std::size_t school = text_index_at(offsetof(struct person, school));
inline constexpr std::size_t major = text_index_at(offsetof(struct person, major));
inline constexpr std::size_t years = text_index_at(offsetof(struct person, work_year));
inline constexpr std::size_t job = text_index_at(offsetof(struct person, think));
inline constexpr std::size_t skills = text_index_at(offsetof(struct person, advantage));
inline constexpr std::size_t company = text_index_at(offsetof(struct person, company_name));
inline constexpr std::size_t period = text_index_at(offsetof(struct person, company_time));
inline constexpr std::size_t duties = text_index_at(offsetof(struct person, company_work));

}  // namespace jd::field_number
