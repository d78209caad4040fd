#include "companion/documents/layout.h"

#include <algorithm>

#include "companion/documents/field_values.h"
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

// A line that begins about another person ("紧急联系人：王五", "证明人 王五"),
// or names a role ("职务：人事主管", "与本人关系：父亲").
bool opens_anothers(const std::vector<const label*>& found) {
    return (!found.empty() && found.front()->kind == label_kind::another) || of_kind(found, label_kind::role);
}

// A line that goes on about the person of the line before: a name, a phone
// or an e-mail, by label or by shape, and nothing of a resume's own.
bool goes_on_about_a_person(const std::vector<std::string>& cells, const std::vector<const label*>& found) {
    constexpr std::size_t name = text_index_at(offsetof(struct person, name));
    constexpr std::size_t phone = text_index_at(offsetof(struct person, number));
    constexpr std::size_t email = text_index_at(offsetof(struct person, email));
    bool personal = false;
    for (const label* each : found) {
        bool own = of_field(each, name) || of_field(each, phone) || of_field(each, email) ||
                   each->kind == label_kind::contact || each->kind == label_kind::office_phone ||
                   each->kind == label_kind::another || each->kind == label_kind::role ||
                   each->kind == label_kind::unimported || each->kind == label_kind::unknown;
        if (!own)
            return false;
        personal = personal || each->kind != label_kind::unimported;
    }
    if (found.empty())
        for (const std::string& cell : cells)
            personal = personal || mobile_in(cell) || email_in(cell);
    return personal;
}

}  // namespace

std::vector<laid_line> laid_out(const document_text& text) {
    std::vector<laid_line> out;
    section current = section::none;
    bool about_another = false;  // the line before was about another person
    bool seen_heading = false;
    for (const text_line& line : text.lines) {
        laid_line laid;
        laid.cells = padded_labels_joined(line.cells);
        laid.uncertain = line.columns_uncertain;
        laid.first = out.empty();
        if (laid.cells.size() == 1)
            if (std::optional<section> opens = heading_of(laid.cells[0])) {
                current = *opens;
                laid.heading = true;
                seen_heading = true;
                about_another = false;
            }
        laid.in = current;
        laid.before_sections = !seen_heading;
        if (!laid.heading) {
            std::vector<const label*> found = labels_on(laid.cells);
            bool goes_on = about_another && !line.after_blank && goes_on_about_a_person(laid.cells, found);
            about_another = opens_anothers(found) || goes_on;
            laid.anothers = about_another || current == section::another_person;
        }
        out.push_back(std::move(laid));
    }
    return out;
}

}  // namespace jd
