// The words a resume puts before its values and over its sections, from
// the record library's field table, and how they are found in a text:
// compared without regard to case, full or half width and blanks inside
// ("姓　　名"), a label's other language beside it ("姓名/Name") part of
// the label, and a short unknown run before a colon ("期望城市：") a
// label of nothing that still ends the value before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/text_fields.h"

namespace jd {

// The sections of a resume that a heading alone on its line opens.
enum class section { none, education, work, projects, skills, contact, other, another_person };

enum class label_kind {
    field,         // a text field of the register
    id,            // 编号
    contact,       // 联系方式: a phone, an e-mail or both, each found by its shape
    unimported,    // a value the register has no field for: it ends the value before it
    another,       // 紧急联系人, 证明人: what follows on the line is another person's
    office_phone,  // 公司电话, 传真: a number that is not the candidate's
    role,          // 职务, 关系: the line is about another person
    unknown,       // a short run before a colon that is no known label
};

// How a label names its field: by the register's own label, by another
// word (a synonym, traditional characters, English), or in two languages.
enum class label_naming { own, synonym, bilingual };

struct label {
    std::string_view word;
    label_kind kind;
    std::size_t field;  // for label_kind::field; text_count otherwise
    section opens;      // what the label opens when it stands alone; none: it takes the value next
    label_naming naming;
};

// A label found in a text.
struct label_at {
    const label* which = nullptr;
    std::size_t begin = 0;    // where the label begins
    std::size_t end = 0;      // where the label ends, its other language included
    std::size_t value = 0;    // where its value begins, after the colon and blanks
    bool colon = false;       // a colon follows it
    std::size_t blanks = 0;   // blank characters between the label and the value
    bool wide_blank = false;  // among them a full-width space or a tab
    bool bilingual = false;   // the label in two languages ("姓名 Name")
};

// A cell taken apart: the text before any label, then each label with its value.
struct label_pair {
    label_at where;
    std::string value;  // tidied; empty when nothing stands beside the label
};
struct parsed_cell {
    std::string lead;  // text before the first label (the whole cell when it has none)
    std::vector<label_pair> pairs;
};

parsed_cell parse_cell(std::string_view text);

// A label alone, with nothing beside it.
bool bare_label(const parsed_cell& cell);

// Whether the text begins with a label, as a cell that gives a value does
// ("姓名", "出生年月：1992.3", "期望城市：上海"): such a text starts a pair of its own.
bool starts_with_label(std::string_view text);

// Whether the whole text is one of the words, compared as labels are.
bool is_label_word(std::string_view text);

// The section a heading opens: a line alone that is a heading's word, maybe
// in brackets or after a mark ("【教育背景】", "■ 工作经验", "一、教育背景：").
std::optional<section> heading_of(std::string_view text);

// Whether a line alone is shaped as a section's heading that is no known
// one ("进修经历", "◆ 社团活动 ◆"): a few Chinese characters ending as a
// section's name does.
bool shaped_as_heading(std::string_view text);

// The words that stand before a value without a field of the register
// (民族, 籍贯, …), the section headings, the words of a title that is no
// name; for the manual.
std::vector<std::string_view> unimported_labels();
std::vector<std::string_view> section_headings();
std::vector<std::string_view> title_word_list();

// What may stand between pairs on a line, besides blanks.
bool is_separator(std::int32_t code);
bool is_colon(std::int32_t code);

// A value as a message quotes it: “…”, shown as a terminal may show it.
std::string quoted(std::string_view text);

}  // namespace jd
