#include "companion/documents/layout.h"

#include <algorithm>

#include "companion/documents/field_values.h"
#include "companion/documents/personal_names.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

bool one_han(std::string_view text) {
    std::string_view word = trimmed(text);
    return !word.empty() && code_point_at(word, 0).size == word.size() && is_han(code_point_at(word, 0).code);
}

// A label padded with blanks ("姓　　名") that a page's gap cut into two
// cells, joined again.
std::vector<std::string> padded_labels_joined(std::vector<std::string> cells) {
    for (std::size_t c = 0; c + 1 < cells.size(); ++c)
        if (one_han(cells[c]) && !starts_with_label(cells[c])) {
            std::string both = std::string(trimmed(cells[c])) + std::string(trimmed(cells[c + 1]));
            if (starts_with_label(both)) {
                cells[c] = both;
                cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(c) + 1);
            }
        }
    return cells;
}

// The labels a line carries, cell by cell.
std::vector<const label*> labels_on(const std::vector<std::string>& cells) {
    std::vector<const label*> found;
    for (const std::string& cell : cells)
        for (const label_pair& pair : parse_cell(cell).pairs)
            found.push_back(pair.where.which);
    return found;
}

bool of_kind(const std::vector<const label*>& found, label_kind kind) {
    return std::any_of(found.begin(), found.end(), [&](const label* each) { return each->kind == kind; });
}

bool of_field(const label* which, std::size_t field) {
    return which->kind == label_kind::field && which->field == field;
}

// A form's row of the candidate's own job: "工作单位 | 华信咨询集团 | 职务 |
// 项目经理", no name and no label of another person's on it.
bool own_job_row(const std::vector<const label*>& found) {
    constexpr std::size_t name = text_index_at(offsetof(struct person, name));
    constexpr std::size_t company = text_index_at(offsetof(struct person, company_name));
    bool job =
        std::any_of(found.begin(), found.end(), [&](const label* each) { return of_field(each, company); });
    bool named =
        std::any_of(found.begin(), found.end(), [&](const label* each) { return of_field(each, name); });
    bool relation = std::any_of(found.begin(), found.end(), [](const label* each) {
        return each->word.find("关系") != std::string_view::npos ||
               each->word.find("關係") != std::string_view::npos;
    });
    return job && !named && !relation && !of_kind(found, label_kind::another);
}

// A line that begins about another person ("紧急联系人：王五", "证明人 王五"),
// or names a role ("职务：人事主管", "与本人关系：父亲") that is not the
// candidate's own job's, which a form asks before any other person's lines.
bool opens_anothers(const std::vector<const label*>& found, bool others_before) {
    return (!found.empty() && found.front()->kind == label_kind::another) ||
           (of_kind(found, label_kind::role) && (others_before || !own_job_row(found)));
}

// A job site's or an office's footer ("客服 service@jobs.cn", "Copyright
// ..."): its addresses and numbers are theirs, when no field is labelled on it.
bool service_line(const std::vector<std::string>& cells, const std::vector<const label*>& found) {
    constexpr std::string_view words[] = {
        "客服", "Customer Service", "customer service", "版权所有", "版權所有", "Copyright", "©"};
    bool service = std::any_of(cells.begin(), cells.end(), [&](const std::string& cell) {
        return std::any_of(std::begin(words), std::end(words),
                           [&](std::string_view word) { return cell.find(word) != std::string::npos; });
    });
    return service && !of_kind(found, label_kind::field);
}

// Whether each label on a line is one of a person's name, phone or e-mail,
// or says nothing of a resume's own.
bool only_a_persons_labels(const std::vector<const label*>& found) {
    constexpr std::size_t name = text_index_at(offsetof(struct person, name));
    constexpr std::size_t phone = text_index_at(offsetof(struct person, number));
    constexpr std::size_t email = text_index_at(offsetof(struct person, email));
    return std::all_of(found.begin(), found.end(), [&](const label* each) {
        return of_field(each, name) || of_field(each, phone) || of_field(each, email) ||
               each->kind == label_kind::contact || each->kind == label_kind::office_phone ||
               each->kind == label_kind::another || each->kind == label_kind::role ||
               each->kind == label_kind::unimported || each->kind == label_kind::unknown;
    });
}

// A line that goes on about the person of the line before: a name, a phone
// or an e-mail, by label or by shape, and nothing of a resume's own.
bool goes_on_about_a_person(const std::vector<std::string>& cells, const std::vector<const label*>& found) {
    if (!only_a_persons_labels(found))
        return false;
    bool personal = std::any_of(found.begin(), found.end(), [](const label* each) {
        return each->kind != label_kind::unimported && each->kind != label_kind::unknown;
    });
    if (found.empty())
        for (const std::string& cell : cells)
            personal = personal || mobile_in(cell) || email_in(cell);
    return personal;
}

// The name a value begins with: "王五", "Li Na", "Mr. Wang Lei, Starriver",
// "Mr. Wang (father)"; empty when it begins with none.
std::string leading_name(std::string_view value) {
    std::string_view text = trimmed(value);
    constexpr std::string_view courtesies[] = {"Mr. ", "Ms. ", "Mrs. ", "Miss ", "Dr. "};
    bool courtesy = false;
    for (std::string_view word : courtesies)
        if (text.substr(0, word.size()) == word) {
            text = trimmed(text.substr(word.size()));
            courtesy = true;
        }
    std::size_t end = text.find_first_of(",(;|");
    for (std::string_view stop : {"，", "（", "　", "、"})
        end = std::min(end, text.find(stop));
    std::string name(trimmed(text.substr(0, std::min(end, text.size()))));
    bool capital = !name.empty() && name[0] >= 'A' && name[0] <= 'Z' && name.find(' ') == std::string::npos;
    if (is_short_personal_name(name) || (courtesy && capital && name.size() > 1))
        return name;
    return {};
}

// Whether a word is a label of the candidate's own: a field's, a contact's.
bool own_fields_label(std::string_view word) {
    std::vector<const label*> found = labels_on({std::string(word)});
    return std::any_of(found.begin(), found.end(), [](const label* each) {
        return each->kind != label_kind::another && each->kind != label_kind::role &&
               each->kind != label_kind::unknown;
    });
}

// A line that opens with another person by its shape, whatever the word:
// "对象：王五　手机：…", "Spouse: Li Na", "王五（班主任）　手机：…", where
// the name is not the candidate's own (known from the head) and the rest
// of the line says no more than how to reach that person.
bool names_someone_else(const std::vector<std::string>& cells, const std::vector<const label*>& found,
                        std::string_view own_name) {
    if (own_name.empty() || !only_a_persons_labels(found))
        return false;
    std::string_view text = trimmed(cells[0]);
    std::string name;
    std::size_t colon = std::min(text.find(':'), text.find("："));
    constexpr std::size_t longest_word = 24;
    // The words before the colon are no label of a field: "对象", "Contact person".
    std::vector<label_pair> before = parse_cell(text.substr(0, std::min(colon, text.size()))).pairs;
    bool word_of_nothing = colon > 0 && colon <= longest_word &&
                           std::all_of(before.begin(), before.end(), [](const label_pair& pair) {
                               return pair.where.which->kind == label_kind::unknown ||
                                      pair.where.which->kind == label_kind::contact;
                           });
    std::size_t open = text.find("（");
    if (word_of_nothing) {
        name = leading_name(text.substr(colon + (text[colon] == ':' ? 1 : std::string_view("：").size())));
    } else if (open != std::string_view::npos && open > 0) {
        // "王五（班主任）": a name, then a word in brackets that is no label.
        std::size_t close = text.find("）", open);
        std::size_t word_at = open + std::string_view("（").size();
        std::string_view word = text.substr(word_at, close == std::string_view::npos ? 0 : close - word_at);
        if (!word.empty() && word.size() <= longest_word && !own_fields_label(word))
            name = leading_name(text.substr(0, open));
    }
    return !name.empty() && name != own_name;
}

// The phones and e-mail addresses on the lines about other people.
std::vector<std::string> theirs(const std::vector<laid_line>& lines) {
    std::vector<std::string> values;
    for (const laid_line& line : lines)
        if (line.anothers)
            for (const std::string& cell : line.cells) {
                if (std::optional<found_text> mobile = mobile_in(cell))
                    values.push_back(mobile->value);
                if (std::optional<found_text> email = email_in(cell))
                    values.push_back(email->value);
            }
    return values;
}

// A short block of lines (no empty line or heading inside) that holds a
// phone or an address of another person's named elsewhere is that
// person's: a signature under an e-mail, a card of a contact.
void mark_their_blocks(const document_text& text, std::vector<laid_line>& lines) {
    constexpr std::size_t longest_block = 6;
    std::vector<std::string> values = theirs(lines);
    if (values.empty())
        return;
    auto holds_theirs = [&](const laid_line& line) {
        for (const std::string& cell : line.cells) {
            std::optional<found_text> mobile = mobile_in(cell);
            std::optional<found_text> email = email_in(cell);
            for (const std::string& value : values)
                if ((mobile && mobile->value == value) || (email && email->value == value))
                    return true;
        }
        return false;
    };
    for (std::size_t begin = 0; begin < lines.size();) {
        std::size_t end = begin + 1;
        while (end < lines.size() && !text.lines[end].after_blank && !lines[end].heading)
            ++end;
        auto first = lines.begin() + static_cast<std::ptrdiff_t>(begin);
        auto last = lines.begin() + static_cast<std::ptrdiff_t>(end);
        bool marked = end - begin <= longest_block && std::any_of(first, last, holds_theirs) &&
                      std::none_of(first, last, [](const laid_line& line) { return line.anothers; });
        for (std::size_t k = begin; k < end && marked; ++k)
            lines[k].anothers = !lines[k].heading;
        begin = end;
    }
}

// A letter's greeting: "Dear Hiring Manager,", "尊敬的领导：", "王经理您好！".
bool greets(std::string_view text) {
    std::string_view line = trimmed(text);
    if (line.substr(0, 5) == "Dear " || line.substr(0, std::string_view("尊敬的").size()) == "尊敬的")
        return true;
    constexpr std::string_view hellos[] = {"您好", "您好！", "您好:", "您好，", "你好", "你好！"};
    return std::any_of(std::begin(hellos), std::end(hellos), [&](std::string_view hello) {
        return line.size() >= hello.size() && line.substr(line.size() - hello.size()) == hello;
    });
}

bool numbers_and_dates(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' || c == ':' || c == ' ';
    });
}

// "ID：812596349": a word of a few capitals, too short for a label, and a number.
bool capitals_and_number(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && end < 4 && text[end] >= 'A' && text[end] <= 'Z')
        ++end;
    if (end < 2 || end >= text.size() || !is_colon(code_point_at(text, end).code))
        return false;
    return numbers_and_dates(trimmed(text.substr(end + code_point_at(text, end).size)));
}

// A job site's line about its own record of the resume ("ID：812596349",
// "简历编号：340632111　更新时间：2025-07-13"): numbers and dates beside
// labels of no field. The resume's title stands under it.
bool site_record_cell(std::string_view cell) {
    parsed_cell parsed = parse_cell(cell);
    auto of_record = [](const label_pair& pair) {
        label_kind kind = pair.where.which->kind;
        return (kind == label_kind::id || kind == label_kind::unknown) && numbers_and_dates(pair.value);
    };
    std::string_view lead = trimmed(parsed.lead);
    return (lead.empty() ? !parsed.pairs.empty() : capitals_and_number(lead)) &&
           std::all_of(parsed.pairs.begin(), parsed.pairs.end(), of_record);
}

bool site_record_line(const laid_line& line) {
    return std::all_of(line.cells.begin(), line.cells.end(), site_record_cell);
}

// The lines above a letter's first greeting may be its recipient's block.
void mark_letter_head(std::vector<laid_line>& lines) {
    auto greeting = std::find_if(lines.begin(), lines.end(), [](const laid_line& line) {
        return line.cells.size() == 1 && greets(line.cells[0]);
    });
    for (auto line = lines.begin(); greeting != lines.end() && line != greeting; ++line)
        line->letter_head = true;
}

bool begins_with_any(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.substr(0, word.size()) == word; });
}

bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return text.size() >= word.size() && text.substr(text.size() - word.size()) == word;
    });
}

// The line over a message quoted in a reply, below the writer's own text:
// Gmail's "On Mon, … Li Hongmei <…> wrote:", "在 2025年10月2日，李红梅 <…> 写道：",
// or Outlook's header block ("发件人: …" over "发送时间: …", "From: …" over "Sent: …").
bool opens_quoted_message(const std::vector<text_line>& lines, std::size_t at) {
    if (at == 0 || lines[at].cells.size() != 1)
        return false;
    std::string_view line = trimmed(lines[at].cells[0]);
    if (begins_with_any(line, {"On "}) && ends_with_any(line, {"wrote:", "wrote："}))
        return true;
    if (begins_with_any(line, {"在"}) && ends_with_any(line, {"写道：", "写道:", "寫道：", "寫道:"}))
        return true;
    bool sender = begins_with_any(line, {"发件人:", "发件人：", "寄件者:", "寄件者：", "From:"});
    if (!sender || at + 1 >= lines.size() || lines[at + 1].cells.empty())
        return false;
    return begins_with_any(trimmed(lines[at + 1].cells[0]),
                           {"发送时间:", "发送时间：", "寄件日期:", "寄件日期：", "Sent:", "Date:"});
}

// The candidate's name as the head gives it: the first line alone, or the
// first 姓名 labelled.
std::string own_name_on(const laid_line& line) {
    constexpr std::size_t name = text_index_at(offsetof(struct person, name));
    if (line.first && line.cells.size() == 1 && is_short_personal_name(trimmed(line.cells[0])))
        return std::string(trimmed(line.cells[0]));
    for (const std::string& cell : line.cells)
        for (const label_pair& pair : parse_cell(cell).pairs)
            if (of_field(pair.where.which, name) && !pair.value.empty())
                return pair.value;
    return {};
}

}  // namespace

std::vector<laid_line> laid_out(const document_text& text) {
    std::vector<laid_line> out;
    section current = section::none;
    bool about_another = false;  // the line before was about another person
    bool seen_heading = false;
    bool others_before = false;  // a line above was about another person
    std::string own_name;
    for (const text_line& line : text.lines) {
        laid_line laid;
        laid.cells = padded_labels_joined(line.cells);
        laid.uncertain = line.columns_uncertain;
        laid.first = std::all_of(out.begin(), out.end(), site_record_line);
        // Another person's section ends with its column.
        if (line.column_start && current == section::another_person)
            current = section::none;
        std::optional<section> opens = laid.cells.size() == 1 ? heading_of(laid.cells[0]) : std::nullopt;
        // A section of no job after the work ("进修经历"): its dated rows are no jobs.
        if (!opens && laid.cells.size() == 1 && current == section::work && shaped_as_heading(laid.cells[0]))
            opens = section::other;
        // What a reply quotes is the other writer's, to the end.
        if (!opens && opens_quoted_message(text.lines, out.size()))
            opens = section::another_person;
        if (opens) {
            current = *opens;
            laid.heading = true;
            seen_heading = true;
            about_another = false;
        }
        laid.in = current;
        laid.before_sections = !seen_heading;
        if (!laid.heading) {
            std::vector<const label*> found = labels_on(laid.cells);
            bool own = laid.cells[0].compare(0, std::string_view("本人").size(), "本人") == 0;
            bool goes_on =
                about_another && !line.after_blank && !own && goes_on_about_a_person(laid.cells, found);
            if (own_name.empty() && !about_another)
                own_name = own_name_on(laid);
            about_another = opens_anothers(found, others_before) || goes_on ||
                            (!laid.first && names_someone_else(laid.cells, found, own_name));
            // A line quoted from an earlier e-mail ("> 电话：…") is its writer's.
            bool quoted_line = trimmed(laid.cells[0]).substr(0, 1) == ">";
            laid.anothers = about_another || quoted_line || current == section::another_person ||
                            service_line(laid.cells, found);
            others_before = others_before || laid.anothers;
        }
        out.push_back(std::move(laid));
    }
    mark_their_blocks(text, out);
    mark_letter_head(out);
    return out;
}

}  // namespace jd
