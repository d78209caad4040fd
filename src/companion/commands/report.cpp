// report: one self-contained web page to show and print: the register's
// statistics as bar charts, then a card per resume. Nothing in it runs or
// loads anything: the styles and the charts are inline. The page keeps a
// text's blanks and marks those at its ends, so that " 硕士" never looks
// like "硕士", and says what the bars of "其他" hold.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/kept/kept_documents.h"
#include "companion/kept/relative_path.h"
#include "companion/masking.h"
#include "companion/messages.h"
#include "companion/output_file.h"
#include "companion/registers.h"
#include "companion/selection.h"
#include "companion/text/blanks.h"
#include "companion/text/byte_table.h"
#include "companion/text/statistic.h"
#include "companion/text/utf8_text.h"
#include "record/categories.h"
#include "record/datafile.h"

namespace jd {
namespace {

struct report_options {
    selection select;
    masking mask;
    bool no_stats = false;
    output_file output;
    std::vector<std::string> files;
};

// The HTML for a character that is markup; empty for any other.
constexpr std::string_view html_escape(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
    }
}

constexpr byte_table markup =
    table_of_bytes([](unsigned byte) { return !html_escape(static_cast<char>(byte)).empty(); });

// Text for the page: shown as on a terminal, then escaped for HTML.
void append_html(std::string& out, std::string_view bytes) {
    std::string safe = shown(bytes);
    for (std::size_t from = 0;;) {
        std::size_t special = find_byte(safe, from, markup);
        out.append(safe, from, special - from);
        if (special == safe.size())
            return;
        out += html_escape(safe[special]);
        from = special + 1;
    }
}

std::string html(std::string_view bytes) {
    std::string out;
    append_html(out, bytes);
    return out;
}

// A run of blanks at an end of a text, in a box that shows it is there.
void append_blanks(std::string& out, std::string_view blanks, std::string_view end) {
    if (blanks.empty())
        return;
    out += std::string_view("<span class=\"blank\" title=\"");
    out += end;
    out += std::string_view("有");
    out += blank_name(blanks);
    out += std::string_view("\">");
    append_html(out, blanks);
    out += std::string_view("</span>");
}

// The text for the page with the blanks at its ends marked.
void append_marked(std::string& out, std::string_view text) {
    std::size_t before = blanks_before(text);
    std::size_t after = blanks_after(text);
    append_blanks(out, text.substr(0, before), "前面");
    append_html(out, text.substr(before, text.size() - before - after));
    append_blanks(out, text.substr(text.size() - after), "后面");
}

constexpr std::string_view style = R"(
body { font-family: "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "Microsoft YaHei", sans-serif;
       margin: 2em auto; max-width: 52em; padding: 0 1em; color: #222; line-height: 1.5; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
.meta { color: #555; margin-top: 0; }
.summary h2, .cards > h2 { font-size: 1.3em; }
.chart { margin: 1em 0 1.5em; }
.chart figcaption { font-weight: bold; margin-bottom: 0.3em; }
.chart svg { display: block; max-width: 100%; height: auto; }
.chart .bar { fill: #4a78b5; }
.chart .other { fill: #9aa5b1; }
.chart text { font-size: 14px; fill: #222; }
.card { border: 1px solid #bbb; border-radius: 6px; padding: 0.6em 1em 0.8em; margin: 0 0 1em; }
.card h3 { margin: 0 0 0.4em; font-size: 1.1em; }
.card table { border-collapse: collapse; width: 100%; }
.card th { text-align: left; font-weight: normal; color: #555; width: 9em; padding: 0.1em 0.5em 0.1em 0;
           vertical-align: top; }
.card td { padding: 0.1em 0; overflow-wrap: anywhere; white-space: pre-wrap; }
.value { white-space: pre-wrap; }
.blank { display: inline-block; min-width: 0.5em; margin: 0 0.15em; white-space: pre; background: #fde68a;
         outline: 1px solid #b45309; padding: 0 1px; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.others { margin: 0.3em 0 0; color: #333; }
.chart .why { fill: #555; }
@media screen {
  body { background: #f3f4f6; }
  .card, .summary { background: #fff; }
  .summary { border: 1px solid #bbb; border-radius: 6px; padding: 0.2em 1em 0.5em; margin-bottom: 1.5em; }
}
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; color: #000; background: none; }
  .summary { break-after: page; page-break-after: always; }
  .card { break-inside: avoid; page-break-inside: avoid; background: none; font-size: 9pt; line-height: 1.35;
          padding: 1.5mm 3mm 2mm; margin: 0 0 3mm; }
  .card h3 { font-size: 10pt; margin: 0 0 1mm; }
  /* Two label-and-value pairs a row: the rows give way to a four-column grid. */
  .card table, .card tbody { display: grid; grid-template-columns: max-content 1fr max-content 1fr;
                             column-gap: 3mm; }
  .card tr { display: contents; }
  .card th { width: auto; padding: 0; }
  .card td { padding: 0; }
}
)";

struct bar {
    std::string_view label;
    int count;
    bool other;       // the bar of resumes in none of the categories
    std::string why;  // why a category always counts 0, or empty
};

// A value of the resumes counted under "其他", with how many hold it.
struct other_value {
    std::string_view text;
    int count;
    int first;  // the first slot that holds it
};

// A statistic's bars, counted as the statistics screen counts: a category
// looks at every slot, whatever its id; "其他" counts the resumes that
// match no category. And the values under "其他", those most held first.
struct chart_counts {
    std::vector<bar> bars;
    std::vector<other_value> others;
};

// "“其他”里的值：“ 硕士”（7）、“本科”（8）…；另有 3 种值，共 5 份": the
// values with the most resumes, blanks marked.
void append_others(std::string& out, const std::vector<other_value>& values) {
    constexpr std::size_t listed = 10;
    if (values.empty())
        return;
    out += "<p class=\"others\">“其他”里的值：";
    std::size_t shown = std::min(values.size(), listed);
    for (std::size_t n = 0; n < shown; ++n) {
        out += n > 0 ? "、<span class=\"value\">" : "<span class=\"value\">";
        if (values[n].text.empty()) {
            out += "（没有填写）";
        } else {
            out += "“";
            append_marked(out, values[n].text);
            out += "”";
        }
        out += fmt::format("</span>（{}）", values[n].count);
    }
    if (shown < values.size()) {
        int rest = 0;
        for (std::size_t n = shown; n < values.size(); ++n)
            rest += values[n].count;
        out += fmt::format("；另有 {} 种值，共 {} 份", values.size() - shown, rest);
    }
    out += "</p>\n";
}

// A horizontal bar chart: a row per bar, its label, the bar, the count;
// then what "其他" holds.
void append_chart(std::string& out, std::string_view caption, const chart_counts& counts) {
    const std::vector<bar>& bars = counts.bars;
    constexpr int row = 28;  // the height of one bar's row
    constexpr int label_width = 130;
    constexpr int longest_bar = 380;
    int most = 1;
    for (const bar& each : bars)
        most = std::max(most, each.count);
    int height = row * static_cast<int>(bars.size());
    out += "<figure class=\"chart\">\n<figcaption>" + html(caption) + "</figcaption>\n";
    out += fmt::format(
        "<svg role=\"img\" aria-label=\"{}\" width=\"600\" height=\"{}\" viewBox=\"0 0 600 {}\">\n",
        html(caption), height, height);
    for (std::size_t n = 0; n < bars.size(); ++n) {
        const bar& each = bars[n];
        int y = row * static_cast<int>(n);
        int length = each.count * longest_bar / most;
        std::string count = std::to_string(each.count);
        out += fmt::format("<text x=\"0\" y=\"{}\">{}</text>", y + 19, html(each.label));
        out += fmt::format("<rect class=\"{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"18\"/>",
                           each.other ? "other" : "bar", label_width, y + 5, length);
        out += fmt::format("<text class=\"count\" x=\"{}\" y=\"{}\">{}</text>", label_width + length + 6,
                           y + 19, count);
        if (!each.why.empty())
            out += fmt::format("<text class=\"why\" x=\"{}\" y=\"{}\">{}</text>",
                               label_width + length + 6 + 9 * static_cast<int>(count.size()) + 8, y + 19,
                               html(each.why));
        out += "\n";
    }
    out += "</svg>\n";
    append_others(out, counts.others);
    out += "</figure>\n";
}

// Over all the registers, as if they were one long table.
chart_counts counted(const registers& from, const statistic& by) {
    const text_field& field = by.field();
    chart_counts out;
    std::vector<int> count(by.size());
    std::vector<std::pair<std::string_view, int>> other;  // each text, with its place in the long table
    for (std::size_t file = 0; file < from.files.size(); ++file) {
        const table& slots = from.files[file].data.slots;
        for (int k = 0; k < slot_count; ++k) {
            std::string_view text = text_of(slots[k], field);
            counting seen = by.count(text);
            if (seen.what == counting::counted)
                ++count[seen.category];
            else if (!is_empty(slots[k]))
                other.emplace_back(text, static_cast<int>(file) * slot_count + k);
        }
    }
    for (std::size_t category = 0; category < by.size(); ++category) {
        std::string_view name = by.name(category);
        std::string why;
        if (!fits(field, name))
            why = fmt::format("（{} 字节放不进 {} 字节的{}，总是 0）", name.size(), field.width - 1,
                              field.label);
        out.bars.push_back({name, count[category], false, why});
    }
    out.bars.push_back({"其他", static_cast<int>(other.size()), true, ""});
    std::sort(other.begin(), other.end());
    for (const auto& [text, k] : other) {
        if (out.others.empty() || out.others.back().text != text)
            out.others.push_back({text, 0, k});
        ++out.others.back().count;
    }
    std::sort(out.others.begin(), out.others.end(), [](const other_value& a, const other_value& b) {
        return a.count != b.count ? a.count > b.count : a.first < b.first;
    });
    return out;
}

int resumes_in(const table& slots) {
    int total = 0;
    for (const struct person& slot : slots)
        total += !is_empty(slot);
    return total;
}

// The statistics of all the registers together; of several, then a line
// for each with its count.
void append_summary(std::string& out, const registers& from) {
    int total = 0;
    for (const register_file& file : from.files)
        total += resumes_in(file.data.slots);
    out += fmt::format(
        "<section class=\"summary\">\n<h2>统计</h2>\n<p class=\"total\">一共有简历 <strong>{}</strong> "
        "份</p>\n",
        total);
    append_chart(out, "各学历层次简历数", counted(from, statistic(education_levels)));
    append_chart(out, "各求职意向简历数", counted(from, statistic(job_intentions)));
    if (from.several) {
        out += "<ul class=\"registers\">\n";
        for (const register_file& file : from.files)
            out += fmt::format("<li>{}：{} 份</li>\n", html(file.name), resumes_in(file.data.slots));
        out += "</ul>\n";
    }
    out += "</section>\n";
}

// What comes before each text of a card: the end of the row before, if
// any, and the start of the text's own, "<tr><th scope="row">姓名</th><td>".
// Made once. The labels are the program's own Chinese text: nothing in
// them to escape.
const std::array<std::string, text_count>& before_texts() {
    static const std::array<std::string, text_count> made = [] {
        std::array<std::string, text_count> each;
        for (std::size_t f = 0; f < text_count; ++f)
            each[f] = std::string(f == 0 ? "" : "</td></tr>\n") + "<tr><th scope=\"row\">" +
                      std::string(text_fields[f].label) + "</th><td>";
        return each;
    }();
    return made;
}

// A path as a link's address: each byte but letters, digits, "-._~" and
// "/" percent-encoded.
std::string address_of(std::string_view path) {
    std::string out;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (std::isalnum(byte) != 0 && byte < 0x80) ||
                          std::string_view("-._~/").find(c) != std::string_view::npos;
        if (unreserved)
            out += c;
        else
            out += fmt::format("%{:02X}", byte);
    }
    return out;
}

// What is kept for a card's resume: a link to each kept document, relative
// to the page's folder, and the line its kept text matched --grep in.
struct card_kept {
    std::vector<std::string> documents;  // as paths from the page
    kept_find found;
};

void append_kept_rows(std::string& out, const card_kept& kept) {
    for (const std::string& document : kept.documents) {
        out += "<tr><th scope=\"row\">保留的文档</th><td><a href=\"" + html(address_of(document)) + "\">";
        append_html(out, document.substr(document.rfind('/') + 1));
        out += "</a></td></tr>\n";
    }
    if (!kept.found.path.empty()) {
        out += "<tr><th scope=\"row\">找到</th><td>";
        append_html(out, kept.found.path + ": " + kept.found.line);
        out += "</td></tr>\n";
    }
}

void append_card(std::string& out, int k, const struct person& resume, const masking& mask,
                 const card_kept& kept) {
    out += std::string_view("<article class=\"card\">\n<h3>位置 ");
    out += std::to_string(k + 1);
    out += std::string_view("，编号 ");
    out += std::to_string(resume.id);
    out += std::string_view("</h3>\n<table>\n");
    const std::array<std::string, text_count>& before_text = before_texts();
    std::string scratch;
    for (std::size_t f = 0; f < text_count; ++f) {
        out += before_text[f];
        append_marked(out, mask.text(resume, f, scratch));
    }
    out += std::string_view("</td></tr>\n");
    append_kept_rows(out, kept);
    out += std::string_view("</table>\n</article>\n");
}

std::string today() {
    std::time_t now = std::time(nullptr);
    char date[16] = "";
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return date;
}

// report writes a page: an -o FILE named for anything else is refused.
bool named_for_a_page(const output_file& output) {
    std::string extension = output.extension();
    const file_format* format = format_of_extension(extension);
    if (extension.empty() || (format && format->report_writes))
        return true;
    // A page that report does not write (a PDF) is one the browser prints.
    say(fmt::format("{}: report 写的是网页，不是 {} 文件：用 -o {}{}", output.name(), extension,
                    output.renamed(page_extension()),
                    format && format->page ? "，在浏览器里打开后打印或存为 PDF" : ""));
    return false;
}

// The registers' names as the page gives them: "一组/简历txt、二组/简历txt".
std::string names_of(const registers& from) {
    std::string names;
    for (const register_file& file : from.files)
        names += (names.empty() ? "" : "、") + html(file.name);
    return names;
}

// What is kept for the nth card's resume; nothing under a mask.
card_kept kept_for(const std::vector<kept_documents>& documents, const std::vector<kept_find>& found,
                   const resume_at& at, const struct person& resume, std::size_t n,
                   const std::string& page_folder) {
    card_kept kept;
    if (documents.empty())
        return kept;
    for (const std::string& path : documents[at.file].of(resume))
        if (std::optional<std::string> link = relative_path(page_folder, path))
            kept.documents.push_back(*link);
    kept.found = found[n];
    return kept;
}

// The cards; of several registers, under a heading for each that has some.
void append_cards(std::string& page, const registers& from, const std::vector<resume_at>& chosen,
                  const std::vector<kept_find>& found, const masking& mask, const std::string& page_folder) {
    std::vector<kept_documents> documents;
    for (std::size_t file = 0; !mask.on() && file < from.files.size(); ++file)
        documents.emplace_back(from.files[file].name);
    page += "<section class=\"cards\">\n<h2>简历</h2>\n";
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const register_file& file = from.files[chosen[n].file];
        if (from.several && (n == 0 || chosen[n - 1].file != chosen[n].file))
            page += "<h2 class=\"register\">数据文件 " + html(file.name) + "</h2>\n";
        const struct person& resume = file.data.slots[chosen[n].slot];
        append_card(page, chosen[n].slot, resume, mask,
                    kept_for(documents, found, chosen[n], resume, n, page_folder));
    }
    if (chosen.empty())
        page += "<p class=\"none\">数据文件中没有简历。</p>\n";
    page += "</section>\n";
}

// With -o, a register that cannot be read writes nothing: the old page is kept.
int report(const report_options& options) {
    if (!named_for_a_page(options.output))
        return trouble;
    masking mask = options.mask.settled();
    registers from = read_registers(options.files, false);
    if (!options.output.usable(from))
        return trouble;
    if (!from.all_read)
        return trouble;
    std::vector<resume_at> chosen;
    std::vector<kept_find> found;
    if (!options.select.choose(from, chosen, true, mask.on() ? nullptr : &found))
        return nothing_matched;
    std::string names = names_of(from);
    std::string title = names + " 简历报告 " + today();
    std::string page = output_buffer(from.files.size());
    page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" + title +
            "</title>\n<style>";
    page += style;
    page += "</style>\n</head>\n<body>\n<header>\n<h1>简历报告</h1>\n";
    page += fmt::format("<p class=\"meta\">数据文件 {}，{} 份简历，生成于 {}</p>\n", names, chosen.size(),
                        today());
    if (mask.on())
        page += "<p class=\"masked\">" + html(mask.notice()) + "</p>\n";
    page += "</header>\n";
    if (!options.no_stats && options.select.everything())
        append_summary(page, from);
    append_cards(page, from, chosen, found, mask, options.output.folder());
    page += "</body>\n</html>\n";
    return options.output.write(page);
}

subcommand_table report_table(report_options& options) {
    std::vector<option_row> rows = options.select.rows();
    rows.push_back(switch_row("--no-stats", "不要统计部分（只选一部分简历时本来就没有）", options.no_stats));
    options.mask.add_rows(rows);
    rows.push_back(options.output.row());
    rows.push_back(data_files_row(options.files));
    return {
        "写出一个可以打印的网页：统计图表，以及每份简历一张卡片", rows,
        "例如 jianli-data report -o 报告{page}（扩展名是 "
        "{report_extensions}），再用浏览器打开并打印或存为 PDF；"
        "没有简历的数据文件也得到一页统计。\n"
        "几个数据文件时，统计是全部数据文件合在一起的，再一行一个数据文件写明它的份数；卡片按数据文件分开。"
        "有一个文件无法读取时什么都不写。"};
}

}  // namespace

bound_subcommand report_command() { return bound(report_table, report); }

}  // namespace jd
