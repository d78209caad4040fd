// report: one self-contained web page to show and print: the register's
// statistics as bar charts, then a card per resume. Nothing in it runs or
// loads anything: the styles and the charts are inline.
#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "companion/byte_table.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/output_file.h"
#include "companion/selection.h"
#include "companion/subcommands.h"
#include "companion/utf8_text.h"
#include "record/categories.h"
#include "record/datafile.h"

namespace jd {
namespace {

// The command line is parsed into this, so the initial values are what holds when an option is not
// given.
struct report_options {
    selection select;
    bool no_stats = false;
    output_file output;
    std::string file = data_file_name;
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

// Built from html_escape at compile time, so the bytes searched for and the bytes replaced cannot
// differ: a new case there is found here too.
constexpr byte_table markup =
    table_of_bytes([](unsigned byte) { return !html_escape(static_cast<char>(byte)).empty(); });

// Text for the page: shown as on a terminal, then escaped for HTML.
void append_html(std::string& out, std::string_view bytes) {
    // shown has to come before the escaping, so that whatever it puts into the text is escaped as
    // well.
    std::string safe = shown(bytes);
    for (std::size_t from = 0;;) {
        // Plain stretches are copied whole and only the markup between them is replaced: "a<b"
        // appends "a", then "&lt;", then "b". When no markup is left, special is the text's size
        // and the rest has just been appended.
        std::size_t special = find_byte(safe, from, markup);
        out.append(safe, from, special - from);
        if (special == safe.size())
            return;
        out += html_escape(safe[special]);
        from = special + 1;
    }
}

// For use inside a concatenation; append_html saves the extra string where the text goes straight
// to the page.
std::string html(std::string_view bytes) {
    std::string out;
    append_html(out, bytes);
    return out;
}

// Copied into the page's style element as it is, without escaping. The class names are those that
// append_chart, append_summary, append_card and report write, so a name changed in one place must
// change in the other. In print the statistics end with a page break, and a card is kept off page
// boundaries where it fits.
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
.card td { padding: 0.1em 0; overflow-wrap: anywhere; }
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

// The label is a view: its text must outlive the chart being written.
struct bar {
    std::string_view label;
    int count;
    bool other;  // the bar of resumes in none of the categories
};

// A horizontal bar chart: a row per bar, its label, the bar, the count.
void append_chart(std::string& out, std::string_view caption, const std::vector<bar>& bars) {
    constexpr int row = 28;  // the height of one bar's row
    constexpr int label_width = 130;
    constexpr int longest_bar = 380;
    // Starting from 1 and not 0 keeps the division below defined when every count is 0; the bars
    // then have length 0.
    int most = 1;
    for (const bar& each : bars)
        most = std::max(most, each.count);
    // The drawing is as high as its rows together: three bars make 84.
    std::string height = std::to_string(row * static_cast<int>(bars.size()));
    out += "<figure class=\"chart\">\n<figcaption>" + html(caption) + "</figcaption>\n";
    out += "<svg role=\"img\" aria-label=\"" + html(caption) + "\" width=\"600\" height=\"" + height +
           "\" viewBox=\"0 0 600 " + height + "\">\n";
    for (std::size_t n = 0; n < bars.size(); ++n) {
        const bar& each = bars[n];
        int y = row * static_cast<int>(n);
        // The largest count gets the full 380 and the others their share, rounded down: with
        // counts 10 and 3 the lengths are 380 and 114. Multiplying before dividing matters, as 3 /
        // 10 alone would be 0 in integers.
        int length = each.count * longest_bar / most;
        out += "<text x=\"0\" y=\"" + std::to_string(y + 19) + "\">" + html(each.label) + "</text>";
        // A bar 18 high that starts 5 below the top of its 28 row leaves 5 free beneath it as
        // well.
        out += "<rect class=\"" + std::string(each.other ? "other" : "bar") + "\" x=\"" +
               std::to_string(label_width) + "\" y=\"" + std::to_string(y + 5) + "\" width=\"" +
               std::to_string(length) + "\" height=\"18\"/>";
        // The count stands 6 to the right of its bar's end. For the longest bar that is x = 516,
        // which leaves 84 of the 600 for the digits.
        out += "<text class=\"count\" x=\"" + std::to_string(label_width + length + 6) + "\" y=\"" +
               std::to_string(y + 19) + "\">" + std::to_string(each.count) + "</text>\n";
    }
    out += "</svg>\n</figure>\n";
}

// Counted as the statistics screen counts: a category looks at every slot,
// whatever its id; "其他" counts the resumes that match no category.
template <std::size_t N>
std::vector<bar> counted(const table& slots, const category_list<N>& categories) {
    const text_field& field = categories.field;
    const auto& names = categories.names;
    std::vector<bar> bars;
    for (std::string_view category : names) {
        // No test for an empty slot here: one that still holds a category's text is counted, so
        // the bars can add up to more than the total append_summary prints.
        int count = 0;
        for (const struct person& slot : slots)
            count += text_of(slot, field) == category;
        bars.push_back({category, count, false});
    }
    // Here empty slots are left out; otherwise each unused slot without a category's text would
    // count as a resume of another kind.
    int other = 0;
    for (const struct person& slot : slots)
        other +=
            !is_empty(slot) && std::find(names.begin(), names.end(), text_of(slot, field)) == names.end();
    bars.push_back({"其他", other, true});
    return bars;
}

void append_summary(std::string& out, const table& slots) {
    int total = 0;
    for (const struct person& slot : slots)
        total += !is_empty(slot);
    out += "<section class=\"summary\">\n<h2>统计</h2>\n<p class=\"total\">一共有简历 <strong>" +
           std::to_string(total) + "</strong> 份</p>\n";
    append_chart(out, "各学历层次简历数", counted(slots, education_levels));
    append_chart(out, "各求职意向简历数", counted(slots, job_intentions));
    out += "</section>\n";
}

// What comes before each text of a card: the end of the row before, if
// any, and the start of the text's own, "<tr><th scope="row">姓名</th><td>".
// Made once. The labels are the program's own Chinese text: nothing in
// them to escape.
const std::array<std::string, text_count>& before_texts() {
    // A local static is initialized on the first call and lives until the program ends, so the
    // reference returned stays valid.
    static const std::array<std::string, text_count> made = [] {
        std::array<std::string, text_count> each;
        // Each entry closes the row before it, except the first, which has none; the last row is
        // left open for append_card to close.
        for (std::size_t f = 0; f < text_count; ++f)
            each[f] = std::string(f == 0 ? "" : "</td></tr>\n") + "<tr><th scope=\"row\">" +
                      std::string(text_fields[f].label) + "</th><td>";
        return each;
    }();
    return made;
}

void append_card(std::string& out, int k, const struct person& resume) {
    out += std::string_view("<article class=\"card\">\n<h3>位置 ");
    // k is the slot's index from 0; readers see places counted from 1.
    out += std::to_string(k + 1);
    out += std::string_view("，编号 ");
    out += std::to_string(resume.id);
    out += std::string_view("</h3>\n<table>\n");
    const std::array<std::string, text_count>& before_text = before_texts();
    for (std::size_t f = 0; f < text_count; ++f) {
        out += before_text[f];
        // The resume's own text is input and goes through the escaping, unlike the labels around
        // it.
        append_html(out, text_of(resume, text_fields[f]));
    }
    // Closes the row the last text left open, then the table and the card.
    out += std::string_view("</td></tr>\n</table>\n</article>\n");
}

std::string today() {
    std::time_t now = std::time(nullptr);
    // Ten characters and the final null fit. The array starts empty, so the result is an empty
    // string if the local time cannot be found.
    char date[16] = "";
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return date;
}

// report writes a page: an -o FILE named for anything else is refused.
bool named_for_a_page(const output_file& output) {
    // A name without an extension is accepted; any other extension is refused with a suggested
    // name, and for .pdf with the way to get one through the browser.
    std::string extension = output.extension();
    if (extension.empty() || extension == ".html" || extension == ".htm")
        return true;
    say(output.name() + ": report 写的是网页，不是 " + extension + " 文件：用 -o " + output.renamed(".html") +
        (extension == ".pdf" ? "，在浏览器里打开后打印或存为 PDF" : ""));
    return false;
}

// Whatever can refuse the command comes first: the output's name, whether it is usable, the
// reading and the selection. Only then is the page put together, whole in memory, and written in
// one call at the end, so a refusal before that writes no page.
int report(const report_options& options) {
    if (!named_for_a_page(options.output))
        return trouble;
    data_file data;
    // The output is checked against the data file before that file is read; if it is not usable,
    // the reading is skipped.
    if (!options.output.usable(options.file) || !read_data_file(options.file, data, false))
        return trouble;
    std::vector<int> chosen;
    if (!options.select.choose(data.slots, chosen, true))
        return nothing_matched;
    std::string title = html(options.file) + " 简历报告 " + today();
    std::string page = output_buffer();
    page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" + title +
            "</title>\n<style>";
    page += style;
    page += "</style>\n</head>\n<body>\n<header>\n<h1>简历报告</h1>\n";
    page += "<p class=\"meta\">数据文件 " + html(options.file) + "，" + std::to_string(chosen.size()) +
            " 份简历，生成于 " + today() + "</p>\n</header>\n";
    // append_summary counts the whole table, not the chosen slots, so its figures would not fit a
    // page that shows only some of the resumes.
    if (!options.no_stats && options.select.everything())
        append_summary(page, data.slots);
    page += "<section class=\"cards\">\n<h2>简历</h2>\n";
    // The cards come in the order choose left the indexes in.
    for (int k : chosen)
        append_card(page, k, data.slots[k]);
    // A register without resumes still makes a page: this sentence stands where the cards would
    // be.
    if (chosen.empty())
        page += "<p class=\"none\">数据文件中没有简历。</p>\n";
    page += "</section>\n</body>\n</html>\n";
    // What write returns becomes the exit status of the command.
    return options.output.write(page);
}

}  // namespace

void add_report(CLI::App& app, int& status) {
    // The parser keeps references to these fields and fills them after this function has returned.
    // The callback's copy of the shared pointer keeps them alive until then, so it must be
    // captured by value.
    auto options = std::make_shared<report_options>();
    CLI::App* sub = app.add_subcommand("report", "写出一个可以打印的网页：统计图表，以及每份简历一张卡片");
    options->select.add_to(*sub);
    sub->add_flag("--no-stats", options->no_stats, "不要统计部分（只选一部分简历时本来就没有）");
    options->output.add_to(*sub);
    add_file_argument(*sub, options->file);
    sub->footer(
        "例如 jianli-data report -o 报告.html（扩展名是 .html 或 .htm），再用浏览器打开并打印或存为 PDF；"
        "没有简历的数据文件也得到一页统计。\n"
        "退出状态：0 完成，1 没有匹配的简历（什么都不写），2 用法错误、文件无法读取或写入、或不足 " +
        image_size() + " 字节。");
    // Runs when the subcommand has been parsed. status is captured by reference and must still
    // exist at that time.
    sub->callback([options, &status] { status = report(*options); });
}

}  // namespace jd
