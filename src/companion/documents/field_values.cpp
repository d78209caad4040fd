#include "companion/documents/field_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "companion/documents/document_text.h"
#include "companion/text/blanks.h"
#include "companion/text/dates.h"
#include "companion/text/utf8_text.h"
#include "record/categories.h"

namespace jd {

void add_line(document_text& text, std::vector<std::string> cells, bool columns_uncertain) {
    bool any = std::any_of(cells.begin(), cells.end(),
                           [](const std::string& cell) { return !trimmed(cell).empty(); });
    if (!any) {
        text.blank_waiting = !text.lines.empty();
        return;
    }
    text.lines.push_back({std::move(cells), columns_uncertain, text.blank_waiting});
    text.blank_waiting = false;
}

namespace {

bool is_latin_or_digit(std::int32_t code) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters that take no room and join or part nothing a reader sees.
bool is_zero_width(std::int32_t code) {
    return (code >= 0x200B && code <= 0x200D) || code == 0x2060 || code == 0xFEFF;
}

// Full-width digits, dashes, plus signs and parentheses as ASCII, and the
// other dashes as "-" ("139－1210－3518"); other characters as they are.
std::string half_width_digits(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        code_point each = code_point_at(text, at);
        bool full_width =
            each.code == 0xFF0B || each.code == 0xFF0D || each.code == 0xFF08 || each.code == 0xFF09;
        if (each.code >= 0xFF10 && each.code <= 0xFF19)
            out += static_cast<char>('0' + each.code - 0xFF10);
        else if (full_width)
            out += static_cast<char>(each.code - 0xFEE0);
        else if (each.code >= 0x2010 && each.code <= 0x2013)
            out += '-';
        else
            out.append(text.substr(at, each.size));
        at += each.size;
    }
    return out;
}

bool is_wide_bracket(std::int32_t code) { return code == 0xFF08 || code == 0xFF09; }

}  // namespace

std::string tidied(std::string_view text) {
    std::string out;
    std::int32_t before = 0;  // the last character kept, not a blank
    bool blank_waiting = false;
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size) {
        code_point each = code_point_at(text, at);
        if (is_blank(each.code)) {
            blank_waiting = !out.empty();
            continue;
        }
        if (is_zero_width(each.code))
            continue;
        bool between_scripts = (is_han(before) && is_latin_or_digit(each.code)) ||
                               (is_latin_or_digit(before) && is_han(each.code));
        // A full-width bracket carries its own space: a blank beside it is a page's gap.
        bool beside_bracket = is_wide_bracket(before) || is_wide_bracket(each.code);
        if (blank_waiting && !between_scripts && !beside_bracket)
            out += ' ';
        blank_waiting = false;
        out.append(text.substr(at, each.size));
        before = each.code;
    }
    return out;
}

namespace {

// Where the markup at the head of a line ends: "### ", "- ", "* ", "+ ",
// "1. ", "2) ", each before a blank, in any number; 0 for none. A "> " is
// left: in a mail it marks the text quoted from another.
std::size_t after_line_marks(std::string_view text) {
    std::size_t at = 0;
    for (;;) {
        std::size_t mark = at;
        if (mark < text.size() && text[mark] == '#')
            while (mark < text.size() && text[mark] == '#')
                ++mark;
        else if (mark < text.size() && (text[mark] == '-' || text[mark] == '*' || text[mark] == '+'))
            ++mark;
        else
            while (mark < text.size() && is_digit(text[mark]) && mark - at < 2)
                ++mark;
        bool numbered = mark > at && is_digit(text[mark - 1]);
        if (numbered && mark < text.size() && (text[mark] == '.' || text[mark] == ')'))
            ++mark;
        else if (numbered)
            return at;
        std::size_t blanks = blanks_before(text.substr(mark));
        if (mark == at || blanks == 0 || mark + blanks == text.size())
            return at;
        at = mark + blanks;
    }
}

}  // namespace

std::string without_markup(std::string_view text) {
    std::string out(text.substr(after_line_marks(text)));
    for (std::string_view mark : {"**", "`"})
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
            out.erase(at, mark.size());
    bool emphasis = out.size() > 2 && out.front() == '*' && out.back() == '*';
    return emphasis ? out.substr(1, out.size() - 2) : out;
}

namespace {

bool starts(std::string_view text, std::size_t at, std::string_view word) {
    return text.compare(at, word.size(), word) == 0;
}

// Where a number begins after what may stand before it: tel:, +86, 0086,
// (+86), 86- and the blanks or dash after them; at itself when none does.
std::size_t after_country_code(std::string_view text, std::size_t at) {
    std::size_t from = at;
    for (std::string_view tel : {"tel:", "Tel:", "TEL:", "tel：", "Tel：", "TEL："})
        if (starts(text, at, tel)) {
            at += tel.size();
            while (at < text.size() && text[at] == ' ')
                ++at;
            break;
        }
    std::string_view close;
    for (auto [open, closing] : {std::pair<std::string_view, std::string_view>{"(", ")"}, {"（", "）"}})
        if (starts(text, at, open)) {
            at += open.size();
            close = closing;
            break;
        }
    std::size_t code = starts(text, at, "+86")    ? 3
                       : starts(text, at, "0086") ? 4
                       : starts(text, at, "86")   ? 2
                                                  : 0;
    bool bare = code == 2;
    at += code;
    if (code > 0 && !close.empty()) {
        if (!starts(text, at, close))
            return from;
        at += close.size();
    } else if (!close.empty() || (bare && !(starts(text, at, "-") || starts(text, at, " ")))) {
        return from;
    }
    if (code == 0)
        return at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '-'))
        ++at;
    return at;
}

}  // namespace

std::optional<found_text> mobile_in(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        bool after_digit = start > 0 && is_digit(text[start - 1]);
        if (after_digit)
            continue;
        std::size_t at = after_country_code(text, start);
        if (at >= text.size() || text[at] != '1')
            continue;
        std::string digits;
        std::size_t end = at;
        while (end < text.size() && digits.size() < 11) {
            // A full-width dash between the groups, as a Chinese input method types it.
            bool wide_dash = !digits.empty() && starts(text, end, "－");
            if (wide_dash) {
                end += std::string_view("－").size();
                continue;
            }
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

// A mail host whose addresses end in .com, written with .co: the address
// was cut where its line wrapped ("zh@126.co" over "m").
bool cut_at_com(std::string_view domain) {
    constexpr std::string_view hosts[] = {"126",     "163",  "qq",   "gmail", "hotmail",
                                          "outlook", "sina", "sohu", "yahoo", "foxmail",
                                          "aliyun",  "139",  "yeah", "icloud"};
    std::string folded = case_folded(domain);
    return std::any_of(std::begin(hosts), std::end(hosts),
                       [&](std::string_view host) { return folded == std::string(host) + ".co"; });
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
                      domain.find("..") == std::string_view::npos && !cut_at_com(domain);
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
    // A landline as written: 7 or 8 digits, or an area code from 0 before
    // them (0086 or +86 before that), a 400 or 800 number, or another
    // country's after its +; never one that breaks off after a dash.
    std::size_t number = after_country_code(tidy, 0);
    std::string digits;
    for (std::size_t at = number; at < tidy.size(); ++at) {
        char c = tidy[at];
        if (is_digit(c))
            digits += c;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && !(c == '+' && at == 0))
            return std::nullopt;
    }
    if (tidy.empty() || tidy.back() == '-' || tidy.find("--") != std::string::npos || digits.empty())
        return std::nullopt;
    // A mobile after a trunk 0 ("013800001234"): no area code begins 01 but 010, eleven digits with it.
    if (digits.size() == 12 && digits.compare(0, 2, "01") == 0 && digits[2] >= '3' &&
        mobile_in(digits.substr(1)))
        return digits.substr(1);
    // After a + the digits begin with a country's code: "+852 9123" is half a number, no local one.
    bool local = (digits.size() == 7 || digits.size() == 8) && digits[0] >= '2' && tidy[0] != '+';
    bool with_area = digits[0] == '0' && digits.size() >= 10 && digits.size() <= 12;
    bool service =
        (digits.compare(0, 3, "400") == 0 || digits.compare(0, 3, "800") == 0) && digits.size() == 10;
    bool foreign = number == 0 && tidy[0] == '+' && digits.size() >= 8 && digits.size() <= 15;
    if (local || with_area || service || foreign)
        return tidy;
    return std::nullopt;
}

namespace {

// The degrees as the statistics count them, from the categories' table.
constexpr std::string_view doctor = education_levels.names[0];
constexpr std::string_view master = education_levels.names[1];
constexpr std::string_view bachelor = education_levels.names[2];
constexpr std::string_view associate = education_levels.names[3];

struct degree_word {
    std::string_view word;  // case-folded, without blanks
    std::string_view degree;
};
constexpr degree_word degree_words[] = {
    {"博士研究生", doctor},

    {"phd", doctor},
    {"ph.d.", doctor},
    {"ph.d", doctor},
    {"doctorate", doctor},
    {"doctor", doctor},
    {"硕士研究生", master},
    {"研究生", master},
    {"研究生(硕士)", master},
    {"研究生（硕士）", master},

    {"碩士", master},
    {"碩士研究生", master},
    {"master", master},
    {"masters", master},
    {"master's", master},
    {"msc", master},
    {"m.sc", master},
    {"m.sc.", master},
    {"m.s.", master},
    {"ma", master},
    {"m.a.", master},
    {"mba", master},
    {"mpacc", master},
    {"meng", master},
    {"m.eng", master},
    {"本科", bachelor},
    {"学士", bachelor},
    {"學士", bachelor},
    {"学士学位", bachelor},
    {"學士學位", bachelor},
    {"双学士", bachelor},
    {"雙學士", bachelor},
    {"bachelor", bachelor},
    {"bachelors", bachelor},
    {"bachelor's", bachelor},
    {"bsc", bachelor},
    {"b.sc", bachelor},
    {"b.sc.", bachelor},
    {"b.s.", bachelor},
    {"ba", bachelor},
    {"b.a.", bachelor},
    {"b.a", bachelor},
    {"b.eng", bachelor},
    {"beng", bachelor},
    {"undergraduate", bachelor},
    {"大专", associate},
    {"副学士", associate},
    {"副學士", associate},
    {"专科", associate},
    {"大專", associate},
    {"專科", associate},
    {"高职", associate},
    {"高職", associate},
    {"高职高专", associate},
    {"高職高專", associate},
    {"associate", associate},
    {"associate's", associate},
    {"m.eng.", master},
    {"大学本科", bachelor},
    {"大學本科", bachelor},
    {"全日制本科", bachelor},
    {"统招本科", bachelor},
    {"統招本科", bachelor},
    {"b.eng.", bachelor},
};

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// How a degree was studied, written before it or in brackets after it: 全日制硕士, 大学专科, MBA（在职）.
constexpr std::string_view study_modes[] = {
    "非全日制", "全日制",    "国家统招",  "國家統招", "统招", "統招", "自考", "成人", "函授",
    "脱产",     "part-time", "full-time", "普通",     "在职", "在職", "大学", "大學"};

// What a degree of 学士, 硕士 or 博士 is in, written before it: 工学硕士,
// 理学学士, 管理学博士 (a discipline's name ends in 学), 工程硕士, 专业硕士.
constexpr std::string_view degree_kinds[] = {"工程",     "工商管理", "公共管理", "专业", "專業",
                                             "专业学位", "專業學位", "学术",     "學術"};
constexpr std::string_view degree_cores[] = {"学士", "學士", "硕士", "碩士", "博士"};

// A class's year in brackets after a degree held: 本科（2023届）, 硕士(2020級).
bool class_year(std::string_view text) {
    constexpr std::size_t year = 4;
    if (text.size() <= year ||
        !std::all_of(text.begin(), text.begin() + year, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::string_view rest = text.substr(year);
    return rest == "届" || rest == "屆" || rest == "级" || rest == "級";
}

bool starts_with(std::string_view text, std::string_view start) {
    return text.size() > start.size() && text.substr(0, start.size()) == start;
}

// 1 to 5 Chinese characters that end in 学: a discipline's name.
bool discipline(std::string_view text) {
    std::size_t count = 0;
    std::int32_t last = 0;
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size) {
        last = code_point_at(text, at).code;
        if (!is_han(last))
            return false;
        ++count;
    }
    return count >= 1 && count <= 5 && (last == 0x5B66 || last == 0x5B78);  // 学, 學
}

// The degree a whole word names: a level, a degree word, an English degree of a subject.
std::optional<std::string_view> degree_named(std::string_view folded) {
    for (std::string_view level : education_levels.names)
        if (folded == level)
            return level;
    // "Bachelor of Engineering", "Master of Science in …": any subject.
    for (std::string_view english : {"bachelorof", "masterof", "doctorof", "associateof"})
        if (starts_with(folded, english))
            return english[0] == 'b'   ? bachelor
                   : english[0] == 'm' ? master
                   : english[0] == 'd' ? doctor
                                       : associate;
    for (const degree_word& each : degree_words)
        if (folded == each.word)
            return each.degree;
    return std::nullopt;
}

std::optional<std::string_view> degree_word_of(std::string_view folded) {
    if (std::optional<std::string_view> named = degree_named(folded))
        return named;
    for (std::string_view core : degree_cores)
        if (ends_with(folded, core)) {
            std::string_view kind = std::string_view(folded).substr(0, folded.size() - core.size());
            bool named = discipline(kind) || std::find(std::begin(degree_kinds), std::end(degree_kinds),
                                                       kind) != std::end(degree_kinds);
            if (named)
                return degree_named(core);
        }
    return std::nullopt;
}

// A degree with the same one again after it, in brackets or after a slash
// ("本科（学士）", "硕士(研究生)", "本科/学士"), or how it was studied in
// brackets ("本科（全日制）").
std::optional<std::string_view> degree_twice(std::string_view folded) {
    for (auto [open, close] :
         {std::pair<std::string_view, std::string_view>{"（", "）"}, {"(", ")"}, {"/", ""}, {"／", ""}}) {
        std::size_t at = folded.find(open);
        if (at == std::string_view::npos || at == 0 || !ends_with(folded, close))
            continue;
        std::string_view inside =
            folded.substr(at + open.size(), folded.size() - at - open.size() - close.size());
        std::optional<std::string_view> before = degree_word_of(folded.substr(0, at));
        bool mode = !close.empty() && (std::find(std::begin(study_modes), std::end(study_modes), inside) !=
                                           std::end(study_modes) ||
                                       class_year(inside));
        if (before && !inside.empty() && (mode || degree_word_of(inside) == before))
            return before;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> degree_of(std::string_view text) {
    std::string folded = case_folded(without_blanks(text));
    if (std::optional<std::string_view> twice = degree_twice(folded))
        return twice;
    for (std::string_view suffix : {"学历", "學歷", "毕业", "畢業", "degree", "学位", "學位"})
        if (ends_with(folded, suffix))
            folded.resize(folded.size() - suffix.size());
    for (std::string_view mode : study_modes)
        if (starts_with(folded, mode)) {
            folded.erase(0, mode.size());
            break;
        }
    return degree_word_of(folded);
}

// 博士 4 … 专科学士 1, by the categories' order; 0 for what is none of them.
int degree_rank(std::string_view degree) {
    const auto& names = education_levels.names;
    const auto* found = std::find(names.begin(), names.end(), degree);
    return found == names.end() ? 0 : static_cast<int>(names.end() - found);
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

std::optional<std::string> experience_years(std::string_view text) {
    std::string tidy = tidied(text);
    std::string folded = case_folded(tidy);
    constexpr std::string_view endings[] = {"工作经验", "工作經驗",      "经验",
                                            "經驗",     "of experience", "experience"};
    for (std::string_view ending : endings)
        if (ends_with(folded, ending)) {
            std::string years = tidied(std::string_view(tidy).substr(0, tidy.size() - ending.size()));
            if (years_shaped(years))
                return years;
        }
    return std::nullopt;
}

std::optional<std::string> birth_date_beside_age(std::string_view text) {
    std::string tidy = half_width_digits(tidied(text));
    std::size_t open = tidy.find('(');
    if (open == std::string::npos || open == 0 || tidy.back() != ')')
        return std::nullopt;
    std::string before = tidied(std::string_view(tidy).substr(0, open));
    std::string inside = tidied(std::string_view(tidy).substr(open + 1, tidy.size() - open - 2));
    auto age = [](std::string_view part) {
        std::string folded = case_folded(without_blanks(part));
        std::size_t digits = 0;
        while (digits < folded.size() && is_digit(folded[digits]))
            ++digits;
        std::string_view unit = std::string_view(folded).substr(digits);
        return digits >= 1 && digits <= 2 &&
               (unit == "岁" || unit == "歲" || unit == "周岁" || unit == "週歲");
    };
    if (age(before))
        return register_date(inside);
    if (age(inside))
        return register_date(before);
    return std::nullopt;
}

std::optional<std::string_view> job_category(std::string_view text) {
    std::string folded = case_folded(without_blanks(text));
    for (std::string_view name : job_intentions.names)
        if (folded == case_folded(name))
            return name;
    return std::nullopt;
}

}  // namespace jd
