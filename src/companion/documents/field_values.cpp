#include "companion/documents/field_values.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "companion/documents/document_text.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"
#include "record/categories.h"

namespace jd {

void add_line(document_text& text, std::vector<std::string> cells, bool columns_uncertain) {
    bool any = std::any_of(cells.begin(), cells.end(),
                           [](const std::string& cell) { return !trimmed(cell).empty(); });
    if (any)
        text.lines.push_back({std::move(cells), columns_uncertain});
}

namespace {

// The characters of a UTF-8 text with where each begins; an ill-formed
// byte is one character of its own, U+FFFD.
struct character {
    std::int32_t code;
    std::size_t at;
    std::size_t size;
};

std::vector<character> characters_of(std::string_view text) {
    std::vector<character> out;
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t code = 0;
        utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                              static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 1;
        out.push_back({n > 0 ? code : 0xFFFD, at, size});
        at += size;
    }
    return out;
}

// A line break inside a cell or a paragraph's XML is a blank too.
bool is_blank(std::int32_t code) {
    return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == 0x3000 || code == 0xA0;
}

bool is_han(std::int32_t code) {
    return (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x2FFFF);
}

bool is_latin_or_digit(std::int32_t code) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a full-width digit, as ASCII; other characters as they are.
std::string half_width_digits(std::string_view text) {
    std::string out;
    for (const character& each : characters_of(text)) {
        if (each.code >= 0xFF10 && each.code <= 0xFF19)
            out += static_cast<char>('0' + each.code - 0xFF10);
        else
            out.append(text.substr(each.at, each.size));
    }
    return out;
}

}  // namespace

std::string tidied(std::string_view text) {
    std::vector<character> chars = characters_of(text);
    std::string out;
    std::int32_t before = 0;  // the last character kept, not a blank
    bool blank_waiting = false;
    for (const character& each : chars) {
        if (is_blank(each.code)) {
            blank_waiting = !out.empty();
            continue;
        }
        bool between_scripts = (is_han(before) && is_latin_or_digit(each.code)) ||
                               (is_latin_or_digit(before) && is_han(each.code));
        if (blank_waiting && !between_scripts)
            out += ' ';
        blank_waiting = false;
        out.append(text.substr(each.at, each.size));
        before = each.code;
    }
    return out;
}

std::optional<found_text> mobile_in(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        bool after_digit = start > 0 && is_digit(text[start - 1]);
        if (after_digit)
            continue;
        std::size_t at = start;
        if (text.substr(at, 3) == "+86")
            at += 3;
        else if (text.substr(at, 4) == "0086")
            at += 4;
        while (at > start && at < text.size() && (text[at] == ' ' || text[at] == '-'))
            ++at;
        if (at >= text.size() || text[at] != '1')
            continue;
        std::string digits;
        std::size_t end = at;
        while (end < text.size() && digits.size() < 11) {
            if (is_digit(text[end]))
                digits += text[end];
            else if (!(text[end] == ' ' || text[end] == '-') || digits.empty())
                break;
            ++end;
        }
        if (digits.size() == 11 && (end == text.size() || !is_digit(text[end])) && digits[1] >= '3')
            return found_text{digits, start, end};
    }
    return std::nullopt;
}

namespace {

bool local_part_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '-' || c == '+' || c == '%';
}
bool domain_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

}  // namespace

std::optional<found_text> email_in(std::string_view text) {
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        std::size_t begin = at;
        while (begin > 0 && local_part_char(text[begin - 1]))
            --begin;
        std::size_t end = at + 1;
        while (end < text.size() && domain_char(text[end]))
            ++end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
            --end;  // a sentence's full stop after the address
        while (begin < at && text[begin] == '.')
            ++begin;
        std::string_view domain = text.substr(at + 1, end - at - 1);
        std::size_t dot = domain.rfind('.');
        bool shaped = begin < at && dot != std::string_view::npos && dot > 0 && domain.size() - dot > 2 &&
                      domain.find("..") == std::string_view::npos;
        if (shaped)
            return found_text{std::string(text.substr(begin, end - begin)), begin, end};
    }
    return std::nullopt;
}

std::optional<std::string> phone_value(std::string_view text) {
    std::string tidy = half_width_digits(tidied(text));
    if (std::optional<found_text> mobile = mobile_in(tidy))
        if (mobile->begin == 0 && mobile->end == tidy.size())
            return mobile->value;
    std::size_t digits = 0;
    for (char c : tidy) {
        if (is_digit(c))
            ++digits;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '+')
            return std::nullopt;
    }
    if (digits < 7)
        return std::nullopt;
    return tidy;
}

namespace {

struct degree_word {
    std::string_view word;  // case-folded
    std::string_view degree;
};
// Longest first where one begins another.
constexpr degree_word degree_words[] = {
    {"博士研究生", "博士"},
    {"博士", "博士"},
    {"硕士研究生", "硕士"},
    {"研究生", "硕士"},
    {"硕士", "硕士"},
    {"碩士", "硕士"},
    {"本科学士", "本科学士"},
    {"本科", "本科学士"},
    {"学士", "本科学士"},
    {"學士", "本科学士"},
    {"专科学士", "专科学士"},
    {"大专", "专科学士"},
    {"专科", "专科学士"},
    {"大專", "专科学士"},
    {"專科", "专科学士"},
    {"phd", "博士"},
    {"ph.d.", "博士"},
    {"ph.d", "博士"},
    {"doctorate", "博士"},
    {"doctor", "博士"},
    {"master", "硕士"},
    {"masters", "硕士"},
    {"master's", "硕士"},
    {"msc", "硕士"},
    {"m.s.", "硕士"},
    {"mba", "硕士"},
    {"bachelor", "本科学士"},
    {"bachelors", "本科学士"},
    {"bachelor's", "本科学士"},
    {"bsc", "本科学士"},
    {"b.s.", "本科学士"},
    {"b.eng", "本科学士"},
    {"undergraduate", "本科学士"},
    {"associate", "专科学士"},
    {"associate's", "专科学士"},
};

}  // namespace

std::optional<std::string_view> degree_of(std::string_view text) {
    std::string folded = case_folded(without_blanks(text));
    for (std::string_view suffix : {"学历", "學歷", "毕业", "畢業", "degree"})
        if (folded.size() > suffix.size() &&
            folded.compare(folded.size() - suffix.size(), suffix.size(), suffix) == 0)
            folded.resize(folded.size() - suffix.size());
    for (const degree_word& each : degree_words)
        if (folded == each.word)
            return each.degree;
    return std::nullopt;
}

int degree_rank(std::string_view degree) {
    constexpr std::array<std::string_view, 4> ranked{"专科学士", "本科学士", "硕士", "博士"};
    for (std::size_t k = 0; k < ranked.size(); ++k)
        if (degree == ranked[k])
            return static_cast<int>(k) + 1;
    return 0;
}

bool years_shaped(std::string_view text) {
    std::string folded = case_folded(without_blanks(half_width_digits(text)));
    for (std::string_view fresh :
         {"应届", "应届生", "應屆", "應屆生", "应届毕业生", "无", "fresh", "freshgraduate"})
        if (folded == fresh)
            return true;
    std::size_t at = 0;
    constexpr std::string_view chinese_numbers[] = {"一", "二", "两", "三", "四", "五",
                                                    "六", "七", "八", "九", "十"};
    bool number = false;
    while (at < folded.size()) {
        if (is_digit(folded[at]) || (folded[at] == '.' && number) || (folded[at] == '-' && number)) {
            ++at;
            number = true;
            continue;
        }
        bool chinese = false;
        for (std::string_view each : chinese_numbers)
            if (folded.compare(at, each.size(), each) == 0) {
                at += each.size();
                chinese = number = true;
                break;
            }
        if (!chinese)
            break;
    }
    if (!number)
        return false;
    std::string_view rest = std::string_view(folded).substr(at);
    constexpr std::string_view units[] = {"年",  "年以上", "年+",    "+年",  "years", "year",
                                          "yrs", "+years", "years+", "多年", "余年",  "餘年"};
    return std::any_of(std::begin(units), std::end(units),
                       [&](std::string_view unit) { return rest == unit; });
}

std::optional<std::string_view> job_category(std::string_view text) {
    std::string folded = case_folded(without_blanks(text));
    for (std::string_view name : job_intentions.names)
        if (folded == case_folded(name))
            return name;
    return std::nullopt;
}

}  // namespace jd
