#include "companion/masking.h"

#include <algorithm>
#include <cstddef>

#include "companion/cli/subcommands.h"
#include "companion/text/dates.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

std::string stars(std::size_t n) {
    std::string marks(n, mask_mark);
    return marks;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// China's country code before a number, as people write it; shown as
// written, with a blank or a dash after it.
constexpr std::string_view country_prefixes[] = {"(+86)", "+86", "0086", "86-"};

std::string_view country_prefix_of(std::string_view text) {
    for (std::string_view prefix : country_prefixes)
        if (text.substr(0, prefix.size()) == prefix) {
            std::size_t end = prefix.size();
            return text.substr(0,
                               end < text.size() && (text[end] == ' ' || text[end] == '-') ? end + 1 : end);
        }
    return {};
}

// 13812341234 is 138****1234: of the n digits after a country prefix,
// n >= 11 keep the first 3 and the last 4, 8 to 10 the last 4 alone; fewer,
// or no number, are all marks.
std::string masked_phone(std::string_view text) {
    std::string_view prefix = country_prefix_of(text);
    std::string_view number = text.substr(prefix.size());
    std::string digits;
    std::copy_if(number.begin(), number.end(), std::back_inserter(digits), is_digit);
    if (digits.size() < 8)
        return stars(characters(text));
    std::size_t front = digits.size() >= 11 ? 3 : 0;
    return std::string(prefix) + digits.substr(0, front) + stars(digits.size() - front - 4) +
           digits.substr(digits.size() - 4);
}

// zhang@example.com is z***@example.com: the first character and the domain.
std::string masked_email(std::string_view text) {
    std::size_t at = text.rfind('@');
    std::string_view domain = at == std::string_view::npos ? "" : text.substr(at);
    std::string_view local = text.substr(0, std::min(at, text.size()));
    return std::string(first_characters(local, 1)) + stars(3) + std::string(domain);
}

// 1990.01.02 is 1990.**.**: the first four digits are kept only when the
// dates reader reads the whole value as a date of that year; anything
// else is all marks.
std::string masked_birth_date(std::string_view text) {
    std::string first_digits;
    for (char c : text)
        if (is_digit(c) && first_digits.size() < 4)
            first_digits += c;
    std::optional<std::string> date = register_date(text);
    if (date && date->compare(0, 4, first_digits) == 0)
        return first_digits + ".**.**";
    return "****.**.**";
}

// 欧阳娜娜 is 欧***: the first character, a mark for each after it; a name
// of one character is a mark.
std::string masked_name(std::string_view text) {
    if (characters(text) == 1)
        return stars(1);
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
                          "（姓名留下第一个字：张*，一个字的姓名是 *）；给出它就不必再给 --mask",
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
