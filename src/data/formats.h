// The CSV and JSON forms of a resume, as export writes them and import
// reads them back.
#pragma once

#include <string_view>

namespace jd {

// The slot, the id, then the fifteen texts in the table's column order.
constexpr std::string_view csv_header =
    "位置,编号,姓名,性别,出生年月日,联系电话,个人电子邮箱,最高学历,毕业院校,专业,工作年限,求职意向,技能特长,"
    "前公司名称,前公司任职时间,前公司岗位职责,备注";
constexpr std::string_view slot_label = "位置";
constexpr std::string_view id_label = "编号";
constexpr std::string_view slot_key = "slot";
constexpr std::string_view id_key = "id";

}  // namespace jd
