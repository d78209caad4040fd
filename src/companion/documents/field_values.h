// A document's values put on the register's conventions (a birth date
// goes through text/dates.h, shared with the sheets): a mobile number as its eleven digits, a degree
// as the statistics count it, blanks as one space. Each function says
// nothing; the field finder tells the clerk what changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jd {

// Blanks (space, tab, U+3000, no-break space) at both ends dropped, inner
// runs as one space, and a blank between a Chinese character and a Latin
// letter or digit dropped ("14 年" → "14年", "SRE 工程师" → "SRE工程师"),
// and the zero-width characters too.
std::string tidied(std::string_view text);

// A line's text without the Markdown markup a resume written as plain text
// carries: a heading's #, a list's "- ", "* ", "+ " or "1. " at its head,
// and ** or ` around words ("**2016.06 ~ 2019.08**"), or * around the
// whole. A text without markup comes back as it is.
std::string without_markup(std::string_view text);

// The first mobile number in the text (11 digits from 1, with blanks,
// dashes or +86 between), as its digits; where it starts and ends.
struct found_text {
    std::string value;
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::optional<found_text> mobile_in(std::string_view text);

// The first e-mail address in the text.
std::optional<found_text> email_in(std::string_view text);

// A phone as given beside its label: a mobile as its digits, another number
// (digits with blanks, dashes, parentheses, a plus) as written; nothing for
// text that is no phone number.
std::optional<std::string> phone_value(std::string_view text);

// The degree a word names, as the statistics count it: 本科 → 本科学士,
// 大专 and 专科 → 专科学士, 硕士研究生 and 研究生 → 硕士, 博士研究生 → 博士,
// and the English degrees the same way (Bachelor, Master, PhD, Associate);
// how it was studied before it (全日制, 统招, 大学) and what it is in
// (工学硕士, 理学学士) are no part of it. Nothing when the text is no degree word.
std::optional<std::string_view> degree_of(std::string_view text);

// The rank of a degree that degree_of gives: 博士 4 … 专科学士 1.
int degree_rank(std::string_view degree);

// Whether the text is a number of years of work: "3年", "3 years",
// "5年以上", "三年", "应届", "应届生".
bool years_shaped(std::string_view text);

// The years of a text that says them as experience: "11年工作经验" → "11年",
// "3 years of experience" → "3 years"; nothing for any other text.
std::optional<std::string> experience_years(std::string_view text);

// The birth date beside an age: "37岁（1988年1月21日）", "1988.01.21（37岁）",
// on the register's template; nothing for any other text.
std::optional<std::string> birth_date_beside_age(std::string_view text);

// The job intention that the statistics count, when the text is one but
// for blanks or letter case ("sre 工程师" → "SRE工程师").
std::optional<std::string_view> job_category(std::string_view text);

}  // namespace jd
