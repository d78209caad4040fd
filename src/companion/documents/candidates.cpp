#include "companion/documents/candidates.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "companion/documents/field_numbers.h"
#include "companion/documents/field_values.h"
#include "companion/documents/personal_names.h"
#include "companion/text/blanks.h"
#include "companion/text/dates.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The fields that say who the candidate is: another person's never fill them.
bool personal(std::size_t field) {
    return field == field_number::name || field == field_number::sex || field == field_number::born ||
           field == field_number::phone || field == field_number::email;
}

bool is_word_char(std::int32_t code) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

// A date at the start of the text: a year, maybe a month; where it ends.
struct date_at {
    int year = 0;
    int month = 0;  // 0: not given
    std::size_t end = 0;
    std::string written;  // as the register writes it
};

bool digit_at(std::string_view text, std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && is_blank(code_point_at(text, at).code))
        at += code_point_at(text, at).size;
    return at;
}

std::optional<date_at> numeric_date_starting(std::string_view text, std::size_t at);

// "Jan 2014", "June 2018", "Sept. 2019": an English month before its year.
std::optional<date_at> month_name_date(std::string_view text, std::size_t at) {
    constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    std::size_t end = at;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    std::string word = case_folded(text.substr(at, end - at));
    constexpr std::string_view whole[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    int number = 0;
    for (std::size_t k = 0; k < std::size(months) && number == 0; ++k)
        if (word == months[k] || word == whole[k] || (months[k] == "sep" && word == "sept"))
            number = static_cast<int>(k) + 1;
    if (number == 0)
        return std::nullopt;
    if (end < text.size() && text[end] == '.')
        ++end;
    end = skip_blanks(text, end);
    std::optional<date_at> year = numeric_date_starting(text, end);
    if (!year || year->month != 0)
        return std::nullopt;
    year->month = number;
    year->written +=
        std::string(".") + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10);
    return year;
}

// "07/2016", "7.2016": a month before its year, as English CVs write it.
std::optional<date_at> month_before_year(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (digit_at(text, end) && end - at < 3)
        ++end;
    if (end == at || end - at > 2 || end >= text.size() || (text[end] != '/' && text[end] != '.'))
        return std::nullopt;
    int month = std::stoi(std::string(text.substr(at, end - at)));
    std::optional<date_at> year = numeric_date_starting(text, end + 1);
    if (month < 1 || month > 12 || !year || year->month != 0 || year->written.size() != 4)
        return std::nullopt;
    year->month = month;
    year->written +=
        std::string(".") + static_cast<char>('0' + month / 10) + static_cast<char>('0' + month % 10);
    return year;
}

std::optional<date_at> date_starting(std::string_view text, std::size_t at) {
    if (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
        return month_name_date(text, at);
    if (std::optional<date_at> date = numeric_date_starting(text, at))
        return date;
    return month_before_year(text, at);
}

std::optional<date_at> numeric_date_starting(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (digit_at(text, at))
        ++at;
    if (at - start != 4)
        return std::nullopt;
    std::size_t year_end = at;
    std::size_t end = at;
    for (std::string_view separator : {".", "/", "-", "年"}) {
        if (text.compare(at, separator.size(), separator) != 0)
            continue;
        std::size_t month_end = at + separator.size();
        while (digit_at(text, month_end) && month_end - at - separator.size() < 2)
            ++month_end;
        if (month_end > at + separator.size()) {
            end = month_end;
            if (text.compare(end, 3, "月") == 0)
                end += 3;
        } else if (separator == "年") {
            end = month_end;
        }
        break;
    }
    if (digit_at(text, end))
        return std::nullopt;
    // The text layer reads the date; a year alone is read here.
    std::string piece(text.substr(start, end - start));
    date_at date;
    date.end = end;
    if (end == year_end || (piece.size() == 7 && piece.back() == "年"[2])) {
        date.year = std::stoi(piece.substr(0, 4));
        date.written = piece.substr(0, 4);
    } else {
        std::optional<std::string> read = register_date(piece);
        if (!read || read->size() != 7)
            return std::nullopt;
        date.year = std::stoi(read->substr(0, 4));
        date.month = std::stoi(read->substr(5, 2));
        date.written = *read;
    }
    if (date.year < 1950 || date.year > 2100)
        return std::nullopt;
    return date;
}

// "2013.09 - 2017.06", "2018年3月至今", "2019.07 – present" at the start
// of the text.
struct date_range {
    date_at start;
    std::string period;  // "2013.09-2017.06", "2018.03-至今"
    std::size_t end = 0;
};

// Whether a word of letters stands at `at` whole: "to" in "Sep 2013 to Jun", not in "tomorrow".
bool latin_word_at(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size() || case_folded(text.substr(at, word.size())) != word)
        return false;
    bool latin = std::isalpha(static_cast<unsigned char>(word[0]));
    return !latin || at + word.size() == text.size() ||
           !std::isalpha(static_cast<unsigned char>(text[at + word.size()]));
}

// Where the dash between a period's dates ends, doubled or not; 0 for none.
std::size_t after_dash(std::string_view text, std::size_t at) {
    std::size_t end = at;
    for (bool more = true; more;) {
        more = false;
        for (std::string_view dash : period_dashes) {
            bool latin = std::isalpha(static_cast<unsigned char>(dash[0]));
            bool apart = !latin || (end > 0 && is_blank(code_point_before(text, end).code) && end == at);
            if (apart && latin_word_at(text, end, dash)) {
                end += dash.size();
                more = !latin;
                break;
            }
        }
    }
    return end;
}

// A note in brackets after a period's open end: "至今（在职）", "至今（4年）"; where it ends.
std::size_t after_bracketed_note(std::string_view text, std::size_t at) {
    constexpr std::size_t longest_note = 24;
    for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"（", "）"}, {"(", ")"}}) {
        std::size_t from = skip_blanks(text, at);
        if (text.compare(from, open.size(), open) != 0)
            continue;
        std::size_t closed = text.find(close, from + open.size());
        if (closed != std::string_view::npos && closed - from <= longest_note)
            return closed + close.size();
    }
    return at;
}

// "Since 2016.07": a period still running, written by its start alone.
std::optional<date_range> range_since(std::string_view text, std::size_t at) {
    constexpr std::string_view since = "since ";
    if (case_folded(text.substr(at, since.size())) != since)
        return std::nullopt;
    std::optional<date_at> start = date_starting(text, skip_blanks(text, at + since.size()));
    if (!start)
        return std::nullopt;
    std::size_t after = skip_blanks(text, start->end);
    bool edge = after == text.size() || (after > start->end && !digit_at(text, after));
    if (!edge)
        return std::nullopt;
    return date_range{*start, start->written + "-" + std::string(open_end), start->end};
}

std::optional<date_range> range_starting(std::string_view text) {
    std::size_t at = skip_blanks(text, 0);
    std::optional<date_at> start = date_starting(text, at);
    if (!start)
        return range_since(text, at);
    at = skip_blanks(text, start->end);
    std::size_t dash_end = after_dash(text, at);
    if (dash_end == at)
        return std::nullopt;
    at = skip_blanks(text, dash_end);
    date_range range{*start, start->written + "-", 0};
    if (std::optional<date_at> end = date_starting(text, at)) {
        range.period += end->written;
        range.end = end->end;
        return range;
    }
    for (std::string_view ongoing : open_end_words) {
        // 今 before another Chinese character begins a name: "2016.07-今日头条".
        bool name_follows = (ongoing == "今" || ongoing == "今日") && at + ongoing.size() < text.size() &&
                            is_han(code_point_at(text, at + ongoing.size()).code);
        if (latin_word_at(text, at, ongoing) && !name_follows) {
            range.period += open_end;
            range.end = after_bracketed_note(text, at + ongoing.size());
            return range;
        }
    }
    // An open end, nothing after the dash but a column's edge: "2016.07 -　星河科技公司".
    bool edge = at == text.size() ||
                (at > start->end && is_blank(code_point_before(text, at).code) && !digit_at(text, at));
    if (edge) {
        range.end = at;
        return range;
    }
    return std::nullopt;
}

// A period that ends the text after a blank or a bar, its end read:
// "润泽传媒公司　运维工程师　2022.1—现在", "上海财经大学　英语　2017.9 至 2020.6";
// where it begins.
std::optional<std::pair<std::size_t, date_range>> range_ending(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    for (std::size_t at = code_point_at(text, 0).size; at < text.size(); at += code_point_at(text, at).size) {
        std::int32_t before = code_point_before(text, at).code;
        bool apart = is_blank(before) || before == '|' || before == 0xFF5C;
        if (!apart || !(digit_at(text, at) || std::isalpha(static_cast<unsigned char>(text[at]))))
            continue;
        std::optional<date_range> range = range_starting(text.substr(at));
        if (range && range->period.back() != '-' && skip_blanks(text, at + range->end) == text.size())
            return std::make_pair(at, *range);
    }
    return std::nullopt;
}

// Whether the text begins with a year, as a dated line does: what no range
// was read from is a date the reader could not read.
bool begins_with_year(std::string_view text) {
    std::size_t at = skip_blanks(text, 0);
    std::size_t digits = 0;
    while (digit_at(text, at + digits))
        ++digits;
    return digits == 4 && (text.compare(at, 2, "19") == 0 || text.compare(at, 2, "20") == 0);
}

// An English company's comma is part of its name: "Starriver Co., Ltd.".
bool before_company_suffix(std::string_view text, std::size_t after_comma) {
    constexpr std::string_view suffixes[] = {"Ltd", "LTD",  "Inc",     "INC", "LLC",
                                             "Co.", "Corp", "Limited", "GmbH"};
    std::size_t at = skip_blanks(text, after_comma);
    return std::any_of(std::begin(suffixes), std::end(suffixes),
                       [&](std::string_view suffix) { return text.compare(at, suffix.size(), suffix) == 0; });
}

// The parts of a dated line after its dates: its cells, or the runs of the
// text between wide blanks, bars and slashes (single spaces too for a text
// without Latin words).
std::vector<std::string> parts_of(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    bool latin = false;
    for (std::size_t at = 0; at < text.size();) {
        code_point here = code_point_at(text, at);
        latin = latin || (here.code >= 0 && here.code < 128 && is_word_char(here.code));
        at += here.size;
    }
    // A mark between blanks parts the text too ("星河科技公司 · 运维工程师"), and is no part itself.
    auto mark = [](std::int32_t code) {
        return code == 0xB7 || code == 0x2022 || code == 0x30FB || code == '-' || code == 0x2013 ||
               code == 0x2014;
    };
    auto close = [&] {
        std::string tidy = tidied(part);
        bool marks_only =
            !tidy.empty() && code_point_at(tidy, 0).size == tidy.size() && mark(code_point_at(tidy, 0).code);
        if (!tidy.empty() && !marks_only)
            parts.push_back(tidy);
        part.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        code_point here = code_point_at(text, at);
        bool comma =
            (here.code == 0xFF0C || here.code == ',') && !before_company_suffix(text, at + here.size);
        bool between_blanks = mark(here.code) && at > 0 && is_blank(code_point_before(text, at).code) &&
                              at + here.size < text.size() &&
                              is_blank(code_point_at(text, at + here.size).code);
        bool wide_break = here.code == 0x3000 || here.code == '\t' || here.code == '|' ||
                          here.code == 0xFF5C || here.code == '/' || comma || between_blanks;
        bool two_spaces = here.code == ' ' && at + 1 < text.size() && text[at + 1] == ' ';
        bool space_break = here.code == ' ' && (!latin || two_spaces);
        if (wide_break || space_break)
            close();
        else
            part.append(text.substr(at, here.size));
        at += here.size;
    }
    close();
    return parts;
}

bool is_school(std::string_view part) {
    for (std::string_view end : {"大学", "学院", "学校", "大學", "學院", "學校"})
        if (part.size() > end.size() && part.compare(part.size() - end.size(), end.size(), end) == 0)
            return true;
    std::string folded_part = case_folded(part);
    return folded_part.find("university") != std::string::npos ||
           folded_part.find("college") != std::string::npos ||
           folded_part.find("polytechnic") != std::string::npos ||
           folded_part.find("institute") != std::string::npos ||
           folded_part.find("academy") != std::string::npos;
}

bool title_word(std::string_view text) {
    return std::any_of(std::begin(title_words), std::end(title_words),
                       [&](std::string_view word) { return case_folded(text) == case_folded(word); });
}

// What is left of a title once its title words are taken off: "张三的简历",
// "个人简历－张三", "Resume - Li Lei".
std::string name_in_title(std::string_view line) {
    std::string text = tidied(line);
    if (title_word(text))
        return "";
    for (std::string_view word : title_words) {
        for (std::string_view joiner : {"的", ""}) {
            std::string tail = std::string(joiner) + std::string(word);
            if (text.size() > tail.size() &&
                text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
                std::string rest = tidied(text.substr(0, text.size() - tail.size()));
                if (is_short_personal_name(rest))
                    return rest;
            }
        }
        if (text.size() > word.size() && text.compare(0, word.size(), word) == 0) {
            std::string_view rest = std::string_view(text).substr(word.size());
            std::size_t at = 0;
            while (at < rest.size()) {
                code_point here = code_point_at(rest, at);
                if (!(is_blank(here.code) || is_colon(here.code) || here.code == '-' || here.code == 0xFF0D ||
                      here.code == 0x2014 || here.code == 0x2013 || here.code == '|'))
                    break;
                at += here.size;
            }
            if (at > 0 && is_short_personal_name(tidied(rest.substr(at))))
                return tidied(rest.substr(at));
        }
    }
    return text;
}

// What a template holds where nothing was filled in: "（请填写真实姓名）",
// "xxx@163.com", "138xxxxxxxx", "张XX".
bool placeholder(std::string_view text) {
    for (std::string_view prompt :
         {"请填写", "請填寫", "请输入", "請輸入", "单击或点击此处", "单击此处", "點按或點選", "选择一项",
          "選擇一個項目", "Click or tap", "Click here", "Choose an item"})
        if (text.find(prompt) != std::string_view::npos)
            return true;
    std::size_t run = 0;
    bool han = false;
    bool x = false;
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size) {
        std::int32_t code = code_point_at(text, at).code;
        bool is_x = code == 'x' || code == 'X' || code == 0xFF58 || code == 0xFF38;
        run = is_x ? run + 1 : 0;
        if (run >= 3)
            return true;
        han = han || is_han(code);
        x = x || is_x;
    }
    return han && x;  // 张XX, 19XX年
}

// A value without the fill-in lines and dot leaders around it: "__张三__",
// "....13800001234....", "＿＿本科＿＿".
std::string without_fill(std::string_view text) {
    auto fill = [&](std::size_t at, bool forward) {
        code_point here = forward ? code_point_at(text, at) : code_point_before(text, at);
        return here.code == '_' || here.code == 0xFF3F || here.code == 0x2026 || here.code == 0x2014 ||
               (here.code == '.' &&
                (forward ? at + 1 < text.size() && text[at + 1] == '.' : at >= 2 && text[at - 2] == '.'));
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && fill(begin, true))
        begin += code_point_at(text, begin).size;
    while (end > begin && fill(end, false))
        end -= code_point_before(text, end).size;
    if (begin == 0 && end == text.size())
        return std::string(text);
    return tidied(text.substr(begin, end - begin));
}

std::string without_blanks_between_han(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size) {
        code_point here = code_point_at(text, at);
        bool between = here.code == ' ' && !out.empty() && is_han(code_point_before(out, out.size()).code) &&
                       at + 1 < text.size() && is_han(code_point_at(text, at + 1).code);
        if (!between)
            out.append(text.substr(at, here.size));
    }
    return out;
}

bool sex_shaped(std::string_view text);

// A person's attribute written after the name: 女, 28岁, 汉族.
bool attribute_word(std::string_view word) {
    auto ends = [&](std::string_view end) {
        return word.size() > end.size() && word.substr(word.size() - end.size()) == end;
    };
    return sex_shaped(word) || ends("岁") || ends("歲") || ends("族");
}

// A Chinese name whose value holds blanks: its glyphs spaced one by one
// ("张 三") joined, or the name before attributes ("王芳 女 28岁"); nothing
// when a blank may be inside the name or end it ("欧阳 娜娜").
std::optional<std::string> name_before_attributes(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t space = text.find(' ', at);
        std::size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at)
            parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    bool chinese = !text.empty() && is_han(code_point_at(text, 0).code);
    if (parts.size() <= 1 || !chinese)
        return std::string(text);
    bool glyphs = std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
        return code_point_at(part, 0).size == part.size() && is_han(code_point_at(part, 0).code);
    });
    if (glyphs)
        return without_blanks_between_han(text);
    if (std::all_of(parts.begin() + 1, parts.end(), attribute_word))
        return std::string(parts.front());
    return std::nullopt;
}

// Whether the words are another person's mark beside a number: "（父亲）", "母亲 ".
bool names_another(std::string_view words) {
    return std::any_of(std::begin(section_words::another_person), std::end(section_words::another_person),
                       [&](std::string_view word) { return words.find(word) != std::string_view::npos; });
}

// The one mobile of the candidate's in a labelled value that holds several,
// each with its owner beside it: "13911112222（父亲）13800001234（本人）",
// "父亲 13911112222，本人 13800001234". A number marked another person's is
// none; of several, only the one marked 本人.
std::optional<std::string> own_mobile(std::string_view text) {
    std::vector<std::string> unmarked;
    std::vector<std::string> self;
    std::size_t from = 0;
    for (std::optional<found_text> mobile = mobile_in(text); mobile; mobile = mobile_in(text.substr(from))) {
        std::size_t begin = from + mobile->begin;
        std::size_t end = from + mobile->end;
        std::string_view before = text.substr(begin >= 12 ? begin - 12 : 0, begin >= 12 ? 12 : begin);
        std::string_view after = text.substr(end, 15);
        std::size_t close = std::min(after.find("）"), after.find(')'));
        bool bracket = after.substr(0, 3) == "（" || after.substr(0, 1) == "(";
        std::string_view mark = bracket && close != std::string_view::npos ? after.substr(0, close) : before;
        if (mark.find("本人") != std::string_view::npos)
            self.push_back(mobile->value);
        else if (!names_another(mark))
            unmarked.push_back(mobile->value);
        from = end;
    }
    if (self.size() == 1)
        return self.front();
    if (self.empty() && unmarked.size() == 1)
        return unmarked.front();
    return std::nullopt;
}

// A degree not yet held: 本科在读, 硕士（在读）.
bool in_progress(std::string_view text) {
    std::string folded = case_folded(without_blanks(text));
    return folded.find("在读") != std::string::npos || folded.find("在讀") != std::string::npos ||
           folded.find("在学中") != std::string::npos || folded.find("在學中") != std::string::npos ||
           folded.find("inprogress") != std::string::npos || folded.find("expected") != std::string::npos;
}

// The one degree among a value's parts: "本科 | 山东大学 | 会计学",
// "國立臺灣大學 會計學系 學士", "硕士 Master" (one degree in two languages).
std::optional<std::string_view> degree_among_parts(std::string_view value) {
    std::optional<std::string_view> found;
    std::string piece;
    auto close = [&] {
        std::optional<std::string_view> degree = degree_of(piece);
        piece.clear();
        if (!degree)
            return true;
        bool same = !found || *found == *degree;
        found = degree;
        return same;
    };
    bool agree = true;
    for (std::size_t at = 0; at < value.size();) {
        code_point here = code_point_at(value, at);
        bool latin = here.code < 128;
        bool turns = !piece.empty() && latin != (static_cast<unsigned char>(piece.back()) < 128);
        if (is_blank(here.code) || is_separator(here.code) || turns)
            agree = close() && agree;
        if (!is_blank(here.code) && !is_separator(here.code))
            piece.append(value.substr(at, here.size));
        at += here.size;
    }
    agree = close() && agree;
    return agree ? found : std::nullopt;
}

bool one_character(std::string_view text) {
    return !text.empty() && code_point_at(text, 0).size == text.size() && is_han(code_point_at(text, 0).code);
}

// A Chinese value with its English name after it ("金融学 Finance", the
// blank between the scripts tidied away): the Chinese.
std::string without_translation(const std::string& value) {
    std::size_t at = 0;
    while (at < value.size() && is_han(code_point_at(value, at).code))
        at += code_point_at(value, at).size;
    std::string_view rest = std::string_view(value).substr(at);
    bool english = rest.size() >= 3 && std::isupper(static_cast<unsigned char>(rest[0])) &&
                   std::all_of(rest.begin(), rest.end(), [](char c) {
                       return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '&';
                   });
    return at >= 6 && english ? value.substr(0, at) : value;
}

// A word that names a degree, read or not ("工程硕士", "Master of Arts",
// "硕士（在职）"): a school row with one that is not read may be the highest.
bool degree_like(std::string_view text) {
    std::string folded = case_folded(text);
    constexpr std::string_view words[] = {"博士", "硕士",     "碩士",   "学士",   "學士",   "本科",
                                          "专科", "專科",     "大专",   "大專",   "研究生", "学位",
                                          "學位", "bachelor", "master", "doctor", "phd",    "associate"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view word) { return folded.find(word) != std::string::npos; });
}

// The sexes a resume writes.
bool sex_shaped(std::string_view text) {
    constexpr std::string_view sexes[] = {"男", "女", "男性", "女性", "male", "female", "m", "f"};
    std::string folded = case_folded(without_blanks(text));
    return std::find(std::begin(sexes), std::end(sexes), folded) != std::end(sexes);
}

bool is_ticked(std::int32_t code) {
    return code == 0x2611 || code == 0x2612 || code == 0x25A0 || code == 0x2713 || code == 0x2714 ||
           code == 0x221A || code == 0x25CF || code == 0x25C9;
}

// A choice of check boxes ("□大专 ☑本科 □硕士"): the one option ticked,
// or nothing when none or several are.
bool is_box(std::int32_t code) {
    return code == 0x25A1 || code == 0x2610 || code == 0x25CB || is_ticked(code);
}

std::optional<std::string> ticked_option(std::string_view text) {
    std::optional<std::string> ticked;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        code_point box = code_point_at(text, at);
        at += box.size;
        if (!is_box(box.code))
            continue;
        std::size_t end = at;
        while (end < text.size() && !is_box(code_point_at(text, end).code))
            end += code_point_at(text, end).size;
        if (is_ticked(box.code)) {
            ticked = tidied(text.substr(at, end - at));
            ++count;
        }
        at = end;
    }
    return count == 1 ? ticked : std::nullopt;
}

bool holds_boxes(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size)
        if (is_box(code_point_at(text, at).code))
            return true;
    return false;
}

// A number or an address right after a label the reader does not know
// ("客服邮箱：", "HR："): someone's, not by its shape the candidate's.
bool after_unknown_label(std::string_view text, std::size_t begin) {
    std::size_t at = begin;
    while (at > 0 && is_blank(code_point_before(text, at).code))
        at -= code_point_before(text, at).size;
    if (at == 0 || !is_colon(code_point_before(text, at).code))
        return false;
    std::size_t colon = at - code_point_before(text, at).size;
    std::size_t start = colon;
    while (start > 0 && !is_blank(code_point_before(text, start).code) &&
           !is_separator(code_point_before(text, start).code) &&
           !is_colon(code_point_before(text, start).code))
        start -= code_point_before(text, start).size;
    if (start == colon)
        return false;
    parsed_cell label = parse_cell(text.substr(start, at - start));
    if (label.pairs.empty() || !label.lead.empty())
        return true;
    label_kind kind = label.pairs[0].where.which->kind;
    return kind != label_kind::field && kind != label_kind::contact;
}

// The first part of a line that names an employer: 星河科技公司, Acme Ltd.
bool company_shaped(std::string_view part) {
    constexpr std::string_view words[] = {"公司", "集团",   "集團",   "厂",   "廠",   "银行",   "銀行",
                                          "中心", "研究院", "研究所", "医院", "醫院", "事务所", "事務所",
                                          "学校", "大学",   "学院",   "有限", "Co.",  "Ltd",    "Inc",
                                          "LLC",  "Corp",   "Group",  "Bank", "GmbH"};
    // The word alone is a table's header cell ("公司"), no employer.
    return std::any_of(std::begin(words), std::end(words), [&](std::string_view word) {
        return part.find(word) != std::string_view::npos && part.size() > word.size();
    });
}

// Whether the cells from the first given begin with a range of dates, a cell's edge inside it maybe.
bool begins_with_dates(const std::vector<std::string>& cells, std::size_t first) {
    std::string joined;
    for (std::size_t c = first; c < cells.size(); ++c)
        joined += (joined.empty() ? "" : "\t") + cells[c];
    return range_starting(joined).has_value();
}

// A form's row that names its section in its first cell before the first
// dated line ("工作经历　2016.07-至今　星河科技　会计", as a PDF gives a
// form's cell of jobs), and the dated lines right under it: that section's.
std::vector<laid_line> sections_named_in_rows(std::vector<laid_line> lines) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        laid_line& row = lines[k];
        if (row.heading || row.cells.size() < 2 || !begins_with_dates(row.cells, 1))
            continue;
        std::optional<section> opens = heading_of(row.cells[0]);
        bool dated = opens == section::education || opens == section::work || opens == section::projects;
        parsed_cell head = parse_cell(row.cells[0]);  // 工作经验 beside its years is a field's label
        if (!dated || (!head.pairs.empty() && head.pairs[0].where.which->kind == label_kind::field))
            continue;
        section before = row.in;
        row.cells.erase(row.cells.begin());
        row.in = *opens;
        for (std::size_t next = k + 1; next < lines.size() && !lines[next].heading &&
                                       lines[next].in == before && begins_with_dates(lines[next].cells, 0);
             ++next)
            lines[next].in = *opens;
    }
    return lines;
}

// A period written down a timeline's cell, its start alone on a line and
// the dash and the end on the lines under it ("2010.02" / "—" / "至今",
// "2010.02 -" / "2015.02"):
// one dated line, in a section of dated lines.
std::vector<laid_line> periods_down_lines_joined(std::vector<laid_line> lines) {
    auto alone = [&](std::size_t k, section in) {
        return k < lines.size() && lines[k].cells.size() == 1 && !lines[k].heading && lines[k].in == in;
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        section in = lines[k].in;
        bool dated = in == section::education || in == section::work || in == section::projects;
        if (!dated || !alone(k, in))
            continue;
        std::string start = tidied(lines[k].cells[0]);
        std::optional<date_at> date = date_starting(start, 0);
        std::optional<date_range> open = range_starting(start);
        bool alone_date = date && date->end == start.size();
        if (!alone_date && !(open && open->period.back() == '-' && open->end == start.size()))
            continue;
        std::string joined = start;
        for (std::size_t next = k + 1; next <= k + 2 && alone(next, in); ++next) {
            joined += " " + tidied(lines[next].cells[0]);
            std::optional<date_range> range = range_starting(joined);
            if (range && range->period.back() != '-' && range->end == joined.size()) {
                lines[k].cells[0] = joined;
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k + 1),
                            lines.begin() + static_cast<std::ptrdiff_t>(next + 1));
                break;
            }
        }
    }
    return lines;
}

std::string without_tenure(const std::string& company);
std::optional<std::string> subject_of_degree(std::string_view text);
std::optional<std::string_view> degree_before_subject(std::string_view text);

bool ends_with_text(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A part that ends as an employer's name does: 润泽传媒公司, 华信集团（500人）, Acme Ltd.
bool ends_as_company(std::string_view part) {
    std::string name = without_tenure(std::string(part));
    std::size_t open = std::min(name.rfind("（"), name.rfind('('));
    if (open != std::string::npos && open > 0 && (name.back() == ')' || ends_with_text(name, "）")))
        name = tidied(std::string_view(name).substr(0, open));
    constexpr std::string_view endings[] = {"公司",   "集团",   "集團", "银行",  "銀行", "事务所",  "事務所",
                                            "研究院", "研究所", "医院", "醫院",  "Ltd",  "Ltd.",    "Inc",
                                            "Inc.",   "LLC",    "Corp", "Corp.", "GmbH", "Limited", "Group"};
    return std::any_of(std::begin(endings), std::end(endings), [&](std::string_view end) {
        return name.size() > end.size() && ends_with_text(name, end);
    });
}

// A field's label alone in a heading's brackets ("【求职意向】", "[技能特长]"):
// the label, its value on the next line; nothing for any other text.
parsed_cell bracketed_label(std::string_view text) {
    std::string tidy = tidied(text);
    for (auto [open, close] :
         {std::pair<std::string_view, std::string_view>{"【", "】"}, {"[", "]"}, {"［", "］"}}) {
        if (tidy.size() <= open.size() + close.size() || tidy.compare(0, open.size(), open) != 0 ||
            !ends_with_text(tidy, close))
            continue;
        parsed_cell inside = parse_cell(tidy.substr(open.size(), tidy.size() - open.size() - close.size()));
        if (bare_label(inside) && inside.pairs[0].where.which->kind == label_kind::field)
            return inside;
    }
    return {};
}

// Whether the text is a count in the units, digits joined by blanks and
// the units alone: "5年9个月", "2 years 3 months", "1000-5000人".
bool count_in(std::string_view text, std::initializer_list<std::string_view> units) {
    std::string rest = case_folded(without_blanks(text));
    bool unit = false;
    for (std::string_view each : units)
        for (std::size_t at = rest.find(each); at != std::string::npos; at = rest.find(each)) {
            rest.erase(at, each.size());
            unit = true;
        }
    return unit && !rest.empty() &&
           std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The time spent in a job: "5年9个月", "2 years 3 months", "1 yr 4 mos".
bool tenure(std::string_view text) {
    return count_in(text, {"个月", "個月", "年", "月", "多", "years", "year", "yrs", "yr", "months", "month",
                           "mos", "mo", "and", ","});
}

// A company's size as a job site writes it: "1000-5000人", "500人以上", "50-99 employees".
bool company_size(std::string_view text) {
    return count_in(text, {"人以上", "人以下", "少于", "少於", "人", "employees", "-", "~", "～", "+", "－"});
}

// The text inside brackets that close it, when it ends with them.
std::optional<std::pair<std::size_t, std::string_view>> closing_brackets(std::string_view text) {
    for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"（", "）"}, {"(", ")"}}) {
        std::size_t begin = text.rfind(open);
        bool closed =
            text.size() > close.size() && text.compare(text.size() - close.size(), close.size(), close) == 0;
        if (begin == std::string_view::npos || !closed)
            continue;
        std::size_t from = begin + open.size();
        return std::make_pair(begin, text.substr(from, text.size() - close.size() - from));
    }
    return std::nullopt;
}

// A company without the time spent there or its size that a job site writes
// after it: "明远咨询（5年9个月）", "博远软件公司（1000-5000人）" → the name.
std::string without_tenure(const std::string& company) {
    std::optional<std::pair<std::size_t, std::string_view>> brackets = closing_brackets(company);
    if (brackets && brackets->first > 0 && (tenure(brackets->second) || company_size(brackets->second)))
        return tidied(std::string_view(company).substr(0, brackets->first));
    return company;
}

// What a profile writes after a job's dates is its length, no place: " (2 years
// 3 months)", " · 2 yrs 4 mos", "（3年）".
bool duration_alone(std::string_view text) {
    std::string rest = tidied(text);
    for (std::string_view dot : {"·", "•"})
        if (rest.compare(0, dot.size(), dot) == 0)
            rest = tidied(rest.substr(dot.size()));
    std::optional<std::pair<std::size_t, std::string_view>> brackets = closing_brackets(rest);
    if (brackets && brackets->first == 0)
        return tenure(brackets->second);
    return tenure(rest);
}

// The role of a line that names the department first: "市场部　会计",
// "技术中心　工程师", "Sales Dept.  Manager".
std::optional<std::string> role_after_department(std::string_view line) {
    std::vector<std::string> parts = parts_of(line);
    if (parts.size() != 2)
        return std::nullopt;
    constexpr std::string_view ends[] = {"部", "处", "處",   "科",         "室",
                                         "组", "組", "中心", "Department", "Dept."};
    std::string_view department = parts[0];
    bool named = std::any_of(std::begin(ends), std::end(ends), [&](std::string_view end) {
        return department.size() > end.size() &&
               department.compare(department.size() - end.size(), end.size(), end) == 0;
    });
    return named ? std::optional<std::string>(parts[1]) : std::nullopt;
}

// A job said in a sentence, as forms' histories write it: "在华信咨询集团任项目经理",
// "于星河科技公司担任会计": the company (when it is shaped as one) and the role.
std::optional<std::pair<std::string, std::string>> company_and_role_said(std::string_view text) {
    std::string_view rest = text;
    bool opened = false;
    for (std::string_view at : {"在", "于", "於"})
        if (rest.compare(0, at.size(), at) == 0) {
            rest.remove_prefix(at.size());
            opened = true;
            break;
        }
    if (!opened)
        return std::nullopt;
    for (std::string_view as : {"担任", "擔任", "任"}) {
        std::size_t split = rest.find(as);
        if (split == std::string_view::npos)
            continue;
        std::string company = tidied(rest.substr(0, split));
        std::string role = tidied(rest.substr(split + as.size()));
        if (company_shaped(company) && !role.empty())
            return std::make_pair(company, role);
        return std::nullopt;
    }
    return std::nullopt;
}

// What a dated line holds after its dates: its parts, without a colon
// after the dates or the job's length ("2010/07-至今：博远软件公司",
// "January 2014 – April 2016 (2 years 3 months)").
std::vector<std::string> parts_after_dates(std::string_view text) {
    std::size_t at = skip_blanks(text, 0);
    if (at < text.size() && is_colon(code_point_at(text, at).code))
        at += code_point_at(text, at).size;
    std::string_view rest = text.substr(at);
    std::vector<std::string> parts = parts_of(rest);
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const std::string& part) { return duration_alone(part); }),
                parts.end());
    return parts;
}

// A job or a school written as lines of its own before its dates (online
// profiles, English CVs, job sites' cards): the company's line, maybe the
// role's, then the dates alone; the school's line, maybe the degree's. The
// lines of each, by the line of its dates.
struct job_head {
    std::size_t company = std::string::npos;
    std::size_t role = std::string::npos;
};

bool dated_section(section in) { return in == section::work || in == section::education; }

bool dates_alone(const laid_line& line) {
    if (!dated_section(line.in) || line.heading)
        return false;
    std::string joined;
    for (const std::string& cell : line.cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::optional<date_range> range = range_starting(joined);
    return range && parts_after_dates(std::string_view(joined).substr(range->end)).empty();
}

// A line that may be a job's company or role, or a school's name or degree:
// one short text (a degree's line may give its subject beside it), no
// label, no dates, no sentence.
bool head_shaped(const laid_line& line) {
    if (!dated_section(line.in) || line.heading || line.cells.size() != 1 || line.anothers || line.uncertain)
        return false;
    const std::string& text = line.cells[0];
    constexpr std::size_t longest = 60;
    bool sentence = std::any_of(text.begin(), text.end(), [](char c) { return c == ';' || c == ':'; }) ||
                    text.find("。") != std::string::npos || text.find("；") != std::string::npos ||
                    text.find("：") != std::string::npos || text.find("，") != std::string::npos;
    return text.size() <= longest && !sentence && parse_cell(text).pairs.empty() && !begins_with_year(text) &&
           !range_starting(text) && parts_of(text).size() <= (line.in == section::education ? 2U : 1U);
}

// The first job under a work heading (the first school under an education
// heading) shows how many lines stand before its dates (one or two); each
// one after it is read the same way, or with nothing beside its dates when
// its lines are not of that shape.
std::map<std::size_t, job_head> job_heads(const std::vector<laid_line>& lines) {
    std::map<std::size_t, job_head> heads;
    for (std::size_t h = 0; h < lines.size(); ++h) {
        section in = lines[h].in;
        if (!lines[h].heading || !dated_section(in))
            continue;
        std::size_t first = h + 1;
        while (first < lines.size() && first - h <= 3 && head_shaped(lines[first]))
            ++first;
        std::size_t count = first - h - 1;
        if (count < 1 || count > 2 || first >= lines.size() || !dates_alone(lines[first]))
            continue;
        // A line of a summary over dates that a company follows ("5年经验" / dates / 博远软件公司):
        // each job's lines come after its dates; the same for schools.
        auto company_line = [&](std::size_t at) {
            if (at >= lines.size() || !head_shaped(lines[at]))
                return false;
            const std::string& text = lines[at].cells[0];
            return in == section::work ? company_shaped(text) : is_school(parts_of(text)[0]);
        };
        if (company_line(first + 1) && !company_line(h + 1))
            continue;
        std::size_t previous = h;
        for (std::size_t d = first; d < lines.size() && lines[d].in == in && !lines[d].heading; ++d) {
            if (!dates_alone(lines[d]))
                continue;
            // Lines of that shape further up leave it unclear where the job's lines begin.
            bool fits =
                d - count > previous && (d - count - 1 == previous || !head_shaped(lines[d - count - 1]));
            for (std::size_t k = d - count; k < d && fits; ++k)
                fits = head_shaped(lines[k]);
            heads[d] = fits ? job_head{d - count, count == 2 ? d - 1 : std::string::npos} : job_head{};
            previous = d;
        }
    }
    return heads;
}

class reader {
public:
    explicit reader(const std::vector<laid_line>& lines)
        : lines_(periods_down_lines_joined(sections_named_in_rows(lines))),
          letter_(std::any_of(lines.begin(), lines.end(),
                              [](const laid_line& line) { return line.letter_head; })),
          heads_(job_heads(lines_)) {
        for (const auto& [dates, head] : heads_)
            for (std::size_t at : {head.company, head.role})
                if (at != std::string::npos)
                    head_lines_.push_back(at);
    }
    evidence_found run();

private:
    void read_line(std::size_t& index);
    void read_row(std::size_t& index);
    bool read_header_row(std::size_t& index);
    bool values_row(std::size_t at) const;
    void records_from(std::size_t index, std::vector<std::size_t> columns);
    bool dated_table_header(std::size_t index);
    void read_pairs(parsed_cell& parsed, const std::vector<std::string>& cells, std::size_t& c,
                    bool& anothers);
    void read_plain(std::string_view text, const std::vector<std::string>& cells);
    void take(const label_at& where, std::string value, bool anothers);
    void take_field(const label_at& where, std::string value, bool anothers);
    void add(std::size_t field, std::string value, std::string written, evidence by, bool anothers,
             const label* which = nullptr);
    void shapes(std::string_view text, evidence by, bool anothers);
    void header_line(const std::vector<std::string>& cells);
    bool dated_line(const std::vector<std::string>& cells);
    void unsure_job(std::string_view line);
    void job_parts(const std::vector<std::string>& parts);
    void job_head_lines(const job_head& head);
    void job_role(const label_at& where, const std::string& value);
    void own_role(const label_at& where, const std::string& value);
    void school_parts(const std::vector<std::string>& parts);
    bool place_line(const std::vector<std::string>& cells);
    bool degree_line(const std::vector<std::string>& cells);
    void school_head_lines(const job_head& head);
    void record_row();
    bool dates_of_uneven_row(const std::vector<std::string>& cells);
    std::string next_value(std::size_t& index);
    void title(std::string_view line);
    void warn(std::size_t field, const std::string& text);
    const laid_line& line() const { return lines_[index_]; }

    const std::vector<laid_line> lines_;
    bool letter_;  // the document begins with a letter: a greeting stands below its first lines
    std::map<std::size_t, job_head> heads_;  // the lines of jobs written before their dates
    std::vector<std::size_t> head_lines_;    // those lines: no duties of the job above
    std::size_t index_ = 0;
    evidence_found out_;
    bool skills_waiting_ = false;       // the skills section's first line gives the skills
    bool in_job_ = false;               // the lines after a dated line of a work section are its duties
    bool waits_for_place_ = false;      // the last line was dates alone
    std::size_t record_rows_ = 0;       // the rows of records under a header row still to read
    bool in_records_ = false;           // this line is one of them
    std::vector<std::size_t> columns_;  // the field of each of their columns, when the header names them
    std::string first_cell_above_;      // the first cell of the row of records above
    std::size_t school_line_ = std::string::npos;   // the line of the school last dated
    std::size_t company_line_ = std::string::npos;  // the line of the company last labelled
};

// The words of a table's header cells over the columns of jobs and schools,
// whether or not they are labels elsewhere: 任職期間 | 公司名稱 | 職稱,
// Period | Company | Title, 时间 | 学校 | 专业 | 学历.
struct column_word {
    std::string_view word;
    std::size_t field;
};
// The column of a period's end when its start has one of its own (起始年月 | 终止年月, From | To).
constexpr std::size_t until_column = text_count + 1;
constexpr column_word column_words[] = {
    {"时间", field_number::period},
    {"時間", field_number::period},
    {"期间", field_number::period},
    {"期間", field_number::period},
    {"时期", field_number::period},
    {"時期", field_number::period},
    {"日期", field_number::period},
    {"年月", field_number::period},
    {"起止", field_number::period},
    {"起讫", field_number::period},
    {"起始", field_number::period},
    {"开始", field_number::period},
    {"開始", field_number::period},
    {"入职", field_number::period},
    {"入職", field_number::period},
    {"from", field_number::period},
    {"start", field_number::period},
    {"结束", until_column},
    {"結束", until_column},
    {"终止", until_column},
    {"終止", until_column},
    {"离职", until_column},
    {"離職", until_column},
    {"截止", until_column},
    {"until", until_column},
    {"to", until_column},
    {"end", until_column},
    {"起訖", field_number::period},
    {"period", field_number::period},
    {"dates", field_number::period},
    {"date", field_number::period},
    {"duration", field_number::period},
    {"公司", field_number::company},
    {"单位", field_number::company},
    {"單位", field_number::company},
    {"企业", field_number::company},
    {"企業", field_number::company},
    {"雇主", field_number::company},
    {"company", field_number::company},
    {"employer", field_number::company},
    {"organization", field_number::company},
    {"职位", field_number::duties},
    {"職位", field_number::duties},
    {"职务", field_number::duties},
    {"職務", field_number::duties},
    {"职称", field_number::duties},
    {"職稱", field_number::duties},
    {"岗位", field_number::duties},
    {"崗位", field_number::duties},
    {"title", field_number::duties},
    {"position", field_number::duties},
    {"role", field_number::duties},
    {"任何职", field_number::duties},
    {"学校", field_number::school},
    {"學校", field_number::school},
    {"院校", field_number::school},
    {"school", field_number::school},
    {"university", field_number::school},
    {"institution", field_number::school},
    {"专业", field_number::major},
    {"專業", field_number::major},
    {"主修", field_number::major},
    {"科系", field_number::major},
    {"系所", field_number::major},
    {"major", field_number::major},
    {"学历", field_number::education},
    {"學歷", field_number::education},
    {"学位", field_number::education},
    {"學位", field_number::education},
    {"degree", field_number::education},
};

// Words a header cell may put around its column's word: 任職期間, 公司名稱,
// 主修科系, 担任职务, 起止时间, Job Title.
constexpr std::string_view column_word_trimmings[] = {
    "任职", "任職", "担任", "擔任", "在职", "在職", "就读", "就讀",  "在校",  "工作",   "毕业",
    "畢業", "所学", "所學", "名称", "名稱", "job",  "of",   "study", "field", "在何地", "在何",
    "何",   "、",   "/",    "／",   "(",    ")",    "（",   "）",    "-"};

// The field a table's header cell names over its column: its words, each one
// a column's word or a trimming, all of one field ("时间 Period", "職位Position").
std::optional<std::size_t> column_field(std::string_view cell) {
    std::string rest = case_folded(without_blanks(cell));
    std::optional<std::size_t> field;
    while (!rest.empty()) {
        bool matched = false;
        for (const column_word& each : column_words)
            if (rest.compare(0, each.word.size(), each.word) == 0 &&
                (!field || *field == each.field ||
                 (*field == until_column && each.field == field_number::period))) {
                field = field.value_or(each.field);
                rest.erase(0, each.word.size());
                matched = true;
                break;
            }
        for (std::string_view trimming : column_word_trimmings)
            if (!matched && rest.compare(0, trimming.size(), trimming) == 0) {
                rest.erase(0, trimming.size());
                matched = true;
            }
        if (!matched)
            return std::nullopt;
    }
    return field;
}

// Whether the columns that give a field all stand before some that give none.
bool named_columns_first(const std::vector<std::size_t>& columns) {
    auto first_other = std::find(columns.begin(), columns.end(), text_count);
    return first_other != columns.end() &&
           std::all_of(first_other, columns.end(), [](std::size_t field) { return field == text_count; });
}

// A row of a history of study and work that is a study: "复旦大学 | 学生".
bool studying(std::string_view role) {
    constexpr std::string_view words[] = {"学生", "學生", "学习", "學習", "就读",   "就讀",
                                          "读书", "讀書", "在读", "在讀", "student"};
    std::string folded = case_folded(role);
    return degree_of(role).has_value() ||
           std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view word) { return folded.find(word) != std::string::npos; });
}

// A header's cell over a column that gives no field (部门, 地点, 备注, an
// empty one): a few characters, no digits.
bool other_column(std::string_view cell) {
    constexpr std::size_t longest = 8;
    std::size_t count = 0;
    for (std::size_t at = 0; at < cell.size(); at += code_point_at(cell, at).size) {
        std::int32_t code = code_point_at(cell, at).code;
        if (code >= '0' && code <= '9')
            return false;
        ++count;
    }
    return count <= longest;
}

// What each column of a table of jobs or schools holds, by its header's
// cells: a field, or text_count for a label of none. Nothing for a table
// of people (a name, a relation), one without the dates of each row, or
// a cell that is no header's.
std::vector<std::size_t> record_columns(const std::vector<std::string>& cells) {
    std::vector<std::size_t> fields;
    bool dated = false;
    for (const std::string& cell : cells) {
        std::optional<std::size_t> field = column_field(cell);
        parsed_cell parsed = parse_cell(cell);
        const label* which = bare_label(parsed) ? parsed.pairs[0].where.which : nullptr;
        if (!field && !which && !other_column(cell))
            return {};
        // A table that begins with a person is one of people.
        if (which && which->kind == label_kind::another && !dated)
            return {};
        if (which && which->kind == label_kind::field && which->field == field_number::name)
            return {};
        if (case_folded(cell).find("关系") != std::string::npos ||
            case_folded(cell).find("關係") != std::string::npos)
            return {};
        // Beside a job's columns a 证明人 column names who can vouch for it: no field.
        if (!field)
            field = which && which->kind == label_kind::field ? which->field : text_count;
        dated = dated || *field == field_number::period;
        fields.push_back(*field);
    }
    return dated ? fields : std::vector<std::size_t>{};
}

// The text of a row's period: its cell, and the cell of its end after a
// dash when the end has a column of its own.
std::string period_text(const std::vector<std::string>& cells, const std::vector<std::size_t>& columns) {
    std::string start;
    std::string until;
    for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
        if (columns[c] == field_number::period)
            start = tidied(cells[c]);
        else if (columns[c] == until_column)
            until = tidied(cells[c]);
    }
    if (start.empty() || until.empty() || range_starting(start))
        return start;
    return start + "-" + until;
}

// Whether the columns are a table of jobs rather than of schools.
bool job_columns(const std::vector<std::size_t>& columns) {
    return std::any_of(columns.begin(), columns.end(), [](std::size_t field) {
        return field == field_number::company || field == field_number::duties;
    });
}

bool school_columns(const std::vector<std::size_t>& columns) {
    return std::any_of(columns.begin(), columns.end(), [](std::size_t field) {
        return field == field_number::school || field == field_number::major ||
               field == field_number::education;
    });
}

void reader::warn(std::size_t field, const std::string& text) {
    out_.warnings.push_back(std::string(text_fields[field].label) + ": " + text);
}

void reader::add(std::size_t field, std::string value, std::string written, evidence by, bool anothers,
                 const label* which) {
    if (value.empty())
        return;
    candidate made;
    made.field = field;
    made.value = std::move(value);
    made.written = std::move(written);
    // In a letter a label may be the recipient's block's: no surer than a shape.
    made.by = letter_ && by == evidence::label && personal(field) ? evidence::shape : by;
    // A name, a phone or an address under a job or a school is a colleague's, a company's.
    bool in_a_record =
        line().in == section::work || line().in == section::education || line().in == section::projects;
    // A line about another person ("工作单位 | 甲公司 | 关系 | 父亲") names their job, not the candidate's.
    bool job =
        field == field_number::company || field == field_number::period || field == field_number::duties;
    made.anothers = anothers || line().in == section::another_person ||
                    ((line().anothers || in_a_record || in_records_) && personal(field)) ||
                    (line().anothers && job && by == evidence::label);
    made.line = index_;
    if (which) {
        made.naming = which->naming;
        std::string folded = case_folded(which->word);
        made.mobile_label = field == field_number::phone && (folded.find("手机") != std::string::npos ||
                                                             folded.find("手機") != std::string::npos ||
                                                             folded == "mobile" || folded == "cell");
    }
    out_.candidates.push_back(std::move(made));
}

// A number or an address in a sentence right after another person's word
// ("我的室友刘洋（13911112222）也想投递"): theirs.
bool after_anothers_word_in_prose(std::string_view text, std::size_t begin) {
    bool prose = text.find("，") != std::string_view::npos || text.find("。") != std::string_view::npos;
    std::size_t from = begin >= 18 ? begin - 18 : 0;
    return prose && names_another(text.substr(from, begin - from));
}

void reader::shapes(std::string_view text, evidence by, bool anothers) {
    auto theirs = [&](std::size_t begin) {
        return anothers || after_unknown_label(text, begin) || after_anothers_word_in_prose(text, begin);
    };
    if (std::optional<found_text> mobile = mobile_in(text))
        add(field_number::phone, mobile->value, mobile->value, by, theirs(mobile->begin));
    if (std::optional<found_text> email = email_in(text))
        add(field_number::email, email->value, email->value, by, theirs(email->begin));
}

void reader::take(const label_at& where, std::string value, bool anothers) {
    const label& which = *where.which;
    switch (which.kind) {
    case label_kind::id: {
        std::string digits = without_blanks(value);
        if (!digits.empty() &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out_.ids.push_back(digits);
        return;
    }
    case label_kind::contact: shapes(value, evidence::label, anothers); return;
    case label_kind::field: take_field(where, std::move(value), anothers); return;
    case label_kind::unimported:
        // 年龄：37岁（1988年1月21日）
        if (std::optional<std::string> born = birth_date_beside_age(value))
            add(field_number::born, *born, value, evidence::shape, anothers);
        job_role(where, value);
        return;
    default: return;  // no field of the register, or not the candidate's
    }
}

// A value beside a label, put on the register's form; what is no value of
// the field left out with a word.
void reader::take_field(const label_at& where, std::string value, bool anothers) {
    const label& which = *where.which;
    std::size_t field = which.field;
    if (value.empty())
        return;
    if (line().in == section::projects &&
        (field == field_number::company || field == field_number::duties || field == field_number::period))
        return;  // a project names no employer
    // In a work section "Position" is a job's role, not what the candidate seeks.
    bool position = field == field_number::job && which.word == "Position" && line().in == section::work;
    if (position && !(in_job_ && !out_.jobs.empty()))
        field = field_number::duties;
    if (line().in == section::work && in_job_ && !out_.jobs.empty()) {
        // Under a job, "Position" is its role; 求职意向 and the like are
        // still what the candidate seeks, and end the job's lines.
        bool role = position;
        job_row& job = out_.jobs.back();
        if (field == field_number::company && !job.company)
            job.company = value;
        if ((field == field_number::duties || role) && !job.has_role) {
            job.duties = value;
            job.has_role = role;
        }
        if (field == field_number::company || field == field_number::duties || role ||
            field == field_number::period)
            return;
        in_job_ = false;
    }
    value = without_fill(value);
    std::string written = value;
    if (holds_controls(value))
        return warn(field, quoted(value) + " 含有控制字符或双向文字标记，没有导入");
    if (placeholder(value))
        return warn(field, quoted(value) + " 是模板里没有填写的占位文字，没有导入");
    if (field == field_number::period) {
        std::optional<date_range> range = range_starting(value);
        if (!range || skip_blanks(value, range->end) != value.size())
            return warn(field, quoted(value) + " 不是一段起止时间，没有导入");
        if (range->period.back() == '-')
            return warn(field, quoted(value) + " 读不到结束时间，没有导入");
        value = range->period;
    }
    if (holds_boxes(value)) {
        std::optional<std::string> ticked = ticked_option(value);
        bool known = ticked && (field == field_number::education ? degree_of(*ticked).has_value()
                                : field == field_number::sex     ? sex_shaped(*ticked)
                                                                 : !ticked->empty());
        if (!known)
            return warn(field, quoted(value) + " 勾选的不是一项能认出的值，没有导入");
        value = *ticked;
    }
    switch (field) {
    case field_number::born:
        if (std::optional<std::string> date = register_date(value))
            value = *date;
        else if (std::optional<std::string> beside_age = birth_date_beside_age(value))
            value = *beside_age;
        else
            return warn(field, quoted(value) + " 不是日期，没有导入");
        break;
    case field_number::name:
        // Chinese names have no blanks (a PDF's glyphs placed one by one
        // have gaps), and no one-character ones ("张" of "张\t三").
        if (std::optional<std::string> name = name_before_attributes(value))
            value = *name;
        else
            return warn(field, quoted(value) + " 里的空格分不清是名字里的还是名字后的，没有导入");
        if (code_point_at(value, 0).size == value.size() && is_han(code_point_at(value, 0).code))
            return warn(field, quoted(value) + " 只有一个字，不像完整的姓名，没有导入");
        break;
    case field_number::sex:
        if (!sex_shaped(value))
            return warn(field, quoted(value) + " 不是性别（男、女、Male、Female），没有导入");
        break;
    case field_number::phone:
        if (std::optional<std::string> phone = phone_value(value)) {
            value = *phone;
        } else if (std::optional<std::string> mobile = own_mobile(value)) {
            value = *mobile;
        } else {
            return warn(field, quoted(value) + " 不是一个完整的、本人的手机或座机号码，没有导入");
        }
        break;
    case field_number::email:
        if (std::optional<found_text> email = email_in(value))
            value = email->value;
        else
            return warn(field, quoted(value) + " 不是电子邮箱地址，没有导入");
        break;
    case field_number::education:
        if (in_progress(value)) {
            out_.in_progress.push_back(value);
            return;
        }
        if (range_starting(value))
            return warn(field, quoted(value) + " 是一行起止时间，不是学历，没有导入");
        if (std::optional<std::string_view> among = degree_among_parts(value);
            among && !degree_before_subject(value))
            value = std::string(*among);
        if (std::optional<std::string_view> degree = degree_before_subject(value)) {
            // "Degree: Master of Finance", "Bachelor of Science, Economics": the major as a row gives it.
            if (std::optional<std::string> subject = subject_of_degree(value))
                add(field_number::major, *subject, value, evidence::row, anothers);
            value = std::string(*degree);
        }
        break;
    case field_number::school:
    case field_number::major: value = without_translation(value); break;
    case field_number::company:
        if (one_character(value))
            return warn(field, quoted(value) + " 只有一个字，像是换行截断的单位名称，没有导入");
        break;
    case field_number::years:
        if (std::optional<std::string> years = experience_years(value))
            value = *years;
        else if (!years_shaped(value))
            return;  // 工作经验 beside a description of the work, not a number of years
        break;
    case field_number::job:
        if (std::optional<std::string_view> category = job_category(value))
            value = std::string(*category);
        break;
    default: break;
    }
    if (field == field_number::company && !anothers && !line().anothers)
        company_line_ = index_;
    add(field, std::move(value), std::move(written), evidence::label, anothers, position ? nullptr : &which);
}

// The value on the line after a label that stands alone: that line's first
// cell, when it is no label and no heading; index moves past it.
std::string reader::next_value(std::size_t& index) {
    if (index + 1 >= lines_.size())
        return "";
    const laid_line& next = lines_[index + 1];
    if (next.cells.size() != 1 || next.heading || starts_with_label(next.cells[0]))
        return "";
    ++index;
    return tidied(next.cells[0]);
}

// A surname and a form of address, as a job site hides the name: "张先生", "李女士", "李同学".
bool hidden_name(std::string_view text) {
    constexpr std::string_view addresses[] = {"先生", "女士", "小姐", "同学", "同學"};
    return std::any_of(std::begin(addresses), std::end(addresses), [&](std::string_view address) {
        return text.size() == address.size() + 3 && text.substr(3) == address;
    });
}

// The document's title as the name: "张三", "张三的简历", "个人简历－张三".
void reader::title(std::string_view line_text) {
    std::string text = name_in_title(line_text);
    if (!title_word(text) && !is_label_word(text) && is_short_personal_name(text) && !hidden_name(text))
        add(field_number::name, text, text, evidence::title, false);
}

// A head line of the parts of a person: "张三 | 男 | 31岁 | 硕士".
void reader::header_line(const std::vector<std::string>& cells) {
    std::vector<std::string> parts;
    for (const std::string& cell : cells)
        for (std::string& part : parts_of(cell))
            parts.push_back(std::move(part));
    if (parts.size() < 2)
        return;
    bool sex = false;
    bool person = false;
    for (const std::string& part : parts) {
        bool age =
            (part.size() > 3 && part.compare(part.size() - 3, 3, "岁") == 0) || birth_date_beside_age(part);
        sex = sex || part == "男" || part == "女";
        person = person || age || part == "男" || part == "女" || mobile_in(part) || email_in(part);
    }
    if (!person)
        return;
    if (is_short_personal_name(parts[0]) && !is_label_word(parts[0]) && !title_word(parts[0]) &&
        !hidden_name(parts[0]))
        add(field_number::name, parts[0], parts[0], evidence::shape, false);
    for (const std::string& part : parts) {
        if (sex && (part == "男" || part == "女"))
            add(field_number::sex, part, part, evidence::shape, false);
        if (std::optional<std::string> years = experience_years(part))
            add(field_number::years, *years, part, evidence::shape, false);
        if (std::optional<std::string> born = birth_date_beside_age(part))
            add(field_number::born, *born, part, evidence::shape, false);
        if (std::optional<std::string_view> degree = degree_of(part))
            add(field_number::education, std::string(*degree), part, evidence::shape, false);
    }
}

// The period at the end of a school's line, or of a job's whose few short
// parts begin with the employer ("润泽传媒公司　运维工程师　2022.1—现在"): a
// line of duties that ends with dates is no job of its own.
std::optional<std::pair<std::size_t, date_range>> dated_at_end(std::string_view line, section in) {
    std::optional<std::pair<std::size_t, date_range>> ending = range_ending(line);
    if (!ending || in != section::work)
        return ending;
    std::vector<std::string> parts = parts_of(line.substr(0, ending->first));
    bool short_parts =
        std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return part.size() <= 60; });
    if (parts.empty() || parts.size() > 3 || !short_parts || !ends_as_company(parts[0]))
        return std::nullopt;
    return ending;
}

// A line that looks like a job whose dates end it, read or not, though it
// is not read as one ("润泽传媒　运维工程师　2022.1—现在"): two or three short
// parts, then the parts from a year on. The job may be the latest.
bool job_line_of_unsure_dates(std::string_view line) {
    std::vector<std::string> parts = parts_of(line);
    auto dates = std::find_if(parts.begin(), parts.end(),
                              [](const std::string& part) { return begins_with_year(part); });
    std::size_t before = static_cast<std::size_t>(dates - parts.begin());
    auto short_part = [](const std::string& part) { return part.size() <= 60; };
    return dates != parts.end() && before >= 2 && before <= 3 &&
           std::all_of(parts.begin(), parts.end(), short_part);
}

// The start of a job whose line was not read as one: no job that may have
// begun before it is the latest.
void reader::unsure_job(std::string_view line) {
    if (std::optional<std::pair<std::size_t, date_range>> ending = range_ending(line))
        out_.unsure_job_starts.emplace_back(ending->second.start.year, ending->second.start.month);
    else
        out_.unread_dates = true;
}

// A dated row of the work that is a gap between jobs, no job: "待业（备考）",
// "全职在家照顾孩子", "Career break".
bool career_gap(const std::vector<std::string>& parts) {
    constexpr std::string_view gaps[] = {"待业",   "待業",         "全职在家",     "全職在家", "求职中",
                                         "求職中", "Career break", "Career Break", "Gap year", "Gap Year"};
    return !parts.empty() && std::any_of(std::begin(gaps), std::end(gaps), [&](std::string_view gap) {
        return parts[0].compare(0, gap.size(), gap) == 0;
    });
}

// A line of a work or education section that begins or ends with its dates.
bool reader::dated_line(const std::vector<std::string>& cells) {
    section in = line().in;
    if (in != section::education && in != section::work && in != section::projects)
        return false;
    std::string joined;
    for (const std::string& cell : cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::optional<date_range> range = range_starting(joined);
    std::vector<std::string> parts;
    if (range) {
        parts = parts_after_dates(std::string_view(joined).substr(range->end));
    } else if (std::optional<std::pair<std::size_t, date_range>> ending = dated_at_end(joined, in)) {
        range = ending->second;
        parts = parts_of(std::string_view(joined).substr(0, ending->first));
    } else {
        // The dates among the parts: "复旦大学　2013.09-2017.06　本科".
        std::vector<std::string> all = parts_of(joined);
        for (std::size_t k = 0; k < all.size() && !range; ++k) {
            std::optional<date_range> at_part = range_starting(all[k]);
            if (at_part && at_part->end == all[k].size()) {
                range = at_part;
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        if (!range || in == section::work) {
            if (in == section::work && begins_with_year(joined))
                out_.unread_dates = true;
            else if (in == section::work && job_line_of_unsure_dates(joined))
                unsure_job(joined);
            return false;
        }
        parts = all;
    }
    if (in == section::projects) {
        in_job_ = false;
        return true;
    }
    // Parts that may be cut at the wrong places give nothing but the dates.
    if (line().uncertain)
        parts.clear();
    // Dates alone on their line: the next line names the place.
    waits_for_place_ = parts.empty() && !line().uncertain;
    if (in == section::work && career_gap(parts)) {
        in_job_ = false;
        waits_for_place_ = false;
        return true;
    }
    if (in == section::work) {
        job_row job;
        job.year = range->start.year;
        job.month = range->start.month;
        job.has_role = line().uncertain;
        job.period = range->period;
        job.uncertain = line().uncertain;
        out_.jobs.push_back(job);
        job_parts(parts);
        in_job_ = true;
        if (auto head = heads_.find(index_); head != heads_.end())
            job_head_lines(head->second);
        return true;
    }
    school_row school;
    school.uncertain = line().uncertain;
    out_.schools.push_back(school);
    school_parts(parts);
    school_line_ = index_;
    if (auto head = heads_.find(index_); head != heads_.end())
        school_head_lines(head->second);
    return true;
}

// The company and the role of the job last dated, from its line's parts.
void reader::job_parts(const std::vector<std::string>& parts) {
    job_row& job = out_.jobs.back();
    // One character is a name a cell's edge cut ("星" over "河科技公司"): nothing of the row is certain.
    if (!parts.empty() && one_character(parts[0])) {
        job.has_role = true;
        return;
    }
    if (parts.size() == 1)
        if (std::optional<std::pair<std::string, std::string>> both = company_and_role_said(parts[0])) {
            job.company = both->first;
            job.duties = both->second;
            job.has_role = true;
            return;
        }
    if (!parts.empty())
        job.company = without_tenure(parts[0]);
    if (parts.size() >= 2) {
        job.duties = parts[1];
        job.has_role = true;
    }
}

// What an English degree is of when it names its kind, not a subject: Bachelor of Science.
constexpr std::string_view degree_kinds[] = {"science",
                                             "sciences",
                                             "arts",
                                             "fine arts",
                                             "liberal arts",
                                             "engineering",
                                             "technology",
                                             "applied science",
                                             "applied sciences",
                                             "philosophy",
                                             "commerce",
                                             "laws",
                                             "education",
                                             "medicine",
                                             "business administration",
                                             "public administration",
                                             "arts and sciences"};

// The company and the role of the job last dated from the lines before
// its dates; none when they are not of a job's shape.
void reader::job_head_lines(const job_head& head) {
    job_row& job = out_.jobs.back();
    waits_for_place_ = false;
    job.has_role = head.role != std::string::npos || head.company == std::string::npos;
    std::optional<std::string> company;
    std::optional<std::string> role;
    if (head.company != std::string::npos)
        company = tidied(lines_[head.company].cells[0]);
    if (head.role != std::string::npos)
        role = tidied(lines_[head.role].cells[0]);
    // The role first, the company under it ("Engineer" over "Acme Ltd"), when only the second names one.
    if (company && role && company_shaped(*role) && !company_shaped(*company))
        std::swap(company, role);
    if (company)
        job.company = without_tenure(*company);
    job.duties = role;
}

// The school, degree and major of the school last dated from the lines
// before its dates ("Fudan University" / "Master of Science in Physics");
// a row of unknown degree when they are not of a school's shape.
void reader::school_head_lines(const job_head& head) {
    waits_for_place_ = false;
    school_row& school = out_.schools.back();
    std::vector<std::string> parts;
    if (head.company != std::string::npos)
        parts = parts_of(lines_[head.company].cells[0]);
    if (parts.size() == 1 && is_school(parts[0]) && head.role != std::string::npos)
        for (std::string& part : parts_of(lines_[head.role].cells[0]))
            parts.push_back(std::move(part));
    if (!parts.empty() && is_school(parts[0]))
        school_parts(parts);
    else
        school.uncertain = true;
}

// A role's label under a job's dates ("职位：产品经理"): the job's role; on
// the line of a labelled company or the one under it (a job site's summary:
// "公　司：博远软件公司" over "职　位：会计"): the current job's role.
void reader::job_role(const label_at& where, const std::string& value) {
    if (value.empty() || column_field(where.which->word) != field_number::duties)
        return;
    if (line().in == section::work && in_job_ && !out_.jobs.empty()) {
        job_row& job = out_.jobs.back();
        if (!job.has_role || !job.duties) {
            job.duties = value;
            job.has_role = true;
        }
        return;
    }
    bool under_company =
        company_line_ != std::string::npos && (index_ == company_line_ || index_ == company_line_ + 1);
    if (under_company && line().in != section::work && line().in != section::projects && !line().anothers)
        own_role(where, value);
}

// A role's label on a line of the candidate's own (the layout left it
// theirs: "工作单位 | 华信咨询集团 | 职务 | 项目经理"): the current job's role.
void reader::own_role(const label_at& where, const std::string& value) {
    if (column_field(where.which->word) != field_number::duties)
        return;
    static constexpr label role_of_own_job{"职务", label_kind::field, field_number::duties, section::none,
                                           label_naming::synonym};
    label_at own = where;
    own.which = &role_of_own_job;
    take_field(own, value, false);
}

// Where a degree written before its subject ends, and where the subject
// begins: "Bachelor in Finance", "Bachelor of Science in Computer Science",
// "B.A. Accounting", "MSc Finance".
std::optional<std::pair<std::size_t, std::size_t>> degree_then_subject(std::string_view text) {
    std::size_t in = case_folded(text).find(" in ");
    if (in != std::string::npos && degree_of(text.substr(0, in)) && !tidied(text.substr(in + 4)).empty())
        return std::make_pair(in, in + 4);
    // "Master of Finance": the subject; "Bachelor of Science" names the degree's kind, no subject.
    std::size_t of = case_folded(text).find(" of ");
    if (of != std::string::npos && degree_of(text.substr(0, of))) {
        std::string subject = case_folded(tidied(text.substr(of + 4)));
        bool kind =
            std::find(std::begin(degree_kinds), std::end(degree_kinds), subject) != std::end(degree_kinds);
        if (!subject.empty() && !kind)
            return std::make_pair(of, of + 4);
    }
    if (degree_of(text))
        return std::nullopt;
    std::size_t space = text.find(' ');
    if (space != std::string::npos && degree_of(text.substr(0, space)))
        return std::make_pair(space, space);
    return std::nullopt;
}

bool ascii(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The subject an English degree names after it: "Master of Finance",
// "Bachelor in Physics", "Bachelor of Science, Economics"; nothing for a
// degree alone.
std::optional<std::string> subject_of_degree(std::string_view text) {
    if (!ascii(text))
        return std::nullopt;  // "本科 全日制": how it was studied, no subject
    std::vector<std::string> parts = parts_of(text);
    if (parts.size() == 2 && degree_of(parts[0]) && !degree_like(parts[1]))
        return parts[1];
    if (parts.size() != 1)
        return std::nullopt;
    std::optional<std::pair<std::size_t, std::size_t>> split = degree_then_subject(text);
    if (!split)
        return std::nullopt;
    std::string subject = tidied(text.substr(split->second));
    return subject.empty() || degree_like(subject) ? std::nullopt : std::optional<std::string>(subject);
}

// The degree a text names, alone or in English before its subject ("MSc Finance").
std::optional<std::string_view> degree_before_subject(std::string_view text) {
    if (std::optional<std::string_view> degree = degree_of(text))
        return degree;
    std::optional<std::pair<std::size_t, std::size_t>> split = degree_then_subject(text);
    return split && ascii(text) ? degree_of(text.substr(0, split->first)) : std::nullopt;
}

// The degree, school and major of the education last dated, from its line's parts.
void reader::school_parts(const std::vector<std::string>& parts) {
    school_row& school = out_.schools.back();
    // 在读 apart from its degree ("硕士研究生 在读") marks the row's degree as not held.
    auto mark_alone = [](const std::string& part) {
        return in_progress(part) && !degree_of(part.substr(0, part.find("在")));
    };
    bool studying = std::any_of(parts.begin(), parts.end(), mark_alone);
    std::vector<std::string> rest;
    for (const std::string& whole : parts) {
        if (mark_alone(whole))
            continue;
        std::string part = whole;
        if (std::optional<std::pair<std::size_t, std::size_t>> split = degree_then_subject(whole)) {
            part = whole.substr(0, split->first);
            rest.push_back(tidied(whole.substr(split->second)));
        }
        std::optional<std::string_view> degree = degree_of(part);
        if (in_progress(part) && degree_of(part.substr(0, part.find("在"))))
            out_.in_progress.push_back(part);
        else if (degree && studying)
            out_.in_progress.push_back(part + " 在读");
        else if (degree && school.degree.empty())
            school.degree = std::string(*degree);
        else if (degree)  // "本科　学士" names one degree twice; two degrees leave the row's unknown
            school.uncertain = school.uncertain || *degree != school.degree;
        else if (is_school(part) && !school.school)
            school.school = part;
        else
            rest.push_back(part);
        school.uncertain = school.uncertain || (!degree && !in_progress(part) && degree_like(part));
    }
    if (rest.size() == 1 && school.school)
        school.major = rest[0];
    if (!school.school && school.degree.empty() && !school.uncertain && !waits_for_place_)
        out_.schools.pop_back();
}

// The line under a dated school line that named no degree: its degree
// and major ("网络工程　研究生（硕士）", "Bachelor in Finance"), when it
// names a degree; nothing else is read from it.
bool reader::degree_line(const std::vector<std::string>& cells) {
    if (line().in != section::education || out_.schools.empty() || index_ != school_line_ + 1)
        return false;
    school_row& school = out_.schools.back();
    if (!school.school || !school.degree.empty() || school.major || school.uncertain || line().uncertain)
        return false;
    std::string joined;
    for (const std::string& cell : cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::vector<std::string> parts = parts_of(joined);
    bool degree = std::any_of(parts.begin(), parts.end(), [](const std::string& part) {
        return degree_of(part) || degree_then_subject(part) || in_progress(part);
    });
    if (!degree || parts.size() > 2)
        return false;
    // How the degree was studied is no major: "全日制　本科".
    constexpr std::string_view modes[] = {"全日制", "非全日制", "统招", "統招", "自考",
                                          "成人",   "函授",     "在职", "在職", "脱产"};
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](const std::string& part) {
                                   return std::find(std::begin(modes), std::end(modes), part) !=
                                          std::end(modes);
                               }),
                parts.end());
    school_parts(parts);
    return true;
}

// The line after dates alone: the company's or the school's, when it is
// one; otherwise nothing of the job's or the school's is read after them.
bool reader::place_line(const std::vector<std::string>& cells) {
    if (!waits_for_place_)
        return false;
    waits_for_place_ = false;
    std::string joined;
    for (const std::string& cell : cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::vector<std::string> parts = parts_of(joined);
    if (line().in == section::work && !out_.jobs.empty()) {
        if (!parts.empty() && company_shaped(parts[0]))
            job_parts(parts);
        else
            out_.jobs.back().has_role = true;  // a line of duties, or of what is not certain
        return true;
    }
    if (line().in == section::education && !out_.schools.empty()) {
        if (!parts.empty() && is_school(parts[0]))
            school_parts(parts);
        if (!out_.schools.back().school && out_.schools.back().degree.empty())
            out_.schools.pop_back();
        return true;
    }
    return false;
}

// A line without labels: a title, a section's content, or text with a
// phone number or an e-mail address in it.
void reader::read_plain(std::string_view text, const std::vector<std::string>& cells) {
    shapes(text, evidence::shape, false);
    if (std::find(head_lines_.begin(), head_lines_.end(), index_) != head_lines_.end())
        return;                                  // a job's company or role, read with its dates
    if (line().before_sections && !in_records_)  // a row of a table of people is no head line
        header_line(cells);
    if (dated_line(cells) || place_line(cells) || degree_line(cells))
        return;
    if (line().anothers)
        return;
    // A name alone on its line among the contacts: as sure as a title.
    std::string alone = tidied(text);
    if (cells.size() == 1 && line().in == section::contact && is_short_personal_name(alone))
        add(field_number::name, alone, alone, evidence::title, false);
    if (line().in == section::skills && skills_waiting_) {
        // Beside the skills another column's text may stand (text boxes side by side).
        if (cells.size() == 1)
            add(field_number::skills, tidied(text), tidied(text), evidence::label, false);
        skills_waiting_ = false;
        return;
    }
    if (line().in == section::work && in_job_ && !out_.jobs.empty() && !out_.jobs.back().duties &&
        !out_.jobs.back().has_role) {
        std::string duty = tidied(text);
        // A list's bullet is no part of the duty.
        for (std::string_view bullet : {"•", "·", "-", "*", "●", "■", "◆", "▪"})
            if (duty.compare(0, bullet.size(), bullet) == 0) {
                duty = tidied(duty.substr(bullet.size()));
                break;
            }
        // A post with its own dates in the job ("财务主管　2019.01-至今", a promotion): the post.
        std::string written(text);
        if (std::optional<std::pair<std::size_t, date_range>> ending = range_ending(written)) {
            std::vector<std::string> before = parts_of(std::string_view(written).substr(0, ending->first));
            if (before.size() != 1)
                return;
            duty = before[0];
        }
        out_.jobs.back().duties = role_after_department(duty).value_or(duty);
    }
}

// A row of no labels: one of values under a header.
bool reader::values_row(std::size_t at) const {
    return at < lines_.size() && !lines_[at].heading &&
           std::none_of(lines_[at].cells.begin(), lines_[at].cells.end(),
                        [](const std::string& cell) { return starts_with_label(cell); });
}

// The rows of records under a header from the line after it: rows of
// values of more than one cell.
void reader::records_from(std::size_t index, std::vector<std::size_t> columns) {
    record_rows_ = 0;
    while (values_row(index + 1 + record_rows_) && lines_[index + 1 + record_rows_].cells.size() > 1)
        ++record_rows_;
    columns_ = std::move(columns);
    first_cell_above_.clear();
}

// A header of a table of jobs or schools, whatever its words, over a row
// dated in its period column: 任職期間 | 公司名稱 | 職稱 over
// 2014.07-至今 | 遠東科技公司 | 經理. No header cell is a value.
bool reader::dated_table_header(std::size_t index) {
    std::vector<std::size_t> columns = record_columns(lines_[index].cells);
    const std::vector<std::string>& first_row = lines_[index + 1].cells;
    bool named = std::find(columns.begin(), columns.end(), field_number::company) != columns.end() ||
                 school_columns(columns);
    // Most of a header's cells name their columns: no row of a form's pairs.
    auto others = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), text_count));
    if (!named || others * 2 >= columns.size() || !values_row(index + 1) ||
        first_row.size() != columns.size())
        return false;
    if (!range_starting(period_text(first_row, columns)))
        return false;
    records_from(index, std::move(columns));
    return true;
}

// A row of labels over a row of values, as many of each.
bool reader::read_header_row(std::size_t& index) {
    const std::vector<std::string>& cells = lines_[index].cells;
    if (cells.size() < 2 || index + 1 >= lines_.size())
        return false;
    if (dated_table_header(index))
        return true;
    std::vector<label_at> names;
    for (const std::string& cell : cells) {
        parsed_cell parsed = parse_cell(cell);
        if (!bare_label(parsed))
            return false;
        names.push_back(parsed.pairs[0].where);
    }
    // Rows of records under a header (schools, jobs, a family): each row is
    // read as a line of its section, and nobody's name or phone is the candidate's.
    if (values_row(index + 1) && values_row(index + 2) && lines_[index + 2].cells.size() > 1) {
        records_from(index, record_columns(cells));
        return true;
    }
    const std::vector<std::string>& values = lines_[index + 1].cells;
    if (values.size() != cells.size() || !values_row(index + 1))
        return false;
    // A table of a family or of references: its rows are other people's.
    bool theirs = std::any_of(names.begin(), names.end(), [](const label_at& each) {
        return each.which->kind == label_kind::role || each.which->kind == label_kind::another;
    });
    for (std::size_t c = 0; c < cells.size(); ++c)
        take(names[c], tidied(values[c]), theirs);
    ++index;
    index_ = index;
    return true;
}

// A row of a table of jobs or schools under its header: each cell its
// column's; a row of other cells (a cell merged over two rows) leaves the
// latest job or the highest degree unknown.
void reader::record_row() {
    std::vector<std::string> cells = line().cells;
    // A table's columns say whose rows they are, under a heading or none.
    section in = line().in;
    if (in == section::projects || in == section::another_person)
        return;
    bool work = job_columns(columns_) || (!school_columns(columns_) && in == section::work);
    bool education = !work && (school_columns(columns_) || in == section::education);
    // A first cell merged down over this row (one school, two degrees) is the row above's.
    if (cells.size() + 1 == columns_.size() && !first_cell_above_.empty())
        cells.insert(cells.begin(), first_cell_above_);
    if (cells.size() == columns_.size())
        first_cell_above_ = cells.front();
    // A wrap split a cell of a column of no field after the named ones (a phone): the rest are in place.
    if (cells.size() > columns_.size() && named_columns_first(columns_) && !line().uncertain)
        cells.resize(columns_.size());
    if (cells.size() != columns_.size() || line().uncertain) {
        if (work && !dates_of_uneven_row(cells))
            out_.unread_dates = true;
        else
            out_.schools.push_back({"", std::nullopt, std::nullopt, true});
        return;
    }
    job_row job;
    school_row school;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::string text = tidied(cells[c]);
        if (text.empty())
            continue;
        std::size_t field = columns_[c];
        if (field == field_number::period) {
            std::optional<date_range> range = range_starting(period_text(cells, columns_));
            if (!range) {
                out_.unread_dates = work || out_.unread_dates;
                return;
            }
            job.year = range->start.year;
            job.month = range->start.month;
            job.period = range->period;
        } else if (field == field_number::company) {
            job.company = without_tenure(text);
        } else if (field == field_number::duties) {
            job.duties = text;
        } else if (field == field_number::school) {
            school.school = text;
        } else if (field == field_number::major) {
            school.major = text;
        } else if (field == field_number::education) {
            std::optional<std::string_view> degree = degree_of(text);
            if (!degree) {
                school.uncertain = true;
                continue;
            }
            school.degree = std::string(*degree);
        }
    }
    if (work && !job.period.empty()) {
        job.has_role = true;
        if (!(job.duties && studying(*job.duties)))
            out_.jobs.push_back(job);
    } else if (education && (school.school || !school.degree.empty())) {
        out_.schools.push_back(school);
    }
}

// A row of jobs whose cells do not fall under the header's (a PDF's wrap
// split one): its dates alone when they lead it whole, and nothing beside them.
bool reader::dates_of_uneven_row(const std::vector<std::string>& cells) {
    if (columns_.empty() || columns_.front() != field_number::period || cells.empty())
        return false;
    std::string joined;
    for (const std::string& cell : cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::optional<date_range> range = range_starting(joined);
    if (!range || range->period.back() == '-')
        return false;
    job_row job;
    job.year = range->start.year;
    job.month = range->start.month;
    job.period = range->period;
    job.has_role = true;
    job.uncertain = true;
    out_.jobs.push_back(job);
    return true;
}

// The pairs of a cell, the value of a label at the cell's end in the next
// cell; from a label about another person on, the rest of the line is theirs.
void reader::read_pairs(parsed_cell& parsed, const std::vector<std::string>& cells, std::size_t& c,
                        bool& anothers) {
    if (!parsed.lead.empty())
        shapes(parsed.lead, evidence::shape, anothers);
    for (std::size_t p = 0; p < parsed.pairs.size(); ++p) {
        label_pair& each = parsed.pairs[p];
        bool last = p + 1 == parsed.pairs.size();
        // A table's header cell beside it (公司名稱 | 職稱) is no value.
        if (each.value.empty() && last && c + 1 < cells.size() && !starts_with_label(cells[c + 1]) &&
            !column_field(cells[c + 1]))
            each.value = tidied(cells[++c]);
        label_kind kind = each.where.which->kind;
        anothers = anothers || kind == label_kind::another;
        take(each.where, each.value, anothers);
        if (kind == label_kind::role && !anothers && !line().anothers)
            own_role(each.where, each.value);
        if (kind == label_kind::unimported || kind == label_kind::unknown || kind == label_kind::role)
            shapes(each.value, evidence::shape,
                   true);  // a 微信 or 公司电话 number is none of the candidate's
    }
}

void reader::read_row(std::size_t& index) {
    if (read_header_row(index))
        return;
    const std::vector<std::string>& cells = lines_[index].cells;
    std::vector<std::string> plain;
    bool anothers = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        parsed_cell parsed = parse_cell(cells[c]);
        if (parsed.pairs.empty())
            plain.push_back(cells[c]);
        else
            read_pairs(parsed, cells, c, anothers);
    }
    if (!plain.empty()) {
        std::string joined;
        for (const std::string& cell : plain)
            joined += (joined.empty() ? "" : "\t") + cell;
        if (anothers)
            shapes(joined, evidence::shape, true);
        else
            read_plain(joined, plain);
    }
}

void reader::read_line(std::size_t& index) {
    index_ = index;
    const laid_line& here = line();
    in_records_ = record_rows_ > 0;
    record_rows_ -= in_records_ ? 1 : 0;
    if (in_records_ && !columns_.empty()) {
        record_row();
        return;
    }
    if (here.heading) {
        skills_waiting_ = here.in == section::skills;
        in_job_ = false;
        waits_for_place_ = false;
        return;
    }
    const std::vector<std::string>& cells = here.cells;
    if (cells.size() > 1) {
        read_row(index);
        return;
    }
    parsed_cell parsed = parse_cell(cells[0]);
    if (parsed.pairs.empty())
        parsed = bracketed_label(cells[0]);
    if (parsed.pairs.empty()) {
        if (here.first)
            title(cells[0]);
        read_plain(cells[0], cells);
        return;
    }
    if (bare_label(parsed)) {
        shapes(parsed.lead, evidence::shape, false);
        const label_at& where = parsed.pairs[0].where;
        bool anothers = where.which->kind == label_kind::another;
        if (where.which->kind == label_kind::unknown)
            return;  // "尊敬的领导：" over a letter's text: no label of a value
        std::string value = next_value(index);
        take(where, value, anothers);
        index_ = index;
        if (anothers || where.which->kind == label_kind::unimported ||
            where.which->kind == label_kind::unknown)
            shapes(value, evidence::shape, true);
        return;
    }
    std::size_t c = 0;
    bool anothers = false;
    read_pairs(parsed, cells, c, anothers);
}

evidence_found reader::run() {
    for (std::size_t index = 0; index < lines_.size(); ++index)
        read_line(index);
    return std::move(out_);
}

}  // namespace

evidence_found candidates_of(const std::vector<laid_line>& lines) { return reader(lines).run(); }

}  // namespace jd
