// How the statistics see the text a resume is counted by: under the
// category whose name it is, byte for byte, or under none; and then why,
// for a clerk who wonders why the figures are what they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// One of the statistics: the field it counts by and its categories' names.
class statistic {
public:
    template <std::size_t N>
    explicit statistic(const category_list<N>& categories)
        : field_(categories.field), names_(categories.names.begin(), categories.names.end()) {
        fold_names();
    }
    const text_field& field() const { return field_; }
    std::size_t size() const { return names_.size(); }  // of categories
    std::string_view name(std::size_t category) const { return names_[category]; }

    // How the statistic counts the text.
    counting count(std::string_view text) const;

private:
    void fold_names();

    const text_field& field_;
    std::vector<std::string_view> names_;
    std::vector<std::string> folded_;  // each name case-folded, for the texts that are none of them
};

// True when the text reads the same without letter case as it is; else
// false, with the text case-folded into `folded` (ASCII is lowered without
// a call to the case-folding tables).
bool without_case(std::string_view text, std::string& folded);

// True when the name fits in the field; the register cuts a longer one, so
// that its category never counts anyone.
constexpr bool fits(const text_field& field, std::string_view name) { return name.size() < field.width; }

// What keeps a near text from being counted: "前面有空格，字母大小写不同".
std::string why_apart(const counting& near, std::string_view text);

// Why a name that does not fit counts no one: "网络安全工程师有 21 字节，
// 求职意向只放得下 19 字节".
std::string why_never(const text_field& field, std::string_view name);

}  // namespace jd
