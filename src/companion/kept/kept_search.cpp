#include "companion/kept/kept_search.h"

#include <algorithm>

#include "companion/kept/kept_listing.h"
#include "companion/kept/kept_names.h"
#include "companion/kept/kept_text.h"
#include "companion/kept/search_folding.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The characters of a found line shown before the word, and in all.
constexpr std::size_t shown_before = 20;
constexpr std::size_t shown_characters = 60;

// The nth line of the text.
std::string_view line_of(std::string_view text, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        text.remove_prefix(text.find('\n') + 1);
    return text.substr(0, text.find('\n'));
}

// The line of the text in which the folded text has the word at, cut to
// shown_characters around it, its tabs as spaces. Folding keeps the lines
// and drops only blanks, so the word is about as far into the line.
std::string line_around(std::string_view text, std::string_view folded_text, std::size_t at) {
    std::size_t line_start = folded_text.rfind('\n', at);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    auto line_number =
        std::count(folded_text.begin(), folded_text.begin() + static_cast<std::ptrdiff_t>(line_start), '\n');
    std::size_t into = characters(folded_text.substr(line_start, at - line_start));
    std::string_view line = line_of(text, static_cast<std::size_t>(line_number));
    std::size_t skip = into > shown_before ? into - shown_before : 0;
    std::string_view rest = line.substr(first_characters(line, skip).size());
    std::string_view part = first_characters(rest, shown_characters);
    std::string out = skip > 0 ? "…" : "";
    out.append(part);
    if (part.size() < rest.size())
        out += "…";
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

// Where in the text the byte at of its case folding comes from: folding
// may make a character longer (ß is ss).
std::size_t before_case_folding(std::string_view text, std::size_t at) {
    std::size_t from = 0;
    for (std::size_t folded = 0; from < text.size();) {
        std::size_t size = character_bytes(text, from);
        folded += case_folded(text.substr(from, size)).size();
        if (folded > at)
            break;
        from += size;
    }
    return from;
}

}  // namespace

kept_search::kept_search(const std::string& data_file, const std::string& word, bool ignore_case, bool named)
    : word_(word, ignore_case), ignore_case_(ignore_case), named_(named) {
    std::string why;
    if (find_kept_place(data_file, place_, why) == folder_found::refused) {
        say(why + "，没有搜索其中的文字");
        return;
    }
    if (!place_.texts.is_open())
        return;
    for (std::string& name : kept_files_in(place_.texts.fd(), false))
        if (std::optional<std::int32_t> id = id_of_kept_name(name))
            texts_.emplace(*id, std::move(name));
}

std::optional<kept_find> kept_search::find(const struct person& resume) const {
    auto [first, last] = texts_.equal_range(resume.id);
    std::string text;
    for (auto each = first; each != last; ++each) {
        int error = 0;
        kept_read outcome = read_kept_text(place_.texts.fd(), each->second.c_str(), text, error);
        std::string path = kept_path(place_, std::string(texts_folder) + "/" + each->second);
        if (outcome != kept_read::read) {
            say((named_ ? shown(path) : "编号 " + std::to_string(resume.id) + " 保留的一份文字") + ": " +
                unread_reason(outcome, error) + "，搜索其余的");
            continue;
        }
        if (!names_resume(first_line(text), resume))
            continue;
        std::string_view lines = after_first_line(text);
        if (!word_.may_be_in(lines))
            continue;
        std::string folded_lines = folded_for_search(lines);
        std::string searched = ignore_case_ ? case_folded(folded_lines) : folded_lines;
        std::size_t at = searched.find(word_.folded());
        if (at == std::string::npos)
            continue;
        return kept_find{path, line_around(lines, folded_lines,
                                           ignore_case_ ? before_case_folding(folded_lines, at) : at)};
    }
    return std::nullopt;
}

}  // namespace jd
