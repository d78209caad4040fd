#include "companion/masking.h"

#include <algorithm>
#include <cstddef>

#include "companion/cli/subcommands.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

std::string stars(std::size_t n) {
    std::string marks(n, mask_mark);
    return marks;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 13812341234 is 138****1234: the first 3 and the last 4 digits; a number
// of fewer than 8 digits, or no number, is all marks.
std::string masked_phone(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), is_digit);
    if (digits.size() < 8)
        return stars(characters(text));
    return digits.substr(0, 3) + stars(digits.size() - 7) + digits.substr(digits.size() - 4);
}

// zhang@example.com is z***@example.com: the first character and the domain.
std::string masked_email(std::string_view text) {
    std::size_t at = text.rfind('@');
    std::string_view domain = at == std::string_view::npos ? "" : text.substr(at);
    std::string_view local = text.substr(0, std::min(at, text.size()));
    return std::string(first_characters(local, 1)) + stars(3) + std::string(domain);
}

// 1990.01.02 is 1990.**.**: the year, its first four digits in a row.
std::string masked_birth_date(std::string_view text) {
    for (std::size_t at = 0; at + 4 <= text.size(); ++at)
        if (std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                        text.begin() + static_cast<std::ptrdiff_t>(at + 4), is_digit))
            return std::string(text.substr(at, 4)) + ".**.**";
    return "****.**.**";
}

// 欧阳娜娜 is 欧***: the first character, a mark for each after it.
std::string masked_name(std::string_view text) {
    std::string_view first = first_characters(text, 1);
    return std::string(first) + stars(characters(text) - characters(first));
}

struct maskable {
    std::size_t field;  // in text_fields
    std::string (*mask)(std::string_view text);
    bool by_default;  // --mask hides it; 姓名 is hidden only when named
};
constexpr maskable maskables[] = {
    {text_index_at(offsetof(struct person, name)), masked_name, false},
    {text_index_at(offsetof(struct person, number)), masked_phone, true},
    {text_index_at(offsetof(struct person, email)), masked_email, true},
    {text_index_at(offsetof(struct person, born)), masked_birth_date, true},
};

const maskable* maskable_of(std::size_t field) {
    for (const maskable& each : maskables)
        if (each.field == field)
            return &each;
    return nullptr;
}

std::string listed(bool (*taken)(const maskable&)) {
    std::string list;
    for (const maskable& each : maskables)
        if (taken(each))
            list += (list.empty() ? "" : "、") + std::string(text_fields[each.field].label);
    return list;
}

std::size_t index_of(const text_field& field) {
    return static_cast<std::size_t>(&field - text_fields.data());
}

}  // namespace

bool is_maskable(const text_field& field) { return maskable_of(index_of(field)) != nullptr; }

std::string maskable_fields() {
    return listed([](const maskable&) { return true; });
}

std::string masked(const text_field& field, std::string_view text) {
    const maskable* how = maskable_of(index_of(field));
    if (!how || text.empty())
        return std::string(text);
    return how->mask(as_utf8(text));
}

void masking::add_rows(std::vector<option_row>& rows) {
    std::string defaults = listed([](const maskable& each) { return each.by_default; });
    rows.insert(
        rows.end(),
        {
            switch_row(
                "--mask",
                "遮盖" + defaults + "（138****1234、z***@example.com、1990.**.**），以便把简历交给别人", on_),
            value_row("--mask-fields", "项,…",
                      "只遮盖这些项，用逗号分开，可用的有 " + maskable_fields() +
                          "（姓名留下第一个字：张*）；给出它就不必再给 --mask",
                      fields_),
        });
}

masking masking::settled() const {
    masking out = *this;
    for (const maskable& each : maskables)
        out.hidden_[each.field] = each.by_default;
    if (!fields_)
        return out;
    out.chosen_ = true;
    out.hidden_ = {};
    const std::string& given = *fields_;
    for (std::size_t from = 0; from <= given.size();) {
        std::size_t comma = std::min(given.find(',', from), given.size());
        std::string name = given.substr(from, comma - from);
        const auto* named =
            std::find_if(std::begin(maskables), std::end(maskables),
                         [&](const maskable& each) { return text_fields[each.field].label == name; });
        if (named == std::end(maskables))
            throw usage_error("--mask-fields 的值无效：" + (name.empty() ? std::string("（空）") : name) +
                              "（可遮盖的项：" + maskable_fields() + "，用逗号分开）");
        out.hidden_[named->field] = true;
        from = comma + 1;
    }
    return out;
}

std::string_view masking::text(const struct person& record, std::size_t field, std::string& scratch) const {
    std::string_view raw = text_of(record, text_fields[field]);
    if (!hides(field))
        return raw;
    scratch = masked(text_fields[field], raw);
    return scratch;
}

std::string masking::notice() const {
    std::string list;
    for (std::size_t f = 0; f < text_count; ++f)
        if (hides(f))
            list += (list.empty() ? "" : "、") + std::string(text_fields[f].label);
    return "已遮盖" + list + "（--mask）：这份输出不能再导入回数据文件";
}

}  // namespace jd
