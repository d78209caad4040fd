#include "companion/documents/labels.h"

#include <algorithm>

#include "companion/documents/field_values.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// Labels that stand before values the register has no field for.
constexpr std::string_view unimported_words[] = {
    "民族",           "籍贯",         "籍貫",       "政治面貌",  "婚姻状况",
    "婚姻狀況",       "婚否",         "身高",       "体重",      "體重",
    "户口",           "戶口",         "户口所在地", "户籍",      "戶籍",
    "地址",           "联系地址",     "聯繫地址",   "家庭住址",  "通讯地址",
    "现居住地",       "現居住地",     "居住地",     "现住址",    "身份证号",
    "身份證號",       "身份证号码",   "身份证",     "照片",      "健康状况",
    "健康狀況",       "年龄",         "年齡",       "微信",      "QQ",
    "期望薪资",       "期望薪資",     "期望工资",   "薪资要求",  "期望月薪",
    "爱好",           "英语水平",     "外语水平",   "外语",      "语言能力",
    "证书",           "出生地",       "国籍",       "國籍",      "到岗时间",
    "毕业时间",       "入学时间",     "邮编",       "个人主页",  "期望城市",
    "期望地点",       "工作地点",     "GitHub",     "Address",   "Age",
    "Nationality",    "WeChat",       "Hobbies",    "Salary",    "Expected Salary",
    "Marital Status", "Height",       "Weight",     "Languages", "Hometown",
    "Location",       "时间",         "時間",       "起止时间",  "起止時間",
    "起止日期",       "日期",         "时期",       "Date",      "Dates",
    "Duration",       "职位",         "職位",       "岗位",      "崗位",
    "担任职务",       "擔任職務",     "担任职位",   "擔任職位",  "起止年月",
    "期望工作地点",   "期望工作地點", "职称",       "職稱",      "期间",
    "期間",           "所在城市",     "所在地",     "现居城市",  "推荐日期",
    "推薦日期",
};

template <std::size_t n>
void add_words(std::vector<label>& made, const std::string_view (&words)[n], label_kind kind, section opens) {
    for (std::string_view word : words)
        made.push_back({word, kind, text_count, opens, label_naming::synonym});
}

// The labels of fields that open a section when they stand alone.
section opened_by(std::size_t field, std::string_view word) {
    if (field == text_index_at(offsetof(struct person, advantage)))
        return section::skills;
    if (field == text_index_at(offsetof(struct person, work_year)) &&
        (word.find("经验") != std::string_view::npos || word.find("經驗") != std::string_view::npos))
        return section::work;  // 工作经验, not 工作年限 nor Years of Experience
    if (field == text_index_at(offsetof(struct person, max_study)) && word == "Education")
        return section::education;
    return section::none;
}

std::vector<label> make_labels() {
    std::vector<label> made;
    for (std::size_t f = 0; f < text_count; ++f) {
        made.push_back({text_fields[f].label, label_kind::field, f, opened_by(f, text_fields[f].label),
                        label_naming::own});
        for (std::string_view word : text_fields[f].labels)
            made.push_back({word, label_kind::field, f, opened_by(f, word), label_naming::synonym});
    }
    made.push_back({id_label, label_kind::id, text_count, section::none, label_naming::own});
    made.push_back({"編號", label_kind::id, text_count, section::none, label_naming::synonym});
    for (std::string_view word : {"联系方式", "聯繫方式", "聯絡方式", "Contact Information"})
        made.push_back({word, label_kind::contact, text_count, section::contact, label_naming::synonym});
    add_words(made, unimported_words, label_kind::unimported, section::none);
    add_words(made, section_words::education, label_kind::unimported, section::education);
    add_words(made, section_words::work, label_kind::unimported, section::work);
    add_words(made, section_words::projects, label_kind::unimported, section::projects);
    add_words(made, section_words::contact, label_kind::unimported, section::contact);
    add_words(made, section_words::other, label_kind::unimported, section::other);
    add_words(made, section_words::another_person, label_kind::another, section::another_person);
    add_words(made, section_words::office_phone, label_kind::office_phone, section::none);
    add_words(made, section_words::role, label_kind::role, section::none);
    return made;
}

const std::vector<label>& labels() {
    static const std::vector<label> all = make_labels();
    return all;
}

// As a label is compared: full-width ASCII as ASCII, letters in lower case.
std::int32_t folded(std::int32_t code) {
    if (code >= 0xFF01 && code <= 0xFF5E)
        code -= 0xFEE0;
    if (code >= 'A' && code <= 'Z')
        code += 'a' - 'A';
    return code;
}

bool is_word_char(std::int32_t code) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

bool english(const label& which) { return is_word_char(folded(code_point_at(which.word, 0).code)); }

// Where the word ends in the text from at, compared as labels are (blanks
// inside skipped, full or half width, English without case); 0: no match.
std::size_t match_end(std::string_view text, std::size_t at, std::string_view word) {
    std::size_t w = 0;
    bool first = true;
    while (w < word.size()) {
        code_point want = code_point_at(word, w);
        if (is_blank(want.code)) {
            w += want.size;
            continue;
        }
        if (at >= text.size())
            return 0;
        code_point got = code_point_at(text, at);
        if (!first && is_blank(got.code)) {
            at += got.size;
            continue;
        }
        if (folded(got.code) != folded(want.code))
            return 0;
        at += got.size;
        w += want.size;
        first = false;
    }
    return at;
}

bool opens_bracket(std::int32_t code) { return code == '(' || code == 0xFF08; }
bool closes_bracket(std::int32_t code) { return code == ')' || code == 0xFF09; }

// A label is a whole word: "Company Name" holds no label Name at its start,
// "姓名张三" none at all.
bool ends_a_word(std::string_view text, std::size_t end) {
    if (end >= text.size())
        return true;
    std::int32_t next = code_point_at(text, end).code;
    return is_blank(next) || is_colon(next) || is_separator(next) || opens_bracket(next) ||
           closes_bracket(next);
}

bool latin_code(std::int32_t code) { return code >= 0 && code < 128 && is_word_char(code); }

// The label's other language right after it, with nothing between
// ("Name姓名", "姓名Name", as a PDF may give them): where it ends, or 0.
// A word of no field may be glued to any label ("职位Position" over a
// table's column).
std::size_t glued_half_end(std::string_view text, const label& first, std::size_t end) {
    if (end >= text.size() ||
        latin_code(code_point_before(text, end).code) == latin_code(code_point_at(text, end).code))
        return 0;
    bool unimported = first.kind == label_kind::unimported;
    for (const label& other : labels())
        if (&other != &first && (unimported || (other.kind == first.kind && other.field == first.field))) {
            std::size_t ends = match_end(text, end, other.word);
            if (ends > 0 && ends_a_word(text, ends))
                return ends;
        }
    return 0;
}

// A field's label after another person's word ("配偶姓名"): theirs, and no heading.
const label anothers_field{"", label_kind::another, text_count, section::none, label_naming::synonym};

// Where a field's label right after a person's word ends ("配偶姓名",
// "紧急联系人电话", "本人电话"), or 0.
std::size_t field_label_after(std::string_view text, std::size_t at, const label*& which) {
    std::size_t end = 0;
    which = nullptr;
    for (const label& each : labels()) {
        std::size_t ends = each.kind == label_kind::field ? match_end(text, at, each.word) : 0;
        if (ends > end && ends_a_word(text, ends)) {
            which = &each;
            end = ends;
        }
    }
    return end;
}

// The longest label that begins at the text's byte at, as a whole word: a
// field's label after 本人 is that label; after another person's word, the
// whole is a label of that person's.
const label* longest_label(std::string_view text, std::size_t at, std::size_t& end) {
    const label* best = nullptr;
    end = 0;
    for (const label& each : labels()) {
        std::size_t ends = match_end(text, at, each.word);
        if (ends == 0)
            continue;
        const label* field = nullptr;
        const label* found = &each;
        bool glues = each.kind == label_kind::field || each.kind == label_kind::unimported;
        if (!ends_a_word(text, ends) && glues)
            if (std::size_t glued = glued_half_end(text, each, ends))
                ends = glued;
        if (!ends_a_word(text, ends) && each.kind == label_kind::another)
            if (std::size_t whole = field_label_after(text, ends, field)) {
                ends = whole;
                found = &anothers_field;
            }
        if (ends > end && ends_a_word(text, ends)) {
            best = found;
            end = ends;
        }
    }
    if (!best)
        for (std::string_view self : {"本人", "个人"})
            if (text.compare(at, self.size(), self) == 0) {
                const label* field = nullptr;
                if (std::size_t whole = field_label_after(text, at + self.size(), field)) {
                    end = whole;
                    return field;
                }
            }
    return best;
}

// The label's other language after it, as part of it: "姓名 Name",
// "姓名/Name", "姓名（Name）", "学历/学位".
std::size_t other_half_end(std::string_view text, const label& first, std::size_t end) {
    std::size_t at = end;
    bool bracket = false;
    while (at < text.size()) {
        code_point here = code_point_at(text, at);
        bool slash = here.code == '/' || here.code == 0xFF0F || here.code == '|';
        if (!(is_blank(here.code) || slash || (opens_bracket(here.code) && !bracket)))
            break;
        bracket = bracket || opens_bracket(here.code);
        at += here.size;
    }
    if (at == end || at >= text.size())
        return end;
    std::size_t other_end = 0;
    const label* other = longest_label(text, at, other_end);
    bool same = other && other->kind == first.kind && other->field == first.field && other != &first;
    // A word of no field takes any label in the other language ("时间 Period").
    bool translated = other && first.kind == label_kind::unimported && english(*other) != english(first);
    if (!same && !translated)
        return end;
    if (bracket) {
        std::size_t close = other_end;
        while (close < text.size() && is_blank(code_point_at(text, close).code))
            ++close;
        if (close >= text.size() || !closes_bracket(code_point_at(text, close).code))
            return end;
        other_end = close + code_point_at(text, close).size;
    }
    return other_end;
}

// A short run of Chinese characters, or one English word, right before a
// colon: a label the reader does not know ("期望城市：", "Location:").
std::size_t unknown_label_end(std::string_view text, std::size_t at) {
    std::size_t han = 0;
    std::size_t latin = 0;
    std::size_t run = 0;  // Chinese characters since the last blank
    bool padded = false;  // blanks between them, each one alone: "行　业："
    bool one_by_one = true;
    std::size_t end = at;
    while (end < text.size()) {
        code_point here = code_point_at(text, end);
        bool padding = is_blank(here.code) && run == 1 && latin == 0 && end + here.size < text.size() &&
                       (is_han(code_point_at(text, end + here.size).code) ||
                        is_blank(code_point_at(text, end + here.size).code));
        if (is_han(here.code)) {
            ++han;
            ++run;
        } else if (padding || (padded && is_blank(here.code))) {
            one_by_one = one_by_one && run <= 1;
            run = 0;
            padded = true;
        } else if (here.code < 128 && is_word_char(here.code) && !(here.code >= '0' && here.code <= '9')) {
            ++latin;
        } else {
            break;
        }
        end += here.size;
    }
    if (end >= text.size() || !is_colon(code_point_at(text, end).code))
        return 0;
    bool short_chinese = han >= 2 && han <= 6 && latin == 0 && (!padded || (one_by_one && run == 1));
    bool english_word = han == 0 && latin >= 3 && latin <= 16 && text.substr(end, 3) != "://";
    return short_chinese || english_word ? end : 0;
}

const label unknown_label{"", label_kind::unknown, text_count, section::none, label_naming::synonym};

std::optional<label_at> label_starting(std::string_view text, std::size_t at) {
    label_at best;
    best.which = longest_label(text, at, best.end);
    if (best.which) {
        std::size_t whole = other_half_end(text, *best.which, best.end);
        best.bilingual = whole != best.end;
        best.end = whole;
    } else if (std::size_t end = unknown_label_end(text, at)) {
        best.which = &unknown_label;
        best.end = end;
    } else {
        return std::nullopt;
    }
    best.begin = at;
    std::size_t at_value = best.end;
    while (at_value < text.size()) {
        code_point next = code_point_at(text, at_value);
        if (is_blank(next.code)) {
            ++best.blanks;
            best.wide_blank = best.wide_blank || next.code == 0x3000 || next.code == '\t';
        } else if (is_colon(next.code) && !best.colon) {
            best.colon = true;
        } else {
            break;
        }
        at_value += next.size;
    }
    best.value = at_value;
    return best;
}

// A label at the start of a cell: followed by a colon, by blanks (English
// labels: a wide blank or two), or by nothing.
bool stands_at_start(const label_at& found, std::string_view text) {
    if (found.colon || found.value == text.size())
        return true;
    if (found.which->kind == label_kind::unknown)
        return false;
    // "In case of emergency, please contact …": another person's word before a comma.
    if (found.which->kind == label_kind::another && found.value < text.size() &&
        is_separator(code_point_at(text, found.value).code))
        return true;
    if (!english(*found.which))
        return found.blanks >= 1;
    return found.wide_blank || found.blanks >= 2 || found.bilingual;
}

// A label inside a cell, after another pair: only with a colon, or set off
// by wide blanks before and after it ("性别：女　　民族：汉族").
bool stands_inside(const label_at& found, std::string_view text, std::size_t blanks_before,
                   bool wide_before) {
    if (found.colon)
        return true;
    if (found.which->kind == label_kind::unknown)
        return false;
    bool wide = wide_before || blanks_before >= 2;
    if (wide && (found.wide_blank || found.blanks >= 2 || found.value == text.size()))
        return true;
    // A Chinese label set off by single blanks ("姓名 张三 性别 男"): a word
    // of its own there, as an English word between spaces is not.
    return !english(*found.which) && blanks_before >= 1 && (found.blanks >= 1 || found.value == text.size());
}

std::string value_between(std::string_view text, std::size_t begin, std::size_t end) {
    std::string value = tidied(text.substr(begin, end - begin));
    // A separator that ends the value belongs to the line, not to it.
    while (!value.empty()) {
        code_point tail = code_point_before(value, value.size());
        if (!is_separator(tail.code) && !is_blank(tail.code))
            break;
        value.resize(value.size() - tail.size);
    }
    return value;
}

// Text of the heading's word without what sets it off: brackets, marks, a
// number ("一、", "1."), a colon at its end.
std::string_view heading_word(std::string_view text) {
    auto decoration = [](std::int32_t code) {
        return is_blank(code) || code == 0x3010 || code == 0x3011 || code == '[' || code == ']' ||
               code == 0xFF3B || code == 0xFF3D || (code >= 0x25A0 && code <= 0x25FF) ||
               (code >= 0x2580 && code <= 0x259F) || code == 0x2605 || code == 0x2606 || code == '#' ||
               code == '*' || code == 0x2022 || code == 0xB7 || code == '>' || code == '-' || code == '=' ||
               code == 0x3001 || code == '.' || code == 0x3002 || is_colon(code) || code == '|' ||
               code == 0xFF5C || code == 0x2014 || code == 0x2500 || code == '_' || code == '~';
    };
    auto numbering = [](std::int32_t code) {
        return (code >= '0' && code <= '9') || code == 0x4E00 || code == 0x4E8C || code == 0x4E09 ||
               code == 0x56DB || code == 0x4E94 || code == 0x516D || code == 0x4E03 || code == 0x516B ||
               code == 0x4E5D || code == 0x5341 || (code >= 0x2160 && code <= 0x216B);
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && decoration(code_point_at(text, begin).code))
        begin += code_point_at(text, begin).size;
    // A number before the word counts only when a mark follows it: 一、教育背景.
    std::size_t after_number = begin;
    while (after_number < end && numbering(code_point_at(text, after_number).code))
        after_number += code_point_at(text, after_number).size;
    if (after_number > begin && after_number < end && decoration(code_point_at(text, after_number).code)) {
        begin = after_number;
        while (begin < end && decoration(code_point_at(text, begin).code))
            begin += code_point_at(text, begin).size;
    }
    while (end > begin && decoration(code_point_before(text, end).code))
        end -= code_point_before(text, end).size;
    return text.substr(begin, end - begin);
}

}  // namespace

bool is_colon(std::int32_t code) { return code == ':' || code == 0xFF1A; }

bool is_separator(std::int32_t code) {
    return code == '|' || code == ';' || code == 0xFF1B || code == ',' || code == 0xFF0C || code == 0x3001 ||
           code == 0x2022 || code == 0xB7 || code == '/' || code == 0xFF0F || code == 0xFF5C;
}

bool bare_label(const parsed_cell& cell) {
    return cell.lead.empty() && cell.pairs.size() == 1 && cell.pairs[0].value.empty();
}

// Where a cell's first label may begin: after blanks and a list's bullet
// ("■ 姓名：", "· 电话：").
std::size_t label_start(std::string_view text) {
    std::size_t at = blanks_before(text);
    if (at >= text.size())
        return at;
    constexpr std::int32_t bullets[] = {0x25A0, 0x25CF, 0x25C6, 0xB7,   0x2022, '-',
                                        '*',    0x25AA, 0x2605, 0x25B6, 0x25BA};
    code_point first = code_point_at(text, at);
    if (std::find(std::begin(bullets), std::end(bullets), first.code) == std::end(bullets))
        return at;
    std::size_t after = at + first.size;
    return after + blanks_before(text.substr(after));
}

namespace {

// Where a label may follow a value with nothing between, as a PDF's text
// pasted loses the blanks ("会计期望城市：上海"): after a Chinese character,
// a known label with its colon right after it.
bool glued_after_value(std::string_view text, std::size_t at) {
    if (at == 0 || !is_han(code_point_before(text, at).code) || !is_han(code_point_at(text, at).code))
        return false;
    // A colon within a label's length, before the labels are looked up.
    std::string_view ahead = text.substr(at, 8 * 3 + 3);
    return ahead.find("：") != std::string_view::npos || ahead.find(':') != std::string_view::npos;
}

// A field's label alone on its line in a heading's dress ("【求职意向】",
// "一、求职意向"): a label with its value on the next line.
std::optional<label_at> dressed_label(std::string_view text) {
    std::string_view word = heading_word(text);
    if (word.empty() || word.size() == text.size())
        return std::nullopt;
    std::optional<label_at> found = label_starting(word, 0);
    if (!found || found->which->kind != label_kind::field || found->value != word.size())
        return std::nullopt;
    auto offset = static_cast<std::size_t>(word.data() - text.data());
    found->begin += offset;
    found->end += offset;
    found->value = text.size();
    return found;
}

}  // namespace

parsed_cell parse_cell(std::string_view text) {
    parsed_cell out;
    std::size_t start = label_start(text);
    std::vector<label_at> found;
    std::optional<label_at> first = label_starting(text, start);
    if (first && stands_at_start(*first, text))
        found.push_back(*first);
    else if (std::optional<label_at> dressed = dressed_label(text))
        found.push_back(*dressed);
    // Labels after blanks or a separator, once a first label was found.
    std::size_t at = found.empty() ? text.size() : found.back().value;
    std::size_t blanks = 0;
    bool wide = false;
    bool after_separator = false;
    while (at < text.size()) {
        code_point here = code_point_at(text, at);
        if (is_blank(here.code) || is_separator(here.code)) {
            blanks += is_blank(here.code) ? 1U : 0U;
            wide = wide || here.code == 0x3000 || here.code == '\t';
            after_separator = after_separator || is_separator(here.code);
            at += here.size;
            continue;
        }
        bool apart = blanks > 0 || after_separator;
        if (apart || glued_after_value(text, at)) {
            std::optional<label_at> next = label_starting(text, at);
            bool stands = next && (apart ? stands_inside(*next, text, blanks, wide || after_separator)
                                         : next->colon && next->blanks == 0 &&
                                               next->which->kind != label_kind::unknown);
            if (stands) {
                found.push_back(*next);
                at = next->value;
                blanks = 0;
                wide = after_separator = false;
                continue;
            }
        }
        blanks = 0;
        wide = after_separator = false;
        at += here.size;
    }
    if (found.empty()) {
        out.lead = tidied(text);
        return out;
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        std::size_t end = k + 1 < found.size() ? found[k + 1].begin : text.size();
        out.pairs.push_back({found[k], value_between(text, found[k].value, end)});
    }
    return out;
}

bool starts_with_label(std::string_view text) {
    std::optional<label_at> found = label_starting(text, label_start(text));
    return found && (stands_at_start(*found, text) || found->which->kind == label_kind::unknown);
}

bool is_label_word(std::string_view text) {
    std::size_t end = 0;
    return longest_label(text, 0, end) && end == text.size();
}

std::optional<section> heading_of(std::string_view text) {
    std::string_view word = heading_word(text);
    if (word.empty())
        return std::nullopt;
    // 联系人信息, 证明人资料, 家庭成员情况: their section too.
    for (std::string_view person : section_words::another_person)
        for (std::string_view ending :
             {"信息", "資訊", "资料", "資料", "情况", "情況", "名单", "列表", "方式"})
            if (word.size() == person.size() + ending.size() && word.substr(0, person.size()) == person &&
                word.substr(person.size()) == ending)
                return section::another_person;
    std::size_t end = 0;
    const label* which = longest_label(word, 0, end);
    if (!which || which->opens == section::none)
        return std::nullopt;
    if (end == word.size())
        return which->opens;
    // The heading in two languages: "工作经历／Work Experience", "教育背景 Education".
    while (end < word.size() &&
           (is_blank(code_point_at(word, end).code) || is_separator(code_point_at(word, end).code)))
        end += code_point_at(word, end).size;
    std::size_t other_end = 0;
    const label* other = end < word.size() ? longest_label(word, end, other_end) : nullptr;
    if (!other || other_end != word.size() || other->opens != which->opens ||
        english(*other) == english(*which))
        return std::nullopt;
    return which->opens;
}

bool shaped_as_heading(std::string_view text) {
    std::string_view word = heading_word(text);
    constexpr std::size_t longest = 8;
    std::size_t count = 0;
    for (std::size_t at = 0; at < word.size(); at += code_point_at(word, at).size, ++count)
        if (!is_han(code_point_at(word, at).code))
            return false;
    if (count < 3 || count > longest)
        return false;
    // What a section's name ends with: 进修经历, 科研经验, 社团活动, 发表论文, 学生工作.
    constexpr std::string_view endings[] = {"经历", "經歷", "经验", "經驗", "活动",
                                            "活動", "论文", "論文", "成果", "工作"};
    return std::any_of(std::begin(endings), std::end(endings), [&](std::string_view ending) {
        return word.size() > ending.size() && word.substr(word.size() - ending.size()) == ending;
    });
}

std::vector<std::string_view> unimported_labels() {
    return {std::begin(unimported_words), std::end(unimported_words)};
}

std::vector<std::string_view> section_headings() {
    std::vector<std::string_view> words;
    for (const label& each : labels())
        if (each.kind != label_kind::field && each.kind != label_kind::contact && each.opens != section::none)
            words.push_back(each.word);
    return words;
}

std::vector<std::string_view> title_word_list() { return {std::begin(title_words), std::end(title_words)}; }

std::string quoted(std::string_view text) { return "“" + shown(text) + "”"; }

}  // namespace jd
