#include "companion/documents/field_finder.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "companion/documents/field_values.h"
#include "companion/text/blanks.h"
#include "companion/text/dates.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The sections of a resume that a heading alone on its line opens.
enum class section { none, education, work, projects, skills, contact, other };

enum class label_kind {
    field,       // a text field of the register
    id,          // 编号
    contact,     // 联系方式: a phone, an e-mail or both, each found by its shape
    unimported,  // a value the register has no field for: it ends the value before it
};

struct label {
    std::string_view word;
    label_kind kind;
    std::size_t field;  // for label_kind::field
    section opens;      // what the label opens when it stands alone; none: it takes the value next
};

constexpr std::size_t no_field = text_count;
constexpr std::size_t name_field = 0;
constexpr std::size_t born_field = 2;
constexpr std::size_t phone_field = 3;
constexpr std::size_t email_field = 4;
constexpr std::size_t education_field = 5;
constexpr std::size_t school_field = 6;
constexpr std::size_t major_field = 7;
constexpr std::size_t years_field = 8;
constexpr std::size_t job_field = 9;
constexpr std::size_t skills_field = 10;
constexpr std::size_t company_field = 11;
constexpr std::size_t period_field = 12;
constexpr std::size_t duties_field = 13;

// Labels that stand before values the register has no field for.
constexpr std::string_view unimported_words[] = {
    "民族",
    "籍贯",
    "籍貫",
    "政治面貌",
    "婚姻状况",
    "婚姻狀況",
    "婚否",
    "身高",
    "体重",
    "體重",
    "户口",
    "戶口",
    "户口所在地",
    "户籍",
    "戶籍",
    "地址",
    "联系地址",
    "聯繫地址",
    "家庭住址",
    "通讯地址",
    "现居住地",
    "現居住地",
    "居住地",
    "现住址",
    "身份证号",
    "身份證號",
    "身份证号码",
    "身份证",
    "照片",
    "健康状况",
    "健康狀況",
    "年龄",
    "年齡",
    "微信",
    "QQ",
    "期望薪资",
    "期望薪資",
    "期望工资",
    "薪资要求",
    "期望月薪",
    "自我评价",
    "自我評價",
    "个人评价",
    "兴趣爱好",
    "興趣愛好",
    "爱好",
    "英语水平",
    "外语水平",
    "外语",
    "语言能力",
    "证书",
    "获奖情况",
    "出生地",
    "国籍",
    "國籍",
    "到岗时间",
    "紧急联系人",
    "毕业时间",
    "入学时间",
    "邮编",
    "个人主页",
    "GitHub",
    "Address",
    "Age",
    "Nationality",
    "WeChat",
    "Hobbies",
    "Salary",
    "Expected Salary",
    "Marital Status",
    "Height",
    "Weight",
    "Languages",
    "Hometown",
};

struct heading {
    std::string_view word;
    section opens;
};
// Headings with no field; a label of a field can be a heading too (see below).
constexpr heading heading_words[] = {
    {"教育背景", section::education},
    {"教育经历", section::education},
    {"教育經歷", section::education},
    {"学习经历", section::education},
    {"Education Background", section::education},
    {"工作经历", section::work},
    {"工作經歷", section::work},
    {"实习经历", section::work},
    {"工作履历", section::work},
    {"职业经历", section::work},
    {"Work Experience", section::work},
    {"Experience", section::work},
    {"Employment", section::work},
    {"Employment History", section::work},
    {"项目经验", section::projects},
    {"项目经历", section::projects},
    {"項目經驗", section::projects},
    {"Projects", section::projects},
    {"Project Experience", section::projects},
    {"个人信息", section::other},
    {"基本信息", section::other},
    {"個人信息", section::other},
    {"基本資料", section::other},
    {"Personal Information", section::other},
    {"获奖经历", section::other},
    {"荣誉奖项", section::other},
    {"Summary", section::other},
    {"Profile", section::other},
    {"联系信息", section::contact},
    {"Contact", section::contact},
};

// The labels of fields that are section headings too, when alone.
section opened_by(std::string_view word) {
    for (std::string_view skills : {"专业技能", "專業技能", "技能特长", "技能特長", "技能", "Skills"})
        if (word == skills)
            return section::skills;
    for (std::string_view work : {"工作经验", "工作經驗"})
        if (word == work)
            return section::work;
    for (std::string_view education : {"Education"})
        if (word == education)
            return section::education;
    return section::none;
}

std::vector<label> make_labels() {
    std::vector<label> made;
    for (std::size_t f = 0; f < text_count; ++f)
        for (std::string_view word : text_fields[f].labels)
            made.push_back({word, label_kind::field, f, opened_by(word)});
    for (std::string_view word : {"编号", "編號"})
        made.push_back({word, label_kind::id, no_field, section::none});
    for (std::string_view word : {"联系方式", "聯繫方式", "聯絡方式", "Contact Information"})
        made.push_back({word, label_kind::contact, no_field, section::contact});
    for (std::string_view word : unimported_words)
        made.push_back({word, label_kind::unimported, no_field, section::none});
    for (const heading& each : heading_words)
        made.push_back({each.word, label_kind::unimported, no_field, each.opens});
    return made;
}

const std::vector<label>& labels() {
    static const std::vector<label> all = make_labels();
    return all;
}

// One character of a text, decoded.
struct decoded {
    std::int32_t code = 0;
    std::size_t size = 1;
};

decoded decode(std::string_view text, std::size_t at) {
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                          static_cast<utf8proc_ssize_t>(text.size() - at), &code);
    return n > 0 ? decoded{code, static_cast<std::size_t>(n)} : decoded{0xFFFD, 1};
}

// As a label is compared: full-width ASCII as ASCII, letters in lower case.
std::int32_t folded(std::int32_t code) {
    if (code >= 0xFF01 && code <= 0xFF5E)
        code -= 0xFEE0;
    if (code >= 'A' && code <= 'Z')
        code += 'a' - 'A';
    return code;
}

bool is_blank(std::int32_t code) {
    return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == 0x3000 || code == 0xA0;
}
bool is_colon(std::int32_t code) { return code == ':' || code == 0xFF1A; }
bool is_word_char(std::int32_t code) {
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}
// What may stand between pairs on a line, besides blanks.
bool is_separator(std::int32_t code) {
    return code == '|' || code == ';' || code == 0xFF1B || code == ',' || code == 0xFF0C || code == 0x3001 ||
           code == 0x2022 || code == 0xB7 || code == '/' || code == 0xFF5C;
}

// A label found in a text.
struct label_at {
    const label* which = nullptr;
    std::size_t begin = 0;    // where the label begins
    std::size_t end = 0;      // where the label ends
    std::size_t value = 0;    // where its value begins, after the colon and blanks
    bool colon = false;       // a colon follows it
    std::size_t blanks = 0;   // blank characters between the label and the value
    bool wide_blank = false;  // among them a full-width space or a tab
};

// Where the word ends in the text from at, compared as labels are (blanks
// inside skipped, full or half width, English without case); 0: no match.
std::size_t match_end(std::string_view text, std::size_t at, std::string_view word) {
    std::size_t w = 0;
    bool first = true;
    while (w < word.size()) {
        decoded want = decode(word, w);
        if (is_blank(want.code)) {
            w += want.size;
            continue;
        }
        if (at >= text.size())
            return 0;
        decoded got = decode(text, at);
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

std::optional<label_at> label_starting(std::string_view text, std::size_t at) {
    label_at best;
    for (const label& each : labels()) {
        std::size_t end = match_end(text, at, each.word);
        if (end == 0 || end <= best.end)
            continue;
        std::size_t last_at = each.word.size() - 1;
        while (last_at > 0 && (static_cast<unsigned char>(each.word[last_at]) & 0xC0U) == 0x80U)
            --last_at;
        decoded last = decode(each.word, last_at);
        if (end < text.size()) {
            decoded next = decode(text, end);
            bool latin_word = is_word_char(folded(last.code));
            // A label is a whole word: "Company Name" holds no label Name at
            // its start, "姓名张三" none at all.
            if (!(is_blank(next.code) || is_colon(next.code) || is_separator(next.code)) &&
                (latin_word || !is_colon(next.code)))
                continue;
        }
        best.which = &each;
        best.begin = at;
        best.end = end;
    }
    if (!best.which)
        return std::nullopt;
    std::size_t at_value = best.end;
    while (at_value < text.size()) {
        decoded next = decode(text, at_value);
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

bool english(const label& which) { return is_word_char(folded(decode(which.word, 0).code)); }

// A label at the start of a cell: followed by a colon, by blanks (English
// labels: a wide blank or two), or by nothing.
bool stands_at_start(const label_at& found, std::string_view text) {
    if (found.colon || found.value == text.size())
        return true;
    if (!english(*found.which))
        return found.blanks >= 1;
    return found.wide_blank || found.blanks >= 2;
}

// A label inside a cell, after another pair: only with a colon, or set off
// by wide blanks before and after it ("性别：女　　民族：汉族").
bool stands_inside(const label_at& found, std::string_view text, std::size_t blanks_before,
                   bool wide_before) {
    if (found.colon)
        return true;
    bool wide = wide_before || blanks_before >= 2;
    if (wide && (found.wide_blank || found.blanks >= 2 || found.value == text.size()))
        return true;
    // A Chinese label set off by single blanks ("姓名 张三 性别 男"): a word
    // of its own there, as an English word between spaces is not.
    return !english(*found.which) && blanks_before >= 1 && (found.blanks >= 1 || found.value == text.size());
}

// A cell taken apart: the text before any label, then each label with its value.
struct pair {
    label_at where;
    std::string value;  // tidied; empty when nothing stands beside the label
};
struct parsed_cell {
    std::string lead;  // text before the first label (the whole cell when it has none)
    std::vector<pair> pairs;
};

// A label alone, with nothing beside it.
bool bare_label(const parsed_cell& cell) {
    return cell.lead.empty() && cell.pairs.size() == 1 && cell.pairs[0].value.empty();
}

std::string value_between(std::string_view text, std::size_t begin, std::size_t end) {
    std::string value = tidied(text.substr(begin, end - begin));
    // A separator that ends the value belongs to the line, not to it.
    while (!value.empty()) {
        std::size_t last = value.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(value[last]) & 0xC0U) == 0x80U)
            --last;
        decoded tail = decode(value, last);
        if (!is_separator(tail.code) && !is_blank(tail.code))
            break;
        value.resize(last);
    }
    return value;
}

parsed_cell parse_cell(std::string_view text) {
    parsed_cell out;
    std::size_t start = blanks_before(text);
    std::vector<label_at> found;
    std::optional<label_at> first = label_starting(text, start);
    if (first && stands_at_start(*first, text))
        found.push_back(*first);
    // Labels after blanks or a separator, once a first label was found.
    std::size_t at = found.empty() ? text.size() : found.back().value;
    std::size_t blanks = 0;
    bool wide = false;
    bool after_separator = false;
    while (at < text.size()) {
        decoded here = decode(text, at);
        if (is_blank(here.code) || is_separator(here.code)) {
            blanks += is_blank(here.code) ? 1U : 0U;
            wide = wide || here.code == 0x3000 || here.code == '\t';
            after_separator = after_separator || is_separator(here.code);
            at += here.size;
            continue;
        }
        if (blanks > 0 || after_separator) {
            std::optional<label_at> next = label_starting(text, at);
            if (next && stands_inside(*next, text, blanks, wide || after_separator)) {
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

std::optional<date_at> date_starting(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (digit_at(text, at))
        ++at;
    if (at - start != 4)
        return std::nullopt;
    date_at date;
    date.year = std::stoi(std::string(text.substr(start, 4)));
    std::size_t year_end = at;
    for (std::string_view separator : {".", "/", "-", "年"}) {
        if (text.compare(at, separator.size(), separator) != 0)
            continue;
        std::size_t month_at = at + separator.size();
        std::size_t end = month_at;
        while (digit_at(text, end))
            ++end;
        if (end - month_at >= 1 && end - month_at <= 2) {
            int month = std::stoi(std::string(text.substr(month_at, end - month_at)));
            if (month >= 1 && month <= 12) {
                date.month = month;
                at = end;
                if (text.compare(at, 3, "月") == 0)
                    at += 3;
            }
        }
        break;
    }
    if (date.month == 0) {
        at = year_end;
        if (text.compare(at, 3, "年") == 0)
            at += 3;
    }
    if (digit_at(text, at) || date.year < 1950 || date.year > 2100)
        return std::nullopt;
    date.end = at;
    date.written = std::to_string(date.year);
    if (date.month)
        date.written += std::string(".") + static_cast<char>('0' + date.month / 10) +
                        static_cast<char>('0' + date.month % 10);
    return date;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        decoded here = decode(text, at);
        if (!is_blank(here.code))
            break;
        at += here.size;
    }
    return at;
}

// "2013.09 - 2017.06", "2018年3月至今", "2019.07 – present" at the start
// of the text.
struct date_range {
    date_at start;
    std::string period;  // "2013.09-2017.06", "2018.03-至今"
    std::size_t end = 0;
};

std::optional<date_range> range_starting(std::string_view text) {
    std::size_t at = skip_blanks(text, 0);
    std::optional<date_at> start = date_starting(text, at);
    if (!start)
        return std::nullopt;
    at = skip_blanks(text, start->end);
    bool joined = false;
    for (std::string_view dash : {"-", "–", "—", "~", "～", "至", "到", "－"})
        if (text.compare(at, dash.size(), dash) == 0) {
            at = skip_blanks(text, at + dash.size());
            joined = true;
            break;
        }
    if (!joined)
        return std::nullopt;
    date_range range{*start, start->written + "-", 0};
    if (std::optional<date_at> end = date_starting(text, at)) {
        range.period += end->written;
        range.end = end->end;
        return range;
    }
    for (std::string_view ongoing :
         {"至今", "现在", "今", "目前", "present", "Present", "now", "Now", "PRESENT"})
        if (text.compare(at, ongoing.size(), ongoing) == 0) {
            range.period += "至今";
            range.end = at + ongoing.size();
            return range;
        }
    return std::nullopt;
}

// The parts of a dated line after its dates: its cells, or the runs of the
// text between wide blanks, bars and slashes (single spaces too for a text
// without Latin words).
std::vector<std::string> parts_of(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    bool latin = false;
    for (std::size_t at = 0; at < text.size();) {
        decoded here = decode(text, at);
        latin = latin || (here.code < 128 && is_word_char(here.code));
        at += here.size;
    }
    for (std::size_t at = 0; at < text.size();) {
        decoded here = decode(text, at);
        bool wide_break = here.code == 0x3000 || here.code == '\t' || here.code == '|' ||
                          here.code == 0xFF5C || here.code == '/' || here.code == 0xFF0C || here.code == ',';
        bool two_spaces = here.code == ' ' && at + 1 < text.size() && text[at + 1] == ' ';
        bool space_break = here.code == ' ' && (!latin || two_spaces);
        if (wide_break || space_break) {
            std::string tidy = tidied(part);
            if (!tidy.empty())
                parts.push_back(tidy);
            part.clear();
        } else {
            part.append(text.substr(at, here.size));
        }
        at += here.size;
    }
    std::string tidy = tidied(part);
    if (!tidy.empty())
        parts.push_back(tidy);
    return parts;
}

bool is_school(std::string_view part) {
    for (std::string_view end : {"大学", "学院", "学校", "大學", "學院", "學校"})
        if (part.size() > end.size() && part.compare(part.size() - end.size(), end.size(), end) == 0)
            return true;
    std::string folded_part = case_folded(part);
    return folded_part.find("university") != std::string::npos ||
           folded_part.find("college") != std::string::npos;
}

struct education_entry {
    bool columns_uncertain = false;  // its line may hold a higher degree than any found
    std::string degree;              // as the statistics count it
    std::optional<std::string> school;
    std::optional<std::string> major;
};

struct work_entry {
    int year = 0;
    int month = 0;
    bool has_role = false;  // or its line may have named one: no line after it is its duty
    std::optional<std::string> company;
    std::string period;
    std::optional<std::string> duties;  // the role, or the first line of duties
};

// A value found for a field, and where: the first one wins.
struct candidate {
    std::optional<std::string> value;
};

class finder {
public:
    explicit finder(const document_text& text) : text_(text) {}
    found_resume run();

private:
    void read_line(std::size_t& index);
    void read_row(std::size_t& index);
    bool read_header_row(std::size_t& index);
    void read_plain(std::string_view text, const std::vector<std::string>& cells);
    void take(const label& which, std::string value);
    void take_field(std::size_t field, std::string value);
    void shapes(std::string_view text);
    bool dated_line(const std::vector<std::string>& cells);
    std::string next_value(std::size_t& index);
    void title(std::string_view line);
    void warn(std::size_t field, const std::string& text);
    void finish_education();
    void finish_work();
    void fit(std::size_t field);

    const document_text& text_;
    found_resume out_;
    section section_ = section::none;
    bool skills_waiting_ = false;  // the skills section's first line gives the skills
    bool title_seen_ = false;
    std::optional<std::string> phone_shape_;
    std::optional<std::string> email_shape_;
    std::vector<education_entry> schools_;
    std::vector<work_entry> jobs_;
    bool in_job_ = false;          // the lines after a dated line of a work section are its duties
    bool line_uncertain_ = false;  // where the line's columns begin is not certain
};

void finder::warn(std::size_t field, const std::string& text) {
    out_.warnings.push_back(std::string(text_fields[field].label) + ": " + text);
}

std::string quoted(std::string_view text) { return "“" + shown(text) + "”"; }

void finder::take_field(std::size_t field, std::string value) {
    if (value.empty())
        return;
    std::optional<std::string>& slot = out_.values[field];
    if (slot && *slot != value) {
        warn(field, "文档里还有 " + quoted(value) + "，用了先找到的 " + quoted(*slot));
        return;
    }
    slot = std::move(value);
}

// A value beside a label, put on the register's conventions; what changed
// said, and what is no value of the field left out with a word.
void finder::take(const label& which, std::string value) {
    if (which.kind == label_kind::id) {
        std::string digits = without_blanks(value);
        if (!digits.empty() &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out_.id = out_.id ? out_.id : std::optional<std::string>(digits);
        return;
    }
    if (which.kind == label_kind::contact) {
        shapes(value);
        return;
    }
    if (which.kind != label_kind::field || value.empty())
        return;
    std::size_t field = which.field;
    if (section_ == section::projects &&
        (field == company_field || field == duties_field || field == period_field))
        return;  // a project names no employer
    if (section_ == section::work && in_job_ && !jobs_.empty()) {
        // Under a job, "Position" is its role; 求职意向 and the like are
        // still what the candidate seeks, and end the job's lines.
        bool role = field == job_field && which.word == "Position";
        work_entry& job = jobs_.back();
        if (field == company_field && !job.company)
            job.company = value;
        if ((field == duties_field || role) && !job.has_role) {
            job.duties = value;
            job.has_role = role;
        }
        if (field == company_field || field == duties_field || role || field == period_field)
            return;
        in_job_ = false;
    }
    std::string as_written = value;
    switch (field) {
    case born_field: {
        std::optional<std::string> date = register_date(value);
        if (!date) {
            warn(field, quoted(value) + " 不是日期，没有导入");
            return;
        }
        value = *date;
        break;
    }
    case phone_field: {
        std::optional<std::string> phone = phone_value(value);
        if (!phone) {
            shapes(value);
            return;
        }
        value = *phone;
        break;
    }
    case email_field: {
        std::optional<found_text> email = email_in(value);
        if (!email || email->begin != 0 || email->end != value.size()) {
            if (email)
                take_field(field, email->value);
            else
                warn(field, quoted(value) + " 不是电子邮箱地址，没有导入");
            return;
        }
        break;
    }
    case education_field:
        if (std::optional<std::string_view> degree = degree_of(value))
            value = std::string(*degree);
        break;
    case years_field:
        if (!years_shaped(value))
            return;  // 工作经验 beside a description of the work, not a number of years
        break;
    case job_field:
        if (std::optional<std::string_view> category = job_category(value))
            value = std::string(*category);
        break;
    default: break;
    }
    if (value != as_written && !out_.values[field])
        warn(field, quoted(as_written) + " 按登记程序的写法记作 " + quoted(value));
    take_field(field, std::move(value));
}

void finder::shapes(std::string_view text) {
    if (std::optional<found_text> mobile = mobile_in(text)) {
        if (!phone_shape_)
            phone_shape_ = mobile->value;
        else if (*phone_shape_ != mobile->value && !out_.values[phone_field])
            warn(phone_field,
                 "文档里还有 " + quoted(mobile->value) + "，用了先找到的 " + quoted(*phone_shape_));
    }
    if (std::optional<found_text> email = email_in(text)) {
        if (!email_shape_)
            email_shape_ = email->value;
        else if (*email_shape_ != email->value && !out_.values[email_field])
            warn(email_field,
                 "文档里还有 " + quoted(email->value) + "，用了先找到的 " + quoted(*email_shape_));
    }
}

// The value on the line after a label that stands alone: that line's first
// cell, when it is no label and no heading; index moves past it.
std::string finder::next_value(std::size_t& index) {
    if (index + 1 >= text_.lines.size())
        return "";
    const std::vector<std::string>& cells = text_.lines[index + 1].cells;
    if (cells.size() != 1 || starts_with_label(cells[0]))
        return "";
    ++index;
    return tidied(cells[0]);
}

bool is_short_personal_name(std::string_view text) {
    if (text.empty() || text.size() > 19)
        return false;
    std::size_t han = 0;
    bool all_han = true;
    for (std::size_t at = 0; at < text.size();) {
        decoded here = decode(text, at);
        bool name_char = (here.code >= 0x4E00 && here.code <= 0x9FFF) || here.code == 0xB7;
        all_han = all_han && name_char;
        han += name_char ? 1U : 0U;
        at += here.size;
    }
    if (all_han)
        return han >= 2 && han <= 4;
    // A Latin name: two or three words, each capitalised letters.
    std::size_t words = 0;
    bool start = true;
    for (char c : text) {
        if (c == ' ') {
            start = true;
            continue;
        }
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        if (start && !upper)
            return false;
        if (!upper && !lower)
            return false;
        words += start ? 1U : 0U;
        start = false;
    }
    return words >= 2 && words <= 3;
}

// The document's title as the name: "张三", "张三的简历", "个人简历－张三".
void finder::title(std::string_view line) {
    std::string text = tidied(line);
    for (std::string_view word : {"个人简历", "個人簡歷", "简历", "簡歷", "求职简历", "求職簡歷", "应聘简历"})
        if (text == word)
            return;
    for (std::string_view word :
         {"的个人简历", "的個人簡歷", "的简历", "的簡歷", "个人简历", "個人簡歷", "简历", "簡歷"})
        if (text.size() > word.size() && text.compare(text.size() - word.size(), word.size(), word) == 0) {
            text = tidied(text.substr(0, text.size() - word.size()));
            break;
        }
    for (std::string_view word : {"个人简历", "個人簡歷", "简历", "簡歷", "Resume", "resume", "RESUME", "CV"})
        if (text.size() > word.size() && text.compare(0, word.size(), word) == 0) {
            std::string rest = text.substr(word.size());
            std::size_t at = 0;
            while (at < rest.size()) {
                decoded here = decode(rest, at);
                if (!(is_blank(here.code) || is_colon(here.code) || here.code == '-' || here.code == 0xFF0D ||
                      here.code == 0x2014 || here.code == 0x2013 || here.code == '|'))
                    break;
                at += here.size;
            }
            if (at > 0)
                text = tidied(rest.substr(at));
            break;
        }
    bool label_word = false;
    for (const label& each : labels())
        label_word = label_word || match_end(text, 0, each.word) == text.size();
    if (!label_word && is_short_personal_name(text))
        take_field(name_field, text);
}

// A line of a work or education section that begins with its dates.
bool finder::dated_line(const std::vector<std::string>& cells) {
    if (section_ != section::education && section_ != section::work && section_ != section::projects)
        return false;
    std::string joined;
    for (const std::string& cell : cells)
        joined += (joined.empty() ? "" : "\t") + cell;
    std::optional<date_range> range = range_starting(joined);
    std::vector<std::string> parts;
    if (range) {
        parts = parts_of(std::string_view(joined).substr(range->end));
    } else {
        // The dates at the end: "复旦大学　本科　2013.09-2017.06".
        std::vector<std::string> all = parts_of(joined);
        for (std::size_t k = 0; k < all.size() && !range; ++k) {
            std::optional<date_range> at_part = range_starting(all[k]);
            if (at_part && at_part->end == all[k].size()) {
                range = at_part;
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        if (!range || section_ == section::work)
            return false;
        parts = all;
    }
    if (section_ == section::projects) {
        in_job_ = false;
        return true;
    }
    // Parts that may be cut at the wrong places give nothing but the dates.
    if (line_uncertain_)
        parts.clear();
    if (section_ == section::work) {
        work_entry job{range->start.year, range->start.month, line_uncertain_,
                       std::nullopt,      range->period,      std::nullopt};
        if (!parts.empty())
            job.company = parts[0];
        if (parts.size() >= 2) {
            job.duties = parts[1];
            job.has_role = true;
        }
        jobs_.push_back(job);
        in_job_ = true;
        return true;
    }
    education_entry school;
    school.columns_uncertain = line_uncertain_;
    std::vector<std::string> rest;
    for (const std::string& part : parts) {
        std::optional<std::string_view> degree = degree_of(part);
        if (degree && school.degree.empty())
            school.degree = std::string(*degree);
        else if (is_school(part) && !school.school)
            school.school = part;
        else
            rest.push_back(part);
    }
    if (rest.size() == 1 && school.school)
        school.major = rest[0];
    if (school.school || !school.degree.empty() || school.columns_uncertain)
        schools_.push_back(school);
    return true;
}

// A line without labels: a title, a section's content, or text with a
// phone number or an e-mail address in it.
void finder::read_plain(std::string_view text, const std::vector<std::string>& cells) {
    shapes(text);
    if (dated_line(cells))
        return;
    if (section_ == section::skills && skills_waiting_) {
        take_field(skills_field, tidied(text));
        skills_waiting_ = false;
        return;
    }
    if (section_ == section::work && in_job_ && !jobs_.empty() && !jobs_.back().duties &&
        !jobs_.back().has_role) {
        std::string line = tidied(text);
        // A list's bullet is no part of the duty.
        for (std::string_view bullet : {"•", "·", "-", "*", "●", "■", "◆", "▪"})
            if (line.compare(0, bullet.size(), bullet) == 0) {
                line = tidied(line.substr(bullet.size()));
                break;
            }
        jobs_.back().duties = line;
    }
}

// A row of labels over a row of values, as many of each.
bool finder::read_header_row(std::size_t& index) {
    const std::vector<std::string>& cells = text_.lines[index].cells;
    if (cells.size() < 2 || index + 1 >= text_.lines.size())
        return false;
    const std::vector<std::string>& values = text_.lines[index + 1].cells;
    if (values.size() != cells.size())
        return false;
    std::vector<const label*> names;
    for (const std::string& cell : cells) {
        parsed_cell parsed = parse_cell(cell);
        if (!bare_label(parsed))
            return false;
        names.push_back(parsed.pairs[0].where.which);
    }
    for (const std::string& value : values)
        if (starts_with_label(value))
            return false;
    for (std::size_t c = 0; c < cells.size(); ++c)
        take(*names[c], tidied(values[c]));
    ++index;
    return true;
}

void finder::read_row(std::size_t& index) {
    if (read_header_row(index))
        return;
    const std::vector<std::string>& cells = text_.lines[index].cells;
    std::vector<std::string> plain;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        parsed_cell parsed = parse_cell(cells[c]);
        if (parsed.pairs.empty()) {
            plain.push_back(cells[c]);
            continue;
        }
        if (!parsed.lead.empty())
            shapes(parsed.lead);
        for (std::size_t p = 0; p < parsed.pairs.size(); ++p) {
            pair& each = parsed.pairs[p];
            bool last = p + 1 == parsed.pairs.size();
            if (each.value.empty() && last && c + 1 < cells.size() && !starts_with_label(cells[c + 1]))
                each.value = tidied(cells[++c]);
            take(*each.where.which, each.value);
        }
    }
    if (!plain.empty()) {
        std::string joined;
        for (const std::string& cell : plain)
            joined += (joined.empty() ? "" : "\t") + cell;
        read_plain(joined, plain);
    }
}

void finder::read_line(std::size_t& index) {
    const std::vector<std::string>& cells = text_.lines[index].cells;
    line_uncertain_ = text_.lines[index].columns_uncertain;
    bool first_line = !title_seen_;
    title_seen_ = true;
    if (cells.size() > 1) {
        read_row(index);
        return;
    }
    parsed_cell parsed = parse_cell(cells[0]);
    if (parsed.pairs.empty()) {
        if (first_line)
            title(cells[0]);
        read_plain(cells[0], cells);
        return;
    }
    if (!parsed.lead.empty())
        shapes(parsed.lead);
    if (bare_label(parsed)) {
        const label& which = *parsed.pairs[0].where.which;
        if (which.opens != section::none) {
            section_ = which.opens;
            skills_waiting_ = which.opens == section::skills && !out_.values[skills_field];
            in_job_ = false;
            return;
        }
        take(which, next_value(index));
        return;
    }
    for (pair& each : parsed.pairs)
        take(*each.where.which, each.value);
}

// The education that counts: the highest degree, with its school and major,
// where labels have not given them.
void finder::finish_education() {
    const education_entry* best = nullptr;
    for (const education_entry& each : schools_) {
        if (each.columns_uncertain)
            return;  // which degree is the highest is not certain
        if (!best || degree_rank(each.degree) > degree_rank(best->degree))
            best = &each;
    }
    if (!best)
        return;
    std::optional<std::string>& degree = out_.values[education_field];
    bool labelled = degree.has_value();
    if (!best->degree.empty() && (!degree || degree_rank(best->degree) > degree_rank(*degree))) {
        if (labelled)
            warn(education_field, "文档里还有更高的 " + quoted(best->degree) + "，用了它");
        degree = best->degree;
    }
    if (labelled && degree_rank(best->degree) < degree_rank(*degree))
        return;
    if (best->school)
        take_field(school_field, *best->school);
    if (best->major)
        take_field(major_field, *best->major);
}

// The work that counts: the one with the latest start.
void finder::finish_work() {
    const work_entry* latest = nullptr;
    for (const work_entry& each : jobs_)
        if (!latest || std::make_pair(each.year, each.month) > std::make_pair(latest->year, latest->month))
            latest = &each;
    if (!latest)
        return;
    if (latest->company)
        take_field(company_field, *latest->company);
    take_field(period_field, latest->period);
    if (latest->duties)
        take_field(duties_field, *latest->duties);
}

// A phone, an e-mail or a date too long for its field is left out: cut, it
// would be wrong.
void finder::fit(std::size_t field) {
    std::optional<std::string>& value = out_.values[field];
    std::size_t room = text_fields[field].width - 1;
    if (!value || value->size() <= room)
        return;
    warn(field, quoted(*value) + " 有 " + std::to_string(value->size()) + " 字节，登记程序只存得下 " +
                    std::to_string(room) + " 字节，截短就不对了，没有导入");
    value.reset();
}

found_resume finder::run() {
    for (std::size_t index = 0; index < text_.lines.size(); ++index)
        read_line(index);
    if (!out_.values[phone_field] && phone_shape_)
        out_.values[phone_field] = phone_shape_;
    if (!out_.values[email_field] && email_shape_)
        out_.values[email_field] = email_shape_;
    finish_education();
    finish_work();
    for (std::size_t field : {born_field, phone_field, email_field, period_field})
        fit(field);
    return std::move(out_);
}

}  // namespace

found_resume find_fields(const document_text& text) { return finder(text).run(); }

bool starts_with_label(std::string_view text) {
    std::optional<label_at> found = label_starting(text, blanks_before(text));
    return found && stands_at_start(*found, text);
}

std::vector<std::string_view> unimported_labels() {
    return {std::begin(unimported_words), std::end(unimported_words)};
}

std::vector<std::string_view> section_headings() {
    std::vector<std::string_view> words;
    for (const heading& each : heading_words)
        words.push_back(each.word);
    return words;
}

}  // namespace jd
