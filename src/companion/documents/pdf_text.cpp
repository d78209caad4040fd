#include "companion/documents/pdf_text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "companion/documents/field_values.h"
#include "companion/documents/labels.h"
#include "companion/documents/pdftotext_program.h"
#include "companion/messages.h"
#include "companion/readers/input_source.h"
#include "companion/text/utf8_text.h"
#include "companion/zip_xml/xml_parser.h"

namespace jd {
namespace {

// The PDF format's largest page side, in units of 1/72 inch (200 inches).
constexpr double largest_page_side = 14400;

struct box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct word {
    box where;
    std::string text;
};

struct block_text {
    box where;
    std::vector<std::vector<word>> lines;
};

struct page_blocks {
    std::vector<block_text> blocks;
};

double number(const char** attributes, std::string_view name) {
    std::string_view value = attribute(attributes, name);
    return value.empty() ? 0 : std::strtod(std::string(value).c_str(), nullptr);
}

box box_of(const char** attributes) {
    return {number(attributes, "xMin"), number(attributes, "yMin"), number(attributes, "xMax"),
            number(attributes, "yMax")};
}

class layout_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name == "page") {
            pages_.emplace_back();
            ++page_count_;
            largest_side_ =
                std::max({largest_side_, number(attributes, "width"), number(attributes, "height")});
        } else if (name == "block" && !pages_.empty()) {
            pages_.back().blocks.push_back({box_of(attributes), {}});
        } else if (name == "line" && !pages_.empty() && !pages_.back().blocks.empty()) {
            pages_.back().blocks.back().lines.emplace_back();
        } else if (name == "word" && !pages_.empty() && !pages_.back().blocks.empty() &&
                   !pages_.back().blocks.back().lines.empty()) {
            pages_.back().blocks.back().lines.back().push_back({box_of(attributes), {}});
            in_word_ = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "word")
            in_word_ = false;
    }
    void text(std::string_view data) override {
        if (in_word_)
            pages_.back().blocks.back().lines.back().back().text.append(data);
    }
    const std::vector<page_blocks>& pages() const { return pages_; }
    int page_count() const { return page_count_; }
    double largest_side() const { return largest_side_; }

private:
    std::vector<page_blocks> pages_;
    int page_count_ = 0;
    double largest_side_ = 0;
    bool in_word_ = false;
};

// A run of a line's words with no column's edge between them.
struct fragment {
    double top, bottom, left, right;
    std::string text;
    std::size_t words;
    bool uncertain = false;  // a gap inside may be a column's edge
};

// What a gap between words at one height reads as. pdftotext gives a line's
// words, not the blanks between them: a typed blank is as wide as the
// font's space, two blanks (or a tab) are wider; what lies between cannot be
// told apart.
enum class gap_kind { blank, uncertain, column };

// How wide a blank is on a page, and where its tabs stop.
struct page_spacing {
    // At each height of text: the most common gap between two Latin words
    // or numbers there, among those that can be a blank of a font that high
    // (a tab or a justified line makes gaps of any width, a font's blank
    // one). Fonts' blanks are a fifth to a third of their size; a line of
    // text is as high as that size (a PDF library's words) or about 1.3
    // times as high (a writer's, with the font's ascent and descent): a
    // page whose only gaps are two blanks wide gives none.
    std::map<long, double> blanks;
    double margin = 0;  // where the text begins, the first tab stop's origin
};

constexpr double narrowest_blank = 0.12;  // of the text's height
constexpr double widest_blank = 0.28;
// A PDF library's words are as high as their font's size: its blank may be
// a third of that. Such a gap is a blank where the page's blanks are so
// wide, not where none is known.
constexpr double widest_font_blank = 0.34;
constexpr double narrowest_two_blanks = 0.42;
// Writers' default tab stops: every half inch (Word, python-docx's
// template) or every 1.25 cm (LibreOffice).
constexpr double tab_stops[] = {36.0, 35.4331};

long height_key(double height) { return std::lround(height * 2); }

// Writers space Asian and Western runs apart by less than a blank: only a
// gap between Western characters is a blank's width.
bool latin_edge(char c) {
    return static_cast<unsigned char>(c) < 0x80 && std::isgraph(static_cast<unsigned char>(c));
}

bool latin_gap(std::string_view before, std::string_view after) {
    return !before.empty() && !after.empty() && latin_edge(before.back()) && latin_edge(after.front());
}

// The middle of the largest cluster of gaps within a tenth of each other.
double most_common(std::vector<double> gaps) {
    std::sort(gaps.begin(), gaps.end());
    std::size_t best_from = 0;
    std::size_t best_count = 0;
    for (std::size_t from = 0, to = 0; from < gaps.size(); ++from) {
        to = std::max(to, from);
        while (to < gaps.size() && gaps[to] <= gaps[from] * 1.1)
            ++to;
        if (to - from > best_count) {
            best_from = from;
            best_count = to - from;
        }
    }
    return gaps[best_from + best_count / 2];
}

bool han_gap(std::string_view before, std::string_view after) {
    return !before.empty() && !after.empty() && is_han(code_point_before(before, before.size()).code) &&
           is_han(code_point_at(after, 0).code);
}

// The gaps of a blank's width at each height: between Western words, and
// between Chinese ones (a Chinese font's blank may be another width).
struct blank_gaps {
    std::map<long, std::vector<double>> latin;
    std::map<long, std::vector<double>> han;
};

// A blank as wide as a PDF library's is taken from several gaps that
// agree, not from one gap of a writer's that may be a tab's.
bool is_the_blank(double blank, long key, const blank_gaps& gaps) {
    constexpr std::ptrdiff_t gaps_for_a_wide_blank = 3;
    if (blank <= widest_blank * static_cast<double>(key) / 2)
        return true;
    std::ptrdiff_t agreeing = 0;
    for (const auto* each : {&gaps.latin, &gaps.han}) {
        auto at = each->find(key);
        if (at != each->end())
            agreeing += std::count_if(at->second.begin(), at->second.end(),
                                      [&](double gap) { return std::abs(gap - blank) <= blank * 0.1; });
    }
    return agreeing >= gaps_for_a_wide_blank;
}

page_spacing spacing_of(const page_blocks& page) {
    blank_gaps gaps;
    page_spacing spacing;
    bool first = true;
    for (const block_text& block : page.blocks)
        for (const std::vector<word>& line : block.lines)
            for (std::size_t k = 0; k < line.size(); ++k) {
                spacing.margin = first ? line[k].where.x0 : std::min(spacing.margin, line[k].where.x0);
                first = false;
                if (k == 0)
                    continue;
                const word& before = line[k - 1];
                const word& after = line[k];
                double gap = after.where.x0 - before.where.x1;
                double height = after.where.y1 - after.where.y0;
                if (gap < height * narrowest_blank || gap > height * widest_font_blank)
                    continue;
                if (latin_gap(before.text, after.text))
                    gaps.latin[height_key(height)].push_back(gap);
                else if (han_gap(before.text, after.text))
                    gaps.han[height_key(height)].push_back(gap);
            }
    for (const auto& [key, each] : gaps.latin) {
        double blank = most_common(each);
        if (is_the_blank(blank, key, gaps))
            spacing.blanks[key] = blank;
    }
    return spacing;
}

// What stands between a span's dates: "2016.04 - 至今", "2011.09—2015.06".
constexpr std::string_view span_dashes[] = {"-", "–", "—", "~", "～", "至", "到"};

bool ends_with(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && text.substr(text.size() - word.size()) == word;
}

// A word that ends a date or a span of dates: "2012.06", "2015.03-2018.02",
// "2018.03-至今", "present".
bool ends_a_date(std::string_view text) {
    std::size_t space = text.rfind(' ');
    std::string_view last = space == std::string_view::npos ? text : text.substr(space + 1);
    // The end of a span written without blanks: "2011.09—2015.06", "2016.07至今".
    for (std::string_view dash : span_dashes) {
        std::size_t at = last.rfind(dash);
        if (at != std::string_view::npos)
            last = last.substr(at + dash.size());
    }
    for (std::string_view ongoing : {"至今", "现在", "今", "present", "Present", "now", "Now"})
        if (ends_with(last, ongoing))
            return true;
    // A month written in Chinese: "2008年7月".
    for (std::string_view unit : {"月", "年"})
        if (ends_with(last, unit) && last.size() > unit.size() &&
            std::isdigit(static_cast<unsigned char>(last[last.size() - unit.size() - 1])))
            return true;
    return !last.empty() && std::isdigit(static_cast<unsigned char>(last.back())) &&
           std::all_of(last.begin(), last.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '/';
           });
}

// A span whose end is a year alone after a start with its month, cut
// where its cell wrapped: "2014/07-2016" over "/08".
bool cut_span(std::string_view text) {
    std::size_t dash = text.rfind('-');
    return dash != std::string_view::npos && text.size() - dash - 1 == 4 &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dash) + 1, text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
           text.substr(0, dash).find_first_of("./") != std::string_view::npos;
}

// A word that ends a month or a span of them: "2012.06", "2015.03-2018.02",
// "2018.03-至今"; a number without a month in it (a phone's) is none.
bool ends_a_period(std::string_view text) {
    std::size_t space = text.rfind(' ');
    std::string_view last = space == std::string_view::npos ? text : text.substr(space + 1);
    if (!ends_a_date(last))
        return false;
    if (cut_span(last))
        return false;
    for (std::size_t at = 0; at + 6 <= last.size(); ++at)
        if (std::all_of(last.begin() + static_cast<std::ptrdiff_t>(at),
                        last.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            (last[at + 4] == '.' || last[at + 4] == '/') &&
            std::isdigit(static_cast<unsigned char>(last[at + 5])))
            return true;
    return false;
}

bool at_a_tab_stop(double x, const page_spacing& spacing) {
    return std::any_of(std::begin(tab_stops), std::end(tab_stops), [&](double every) {
        double stops = (x - spacing.margin) / every;
        return stops > 0.5 && std::abs(stops - std::round(stops)) * every < 0.15;
    });
}

// Two texts side by side on a line: the left one's text and right edge, the
// right one's text and left edge.
struct side_by_side {
    std::string_view before;
    double before_right;
    std::string_view after;
    double after_left;
    double height;
};

gap_kind width_of_gap(double gap, double height, bool latin, const page_spacing& spacing) {
    auto known = spacing.blanks.find(height_key(height));
    // Between Western characters a gap narrower than a blank is a tab that
    // ended near its stop; beside an Asian character it is the writer's
    // spacing.
    double narrowest = known != spacing.blanks.end() ? known->second * 0.8 : height * narrowest_blank;
    if (latin && gap < narrowest)
        return gap_kind::uncertain;
    if (known != spacing.blanks.end()) {
        if (gap <= known->second * 1.25)
            return gap_kind::blank;
        return gap >= known->second * 1.7 ? gap_kind::column : gap_kind::uncertain;
    }
    // No blank to compare with: the widest a blank can be, the narrowest
    // two can be.
    if (gap <= height * widest_blank)
        return gap_kind::blank;
    return gap >= height * narrowest_two_blanks ? gap_kind::column : gap_kind::uncertain;
}

// A typed blank between a Chinese character and a Western one: tidied()
// takes it off, so that where the words part is lost from the text. A
// writer's own spacing there is narrower than a blank.
bool typed_blank_between_scripts(double gap, const side_by_side& texts, const page_spacing& spacing) {
    if (texts.before.empty() || texts.after.empty())
        return false;
    auto letter_or_digit = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    bool between = (is_han(code_point_before(texts.before, texts.before.size()).code) &&
                    letter_or_digit(texts.after.front())) ||
                   (letter_or_digit(texts.before.back()) && is_han(code_point_at(texts.after, 0).code));
    auto known = spacing.blanks.find(height_key(texts.height));
    double narrowest = known != spacing.blanks.end() ? known->second * 0.8 : texts.height * 0.2;
    return between && gap >= narrowest;
}

// Two words inside a span of dates: a date and the dash after it, the
// dash and the date or 至今 after that ("2016.04 - 至今").
bool inside_a_span(std::string_view before, std::string_view after) {
    auto is_dash = [](std::string_view text, bool at_end) {
        return std::any_of(std::begin(span_dashes), std::end(span_dashes), [&](std::string_view dash) {
            return at_end ? ends_with(text, dash) : text.compare(0, dash.size(), dash) == 0;
        });
    };
    bool date_after = !after.empty() && (std::isdigit(static_cast<unsigned char>(after.front())) ||
                                         ends_a_date(after.substr(0, after.find(' '))));
    return (ends_a_date(before) && is_dash(after, false)) || (is_dash(before, true) && date_after);
}

// Whether the page's blank at the height is wider than a writer's: words
// as high as their font's size, as PDF libraries give them.
bool library_blanks(double height, const page_spacing& spacing) {
    auto known = spacing.blanks.find(height_key(height));
    return known != spacing.blanks.end() && known->second > height * widest_blank;
}

// A label with its value: "手机：13800001234".
bool ends_a_pair(std::string_view text) {
    parsed_cell cell = parse_cell(text);
    return !cell.pairs.empty() && !cell.pairs.back().value.empty();
}

// A word that is a bar between the parts of a line: "|", "｜".
bool is_a_bar(std::string_view text) { return text == "|" || text == "｜"; }

gap_kind kind_of_gap(const side_by_side& texts, const page_spacing& spacing) {
    double gap = texts.after_left - texts.before_right;
    gap_kind kind = width_of_gap(gap, texts.height, latin_gap(texts.before, texts.after), spacing);
    // Within a span of dates a gap narrower than a column's parts nothing.
    if (kind != gap_kind::column && inside_a_span(texts.before, texts.after))
        return gap_kind::blank;
    // A PDF library that writes each run of blanks as one leaves a typed
    // blank between scripts where a column's edge may have stood; between
    // a label's value and the next label ("手机：138…6904 邮箱：") it is one.
    if (kind == gap_kind::blank && typed_blank_between_scripts(gap, texts, spacing))
        kind = starts_with_label(texts.after) && ends_a_pair(texts.before) ? gap_kind::column
                                                                           : gap_kind::uncertain;
    // A blank's width before a tab stop may be a tab that ended near it;
    // beside a bar the texts part there either way. A page of a PDF
    // library's blanks has no writer's tab stops.
    if (kind == gap_kind::blank && at_a_tab_stop(texts.after_left, spacing) && !is_a_bar(texts.before) &&
        !is_a_bar(texts.after) && !library_blanks(texts.height, spacing))
        kind = gap_kind::uncertain;
    // Whatever the gap after a date, what follows is no part of it.
    if (kind == gap_kind::uncertain && ends_a_date(texts.before))
        kind = gap_kind::column;
    return kind;
}

// A line of a block as pdftotext gives it, cut into runs at columns' edges
// (without the spacing: whole).
void add_fragments(const std::vector<word>& line, const page_spacing* spacing, std::vector<fragment>& all) {
    std::size_t first = all.size();
    for (std::size_t k = 0; k < line.size(); ++k) {
        const word& each = line[k];
        double height = each.where.y1 - each.where.y0;
        gap_kind kind =
            k == 0 ? gap_kind::column
            : spacing
                ? kind_of_gap({line[k - 1].text, line[k - 1].where.x1, each.text, each.where.x0, height},
                              *spacing)
                : gap_kind::blank;
        if (kind == gap_kind::column) {
            all.push_back({each.where.y0, each.where.y1, each.where.x0, each.where.x1, each.text, 1});
            continue;
        }
        fragment& run = all.back();
        run.text += " " + each.text;
        run.right = each.where.x1;
        run.top = std::min(run.top, each.where.y0);
        run.bottom = std::max(run.bottom, each.where.y1);
        ++run.words;
        run.uncertain = run.uncertain || kind == gap_kind::uncertain;
    }
    for (std::size_t k = first; k < all.size(); ++k)
        all[k].text = tidied(all[k].text);
}

bool one_token(const fragment& one) { return one.words == 1; }

// How a wrapped cell's lines join: without a space inside a word that was
// broken ("138-0000-" over "1234", an address over three lines), with
// one between words; tidied() drops a blank beside a Chinese character.
std::string joined(const std::string& before, const fragment& next) {
    bool number_goes_on = !next.text.empty() && (next.text.front() == '/' || next.text.front() == '.');
    bool broken_word = before.back() == '-' || number_goes_on ||
                       (before.find(' ') == std::string::npos && one_token(next) &&
                        (before.find('@') != std::string::npos || next.text.find('@') != std::string::npos ||
                         before.find('.') != std::string::npos));
    // Chinese wraps between any two characters: 北京航空 over 航天 is one word.
    bool between_han = !next.text.empty() && is_han(code_point_before(before, before.size()).code) &&
                       is_han(code_point_at(next.text, 0).code);
    return tidied(before + (broken_word || between_han ? "" : " ") + next.text);
}

// A cell of a line on the page, growing as its wrapped lines are found.
struct page_cell {
    double left, right, bottom, height;
    std::string text;
    bool uncertain = false;
};

bool beside(const fragment& one, const fragment& other) {
    return one.top < other.bottom - 1 && other.top < one.bottom - 1;
}

// A section's heading has its section under it, whatever the page's columns.
bool is_heading(std::string_view text) {
    static const std::vector<std::string_view> headings = section_headings();
    return std::find(headings.begin(), headings.end(), text) != headings.end();
}

// Whether the fragments left of x read as a column of their own: a label
// standing alone there has its value under it, not beside it across x, as
// a table's label cell has. labels: the fragments that are one label's word.
bool reads_as_a_column(const std::vector<fragment>& all, const std::vector<std::size_t>& labels, double x) {
    int below = 0;
    int across = 0;
    for (std::size_t at : labels) {
        const fragment& label = all[at];
        if (label.right > x)
            continue;
        // A label with its value ("手机：138…") is a column's line when what
        // stands beside it across x is a label or a heading too; with
        // nothing beside it, it says nothing of x.
        parsed_cell pair = parse_cell(label.text);
        if (!pair.pairs.empty() && !pair.pairs[0].value.empty()) {
            auto across_is = [&](bool bare) {
                return std::any_of(all.begin(), all.end(), [&](const fragment& each) {
                    return each.left >= x && beside(each, label) &&
                           (!bare || (!starts_with_label(each.text) && !heading_of(each.text)));
                });
            };
            if (!across_is(false))
                continue;
            bool bare_across = across_is(true);
            below += bare_across ? 0 : 1;
            across += bare_across ? 1 : 0;
            continue;
        }
        const fragment* under = nullptr;
        for (const fragment& each : all)
            if (each.right <= x && each.top >= label.bottom - 1 && std::abs(each.left - label.left) < 3 &&
                (!under || each.top < under->top))
                under = &each;
        bool value_under = under && under->top - label.bottom < (label.bottom - label.top) &&
                           !starts_with_label(under->text);
        bool value_across = std::any_of(all.begin(), all.end(), [&](const fragment& each) {
            return each.left >= x && beside(each, label) && !starts_with_label(each.text);
        });
        below += value_under ? 1 : 0;
        across += value_across && !value_under ? 1 : 0;
    }
    return below > across;
}

// Whether x parts two columns that each open with their own sections: a
// heading at the left edge of each side, one at least with the other
// side's text beside it (a table's heading row would cross x). Text boxes
// or a sidebar whose lines happen to stand at the heights of the body's
// read so.
bool headings_on_both_sides(const std::vector<fragment>& all, const std::vector<std::size_t>& headings,
                            double x) {
    double left_edge[2] = {largest_page_side, largest_page_side};
    for (const fragment& each : all) {
        int side = each.right <= x ? 0 : 1;
        left_edge[side] = std::min(left_edge[side], each.left);
    }
    bool opens[2] = {false, false};
    bool side_by_side = false;
    for (std::size_t at : headings) {
        const fragment& heading = all[at];
        int side = heading.right <= x ? 0 : 1;
        if (std::abs(heading.left - left_edge[side]) >= 3)
            continue;
        opens[side] = true;
        side_by_side = side_by_side || std::any_of(all.begin(), all.end(), [&](const fragment& each) {
                           return (side == 0 ? each.left >= x : each.right <= x) && beside(each, heading);
                       });
    }
    return opens[0] && opens[1] && side_by_side;
}

// The gaps no fragment crosses, left to right, from the fragments' edges
// sorted once: where each begins and ends.
std::vector<std::pair<double, double>> open_gaps(const std::vector<fragment>& all) {
    std::vector<std::pair<double, double>> spans;
    spans.reserve(all.size());
    for (const fragment& each : all)
        spans.emplace_back(each.left, each.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> gaps;
    double reach = spans.empty() ? 0 : spans.front().second;
    for (std::size_t k = 1; k < spans.size(); ++k) {
        if (spans[k].first > reach)
            gaps.emplace_back(reach, spans[k].first);
        reach = std::max(reach, spans[k].second);
    }
    return gaps;
}

// An x that no fragment crosses, with fragments on both sides, that the left side reads as a
// column of its own at: the gutter of a page in two columns (a sidebar with
// the contacts). The work is bounded by the words, not the page's width: a
// few of the gaps between sorted edges are tried, each once.
std::optional<double> gutter_of(const std::vector<fragment>& all) {
    constexpr std::size_t gaps_tried = 8;
    double width = 0;
    for (const fragment& each : all)
        width = std::max(width, each.right);
    constexpr std::size_t headings_looked_at = 16;  // more than a resume's sections
    std::vector<std::size_t> labels;
    std::vector<std::size_t> bare;  // labels with nothing beside them: a table's header cells
    std::vector<std::size_t> headings;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (heading_of(all[k].text) && headings.size() < headings_looked_at)
            headings.push_back(k);
    for (std::size_t k = 0; k < all.size(); ++k)
        if (!is_heading(all[k].text) && starts_with_label(all[k].text)) {
            if (all[k].words == 1)
                labels.push_back(k);
            if (bare_label(parse_cell(all[k].text)))
                bare.push_back(k);
        }
    // A header row's labels side by side across x: a table, not two columns.
    auto header_across = [&](double x) {
        for (std::size_t left : bare)
            for (std::size_t right : bare)
                if (all[left].right <= x && all[right].left >= x && beside(all[left], all[right]))
                    return true;
        return false;
    };
    // Edges are looked for at every second unit from a fifth of the width
    // to four fifths: in each gap, the first such x.
    double lowest = std::floor(width * 0.1) * 2.0;
    double highest = std::floor(width * 0.4) * 2.0;
    std::size_t tried = 0;
    for (auto [from, to] : open_gaps(all)) {
        double x = std::max(std::ceil(from / 2.0) * 2.0, lowest);
        if (x > to)
            continue;
        if (x >= highest || tried++ == gaps_tried)
            break;
        if ((reads_as_a_column(all, labels, x) || headings_on_both_sides(all, headings, x)) &&
            !header_across(x))
            return x;
    }
    return std::nullopt;
}

// Fragments at one height, left to right, as cells: fragments with no
// column's edge between them are one cell.
std::vector<page_cell> cells_of(std::vector<fragment> row, const page_spacing& spacing) {
    std::sort(row.begin(), row.end(), [](const fragment& a, const fragment& b) { return a.left < b.left; });
    std::vector<page_cell> cells;
    for (const fragment& each : row) {
        double height = each.bottom - each.top;
        gap_kind kind =
            cells.empty()
                ? gap_kind::column
                : kind_of_gap({cells.back().text, cells.back().right, each.text, each.left, height}, spacing);
        if (kind != gap_kind::column) {
            cells.back().text = tidied(cells.back().text + " " + each.text);
            cells.back().right = each.right;
            cells.back().uncertain = cells.back().uncertain || each.uncertain || kind == gap_kind::uncertain;
            continue;
        }
        cells.push_back({each.left, each.right, each.bottom, height, each.text, each.uncertain});
    }
    return cells;
}

// How far below a cell's last line its wrapped line may begin, of the
// text's height: writers leave a twentieth to half of it between a cell's
// lines, a table's rows stand further apart. An inner cell's wrap may
// stand a little further (a PDF library's leading); under the row's first
// cell that far down begins a paragraph after the row.
constexpr double wrap_gap = 0.5;
constexpr double inner_wrap_gap = 0.75;

// Whether a row of fragments continues the cells of a table row above:
// each fragment stands under one of them, right below its last line.
// text_right: where the longest lines of the row's column end.
bool continues(const std::vector<fragment>& row, std::vector<page_cell>& above, double text_right) {
    // A wrapped cell's next line never fills every column of the row (but
    // under a span of dates cut in two), and never begins with a label: a
    // table's next row may stand as close.
    if (above.size() < 2 || (row.size() >= above.size() && !cut_span(above.front().text)))
        return false;
    // A label under the row's first cell or under a label begins the next
    // row; under a value it may be the value's wrapped end ("星河科技" over "公司").
    for (const fragment& each : row)
        if (starts_with_label(each.text))
            for (const page_cell& cell : above)
                if (std::abs(cell.left - each.left) < 3 &&
                    (&cell == &above.front() || starts_with_label(cell.text)))
                    return false;
    // A paragraph that filled its line to the column's edge goes on at the
    // line's start: the rest of its last part, not of its first.
    const fragment& only = row.front();
    bool paragraph_wrap = row.size() == 1 && std::abs(only.left - above.front().left) < 3 &&
                          above.back().right >= text_right - above.back().height * 1.5 &&
                          only.top - above.back().bottom < above.back().height * wrap_gap;
    if (paragraph_wrap) {
        page_cell& last = above.back();
        last.text = joined(last.text, only);
        last.uncertain = last.uncertain || only.uncertain;
        last.bottom = only.bottom;
        return true;
    }
    // A cell that ends a span of dates is whole: under it begins the next
    // row (a cell merged over both beside it).
    if (std::any_of(above.begin(), above.end(), [&](const page_cell& cell) {
            return ends_a_period(cell.text) && std::any_of(row.begin(), row.end(), [&](const fragment& each) {
                       return std::abs(cell.left - each.left) < 3;
                   });
        }))
        return false;
    bool under_first = std::any_of(row.begin(), row.end(), [&](const fragment& each) {
        return std::abs(above.front().left - each.left) < 3;
    });
    double gap = under_first ? wrap_gap : inner_wrap_gap;
    for (const fragment& each : row) {
        bool under = std::any_of(above.begin(), above.end(), [&](const page_cell& cell) {
            return std::abs(cell.left - each.left) < 3 && each.top - cell.bottom < cell.height * gap;
        });
        if (!under)
            return false;
    }
    for (const fragment& each : row)
        for (page_cell& cell : above)
            if (std::abs(cell.left - each.left) < 3) {
                cell.text = joined(cell.text, each);
                cell.uncertain = cell.uncertain || each.uncertain;
                cell.bottom = each.bottom;
                cell.right = std::max(cell.right, each.right);
            }
    return true;
}

void flush(std::vector<page_cell>& cells, document_text& out) {
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    bool uncertain = false;
    for (page_cell& cell : cells) {
        texts.push_back(std::move(cell.text));
        uncertain = uncertain || cell.uncertain;
    }
    add_line(out, std::move(texts), uncertain);
    cells.clear();
}

// The lines of a page: fragments that share a height make a line, in
// cells; a line under a table row's cells that continues them is their
// wrapped text. A page in two columns is read one side after the other.
void add_page(const page_blocks& page, document_text& out) {
    page_spacing spacing = spacing_of(page);
    std::vector<fragment> all;
    std::vector<fragment> whole_lines;  // as pdftotext gives them: a gutter crosses none
    for (const block_text& block : page.blocks)
        for (const std::vector<word>& line : block.lines) {
            add_fragments(line, &spacing, all);
            add_fragments(line, nullptr, whole_lines);
        }
    std::optional<double> gutter = gutter_of(whole_lines);
    auto side = [&](const fragment& each) { return gutter && each.right <= *gutter ? 0 : 1; };
    double text_right[2] = {0, 0};
    for (const fragment& each : all)
        text_right[side(each)] = std::max(text_right[side(each)], each.right);
    std::stable_sort(all.begin(), all.end(), [&](const fragment& a, const fragment& b) {
        if (side(a) != side(b))
            return side(a) < side(b);
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    std::vector<page_cell> cells;
    for (std::size_t k = 0; k < all.size();) {
        std::vector<fragment> row{all[k]};
        double middle_low = all[k].top;
        double middle_high = all[k].bottom;
        std::size_t next = k + 1;
        while (next < all.size() && side(all[next]) == side(all[k]) &&
               (all[next].top + all[next].bottom) / 2 > middle_low &&
               (all[next].top + all[next].bottom) / 2 < middle_high)
            row.push_back(all[next++]);
        k = next;
        if (continues(row, cells, text_right[side(row.front())]))
            continue;
        flush(cells, out);
        cells = cells_of(row, spacing);
    }
    flush(cells, out);
}

// The child: pdftotext on the PDF open on document, in a process group of
// its own, under the limits, its output into the pipe's end. The PDF is
// read through the descriptor, the file that was looked at, whatever its
// name now names.
[[noreturn]] void exec_pdftotext(int document, int output, const char* pages) {
    setpgid(0, 0);
    dup2(document, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, STDERR_FILENO);
    const struct {
        int resource;
        rlim_t most;
    } limits[] = {{RLIMIT_AS, rlim_t{pdf_memory_mb} << 20U}, {RLIMIT_CPU, pdf_cpu_seconds}, {RLIMIT_CORE, 0}};
    for (const auto& limit : limits) {
        const struct rlimit both = {limit.most, limit.most};
        setrlimit(limit.resource, &both);
    }
    // Sanitizer builds preload nothing into the child: it is exec'd clean.
    unsetenv("LD_PRELOAD");
    execl(pdftotext_program, "pdftotext", "-q", "-bbox-layout", "-enc", "UTF-8", "-l", pages,
          "/proc/self/fd/0", "-", static_cast<char*>(nullptr));
    _exit(127);
}

// The child as the parent watches it: the pipe's end its output comes
// from, a descriptor that becomes readable when it exits (-1 where the
// kernel has none), and when it is given up.
struct pdf_child {
    pid_t pid;
    int output;
    int exit_watch;
    struct timespec deadline;
};

long milliseconds_left(const struct timespec& deadline) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (deadline.tv_sec - now.tv_sec) * 1000L + (deadline.tv_nsec - now.tv_nsec) / 1000000L;
}

// Whether the child has exited, left unreaped: its process group's id
// stays its own until the group is killed.
bool has_exited(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

enum class child_end { exited, too_slow, too_much };

// The child's output read back until it has exited and nothing more is
// there (what it started may hold the pipe open), the output is too long,
// or the deadline passes.
child_end read_output(const pdf_child& child, std::string& output) {
    bool open = true;
    char chunk[65536];
    for (;;) {
        long left = milliseconds_left(child.deadline);
        if (left <= 0)
            return child_end::too_slow;
        // Without the kernel's watch, a look at the child every 10 ms.
        int wait_ms = static_cast<int>(child.exit_watch < 0 ? std::min(left, 10L) : left);
        struct pollfd watched[] = {{open ? child.output : -1, POLLIN, 0}, {child.exit_watch, POLLIN, 0}};
        int ready = poll(watched, 2, wait_ms);
        if (ready < 0 && errno != EINTR)
            return child_end::too_slow;
        if (ready > 0 && watched[0].revents != 0) {
            ssize_t got = read(child.output, chunk, sizeof chunk);
            if (got > 0)
                output.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                open = false;
            if (output.size() > pdf_output_byte_limit)
                return child_end::too_much;
        } else if (watched[1].revents != 0 || (child.exit_watch < 0 && has_exited(child.pid))) {
            return child_end::exited;
        }
    }
}

std::optional<std::string> start_failed(int error) {
    return fmt::format("无法运行 {}（{}）", pdftotext_program, system_reason(error));
}

// Why pdftotext's run gave no output to read: its end, then its status.
std::optional<std::string> why_not_read(child_end end, int status) {
    if (end == child_end::too_slow)
        return fmt::format("pdftotext 读了 {} 秒还没有读完：不像一份简历，没有读取", pdf_wall_seconds);
    if (end == child_end::too_much)
        return fmt::format("文字超过 {} MB：不像一份简历，没有读取", pdf_output_mb);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return fmt::format("找不到 {}：读 PDF 要用它；请安装 Debian 软件包 poppler-utils", pdftotext_program);
    if (WIFSIGNALED(status))
        return fmt::format("pdftotext 读它时超出了限制（{} MB 内存、{} 秒）：不像一份简历，没有读取",
                           pdf_memory_mb, pdf_cpu_seconds);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return std::string("PDF 打不开：已损坏，或者要密码才能打开（去掉打开密码再导入）");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string("PDF 已损坏，pdftotext 读不了（另存为 PDF 或 .docx 再导入）");
    return std::nullopt;
}

// Runs pdftotext on the PDF at the path in a child, the output read back
// into output; why not. At the end, whatever it was, the child's process
// group is killed (nothing it started is left running) and the child
// reaped: the wait is no longer than the kill takes.
std::optional<std::string> run_pdftotext(const std::string& path, std::string& output) {
    int document = -1;
    if (std::optional<std::string> why = open_regular_file(path, document))
        return why;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        close(document);
        return start_failed(errno);
    }
    std::string pages = std::to_string(pdf_page_limit + 1);
    pdf_child child{fork(), pipe_ends[0], -1, {}};
    if (child.pid == 0)
        exec_pdftotext(document, pipe_ends[1], pages.c_str());
    int error = errno;
    close(pipe_ends[1]);
    close(document);
    if (child.pid < 0) {
        close(pipe_ends[0]);
        return start_failed(error);
    }
    setpgid(child.pid, child.pid);  // as the child does, whichever of the two runs first
#ifdef SYS_pidfd_open
    child.exit_watch = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
#endif
    clock_gettime(CLOCK_MONOTONIC, &child.deadline);
    child.deadline.tv_sec += pdf_wall_seconds;
    child_end end = read_output(child, output);
    close(child.output);
    if (child.exit_watch >= 0)
        close(child.exit_watch);
    kill(-child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return why_not_read(end, status);
}

}  // namespace

std::optional<std::string> lines_of_layout(std::string_view xhtml, document_text& out) {
    // pdftotext's own output: its DOCTYPE is the one declaration it has.
    std::size_t root = xhtml.find("<html");
    if (root == std::string_view::npos)
        return "pdftotext 的输出不完整";
    layout_handler handler;
    if (std::optional<refusal> why = parse_xml_bytes(xhtml.substr(root), "pdftotext 的输出", handler))
        return why->text;
    if (handler.largest_side() > largest_page_side)
        return fmt::format(
            "页面有 {:.0f} 个单位宽或高，PDF 格式最多允许 {:.0f}：文件已损坏或是伪造的，没有读取",
            handler.largest_side(), largest_page_side);
    for (std::size_t p = 0; p < handler.pages().size() && p < pdf_page_limit; ++p)
        add_page(handler.pages()[p], out);
    if (handler.page_count() > pdf_page_limit)
        out.warnings.push_back("超过 " + std::to_string(pdf_page_limit) + " 页，只读了前 " +
                               std::to_string(pdf_page_limit) + " 页");
    return std::nullopt;
}

std::optional<std::string> read_pdf_file(const std::string& path, document_text& out) {
    std::string output;
    // A relative path that begins with '-' is no option to pdftotext.
    std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    if (std::optional<std::string> why = run_pdftotext(argument, output))
        return why;
    return lines_of_layout(output, out);
}

}  // namespace jd
