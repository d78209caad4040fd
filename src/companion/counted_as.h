// How the statistics see the text a resume is counted by: under the
// category whose name it is, byte for byte, or under none; and then why,
// for a clerk who wonders why the figures are what they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/categories.h"

namespace jd {

struct counting {
    enum kind {
        counted,  // the category's name
        empty,    // nothing entered
        near,     // the category's name but for blanks or letter case
        cut,      // the category's name as the field cuts it: a name too long for the field
        other,    // none of the names
    } what = other;
    std::size_t category = 0;  // counted, near, cut: the category's index
    // near: what keeps it apart from the name
    std::size_t blanks_before = 0;  // bytes
    std::size_t blanks_after = 0;   // bytes
    bool blanks_inside = false;
    bool letter_case = false;
};

counting counted_as(const text_field& field, const std::string_view* names, std::size_t count,
                    std::string_view text);

template <std::size_t N>
counting counted_as(const category_list<N>& categories, std::string_view text) {
    return counted_as(categories.field, categories.names.data(), N, text);
}

// True when the name fits in the field; the register cuts a longer one, so
// that its category never counts anyone.
constexpr bool fits(const text_field& field, std::string_view name) { return name.size() < field.width; }

// What keeps a near text from being counted: "前面有空格，字母大小写不同".
std::string why_apart(const counting& near, std::string_view text);

// Why a name that does not fit counts no one: "网络安全工程师有 21 字节，
// 求职意向只放得下 19 字节".
std::string why_never(const text_field& field, std::string_view name);

}  // namespace jd
